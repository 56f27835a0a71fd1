#include "sprache/sprache.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

// The build names the installed catalogues' place; a program built without it (a fuzz
// target) looks for them in the default layout.
#ifndef BRETTSPIEL_KATALOG_VOM_PROGRAMM
#define BRETTSPIEL_KATALOG_VOM_PROGRAMM "../../share/locale"
#endif

namespace sprache {

namespace {

Sprache aktiveSprache = Sprache::deutsch;

const char* umgebung(const char* name) {
    return std::getenv(name);
}

// A locale's or language's name, "de_AT.UTF-8@euro", by its language alone: German, English,
// none (empty) or another one.
enum class Art { keine, deutsch, englisch, andere };

// The name is cut at the first of _ . @, so "de_AT.UTF-8@euro" gives "de" and a plain "en" stays
// whole. An empty name, or one starting with a separator, counts as none.
Art artVon(const std::string& name) {
    const std::string kuerzel = name.substr(0, name.find_first_of("_.@"));
    if (kuerzel.empty()) return Art::keine;
    // C and POSIX are the untranslated texts, and they are German.
    if (kuerzel == "de" || kuerzel == "C" || kuerzel == "POSIX") return Art::deutsch;
    return kuerzel == "en" ? Art::englisch : Art::andere;
}

// Art::keine would come out as English here, so callers sort it out first.
Sprache alsSprache(Art a) {
    return a == Art::deutsch ? Sprache::deutsch : Sprache::englisch;
}

// LANGUAGE is a list in order of preference, "fr:de:en": the first we have wins.
std::optional<Sprache> ausListe(const std::string& liste) {
    bool andere = false;
    std::size_t anfang = 0;
    // The bound is inclusive so that an empty list still gives one, empty, entry. For "fr:de" the
    // first entry ends at 2, the next begins at 3 and ends at the size 5; anfang then becomes 6
    // and the loop stops.
    while (anfang <= liste.size()) {
        const std::size_t ende = std::min(liste.find(':', anfang), liste.size());
        const Art a = artVon(liste.substr(anfang, ende - anfang));
        if (a == Art::deutsch || a == Art::englisch) return alsSprache(a);
        andere = andere || a == Art::andere;
        anfang = ende + 1;
    }
    if (andere) return Sprache::englisch;
    return std::nullopt;
}

const std::string katalogDatei = std::string("en/LC_MESSAGES/") + domaene + ".mo";

bool haeltKatalog(const std::filesystem::path& ordner) {
    // With an error code the check does not throw: a folder that is missing or unreadable simply
    // holds no catalogue.
    std::error_code fehler;
    return std::filesystem::is_regular_file(ordner / katalogDatei, fehler);
}

}  // namespace

Sprache ausUmgebung(const char* (*holeVariable)(const char*)) {
    if (holeVariable == nullptr) holeVariable = umgebung;
    const char* liste = holeVariable("LANGUAGE");
    if (liste != nullptr) {
        // A LANGUAGE with nothing but empty entries decides nothing, and the locale variables
        // below are asked.
        if (const std::optional<Sprache> s = ausListe(liste)) return *s;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* wert = holeVariable(name);
        // A variable that is set but empty counts like one that is not set.
        const Art a = wert != nullptr ? artVon(wert) : Art::keine;
        if (a != Art::keine) return alsSprache(a);
    }
    return Sprache::deutsch;
}

std::optional<Sprache> ausKuerzel(const std::string& kuerzel) {
    if (kuerzel == "de") return Sprache::deutsch;
    if (kuerzel == "en") return Sprache::englisch;
    return std::nullopt;
}

std::optional<Sprache> ausAufruf(int argc, const char* const* argv) {
    std::optional<Sprache> s;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        for (const std::string vorsatz : {"--sprache=", "--language="}) {
            if (argument.compare(0, vorsatz.size(), vorsatz) != 0) continue;
            if (const std::optional<Sprache> k = ausKuerzel(argument.substr(vorsatz.size()))) s = k;
        }
    }
    return s;
}

bool waehle(Sprache s, const std::string& katalogOrdner) {
    aktiveSprache = Sprache::deutsch;
    if (s == Sprache::deutsch) return true;
    if (katalogOrdner.empty() || !haeltKatalog(katalogOrdner)) return false;
    // gettext takes the language from LANGUAGE unless the messages' locale is plain C. C.UTF-8
    // is always there, so English needs no generated locale; and only messages change, never
    // how numbers are written.
    // The language's own locale first: musl (a browser tab's C library) finds the catalogue by
    // the messages' locale name alone and does not read LANGUAGE.
    setenv("LANGUAGE", "en", 1);
    if (std::setlocale(LC_MESSAGES, "en_US.UTF-8") == nullptr &&
        std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr)
        std::setlocale(LC_MESSAGES, "");
    bindtextdomain(domaene, katalogOrdner.c_str());
    bind_textdomain_codeset(domaene, "UTF-8");
    aktiveSprache = Sprache::englisch;
    return true;
}

Sprache aktiv() {
    return aktiveSprache;
}

void waehleFuerAufruf(int argc, const char* const* argv) {
    const Sprache s = ausAufruf(argc, argv).value_or(ausUmgebung());
    if (!waehle(s, findeKatalogOrdner()))
        std::cerr << "No English texts found (locale/en/LC_MESSAGES/brettspiel.mo); the game "
                     "speaks German."
                  << std::endl;
}

std::string findeKatalogOrdner() {
    namespace fs = std::filesystem;
    std::error_code fehler;
    const fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    // Without /proc (a browser tab) the program's folder is the working one.
    const fs::path ordner = fehler ? fs::current_path(fehler) : programm.parent_path();
    if (fehler) return "";
    for (const fs::path& kandidat : {ordner / "locale", ordner / BRETTSPIEL_KATALOG_VOM_PROGRAMM}) {
        if (haeltKatalog(kandidat)) return kandidat.lexically_normal().string();
    }
    return "";
}

const char* uebersetzt(const char* deutsch) {
    if (aktiveSprache == Sprache::deutsch) return deutsch;
    return dgettext(domaene, deutsch);
}

const char* uebersetzt(const char* einzahl, const char* mehrzahl, unsigned long anzahl) {
    // German takes the singular for 1 only, so 0 gets the plural; in English the catalogue's
    // plural rule decides.
    if (aktiveSprache == Sprache::deutsch) return anzahl == 1 ? einzahl : mehrzahl;
    return dngettext(domaene, einzahl, mehrzahl, anzahl);
}

// "%s: 100%%" with the word "Rot" gives "Rot: 100%". A %s without a word left vanishes, surplus
// words are ignored, and a % at the very end is copied. Inserted words are not searched for
// placeholders.
std::string fuelle(const std::string& muster, std::initializer_list<std::string> woerter) {
    std::string ergebnis;
    auto wort = woerter.begin();
    for (std::size_t i = 0; i < muster.size(); ++i) {
        const bool platzhalter = muster[i] == '%' && i + 1 < muster.size();
        if (platzhalter && muster[i + 1] == 's') {
            if (wort != woerter.end()) ergebnis += *wort++;
            ++i;
        } else if (platzhalter && muster[i + 1] == '%') {
            ergebnis += '%';
            ++i;
        } else {
            ergebnis += muster[i];
        }
    }
    return ergebnis;
}

}  // namespace sprache
