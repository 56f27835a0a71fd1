#pragma once

#include <initializer_list>
#include <optional>
#include <string>

// The game's own language is German: its texts are written in German in the code and are
// their own catalogue keys. English comes from a gettext catalogue (po/en.po, built into
// locale/en/LC_MESSAGES/brettspiel.mo). German for German locales and for C, POSIX or no
// locale at all; English for every other language.
namespace sprache {

enum class Sprache { deutsch, englisch };

// The catalogues' gettext domain.
inline constexpr const char* domaene = "brettspiel";

// The language the environment asks for, looked up through holeVariable (getenv by default):
// the first of LANGUAGE's entries that is German or English, then the first set of LC_ALL,
// LC_MESSAGES and LANG. A LANGUAGE that names only other languages means English.
Sprache ausUmgebung(const char* (*holeVariable)(const char*) = nullptr);
// The language named by --sprache=de or --sprache=en (or --language=, the same in English);
// none without it. A wrong value is left to the command line's check.
std::optional<Sprache> ausAufruf(int argc, const char* const* argv);
// The name --sprache takes for a language, and back.
std::optional<Sprache> ausKuerzel(const std::string& kuerzel);

// Speaks the language from now on. English needs the catalogue in katalogOrdner (a folder
// holding en/LC_MESSAGES/brettspiel.mo); false if it is not there, and the texts stay German.
bool waehle(Sprache s, const std::string& katalogOrdner);
Sprache aktiv();

// What the program does at its start: the language of --sprache, else the environment's, with
// the catalogues findeKatalogOrdner finds; one line on the console if English has none.
void waehleFuerAufruf(int argc, const char* const* argv);

// The folder of catalogues: locale/ beside the program (a build tree), else the installed
// share/locale the program's place names. Empty if neither holds the English one.
std::string findeKatalogOrdner();

// The text in the active language; the German text is the catalogue's key.
const char* uebersetzt(const char* deutsch);
// The same for a text whose form depends on a count.
const char* uebersetzt(const char* einzahl, const char* mehrzahl, unsigned long anzahl);
// The pattern with each %s replaced by the next of the words, %% by %. A translation can move
// words but never reach beyond them: other % sequences stay as they are.
std::string fuelle(const std::string& muster, std::initializer_list<std::string> woerter);

}  // namespace sprache

// Marks a German text for the catalogue where it is stored; it is translated where it is shown.
#define N_(text) text
