/*
 * Checks how the game picks its language, fills and translates texts, and then speaks German or
 * English in help, console lines, corner hints, lid and ranking. One group calls sprache's
 * functions with tables of cases; a second parses po/en.po and compares it with the source tree
 * and the stroke font; a third runs the built program; the last plays real games, one of them over
 * the loopback network. The chosen language belongs to the whole process and some tests leave
 * English switched on, so a test that expects certain words chooses its language first. The source
 * tree must lie at BRETTSPIEL_QUELLE and the program at ./brettspiel in the working folder.
 */
#include "sprache/sprache.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <boost/asio/error.hpp>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/aufruf.h"
#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "grafik/strichschrift.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "scene/board.h"
#include "sprache/grund.h"
#include "tests/support/browser_zeile.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_folder.h"

namespace {

using sprache::Sprache;

// The environment of one case: the variables that are set; all others are unset.
std::map<std::string, std::string> umgebung;
// Stands in for getenv: null for a variable that is not set, an empty string for one that is set
// but empty, so that the cases can tell the two apart. The pointer leads into umgebung and holds
// only until the map is assigned anew.
const char* ausTabelle(const char* name) {
    const auto it = umgebung.find(name);
    return it == umgebung.end() ? nullptr : it->second.c_str();
}

// The rows pin the order of precedence. In LANGUAGE=fr:de:en with LANG=en_US, fr is passed over
// because there is no such catalogue, de is the first language the game has, and LANG is no longer
// asked.
TEST(Sprache, GermanForGermanLocalesCAndNoneEnglishForEveryOtherLanguage) {
    const struct {
        std::map<std::string, std::string> variablen;
        Sprache erwartet;
    } faelle[] = {
        {{}, Sprache::deutsch},
        {{{"LANG", ""}}, Sprache::deutsch},
        {{{"LANG", "C"}}, Sprache::deutsch},
        {{{"LANG", "C.UTF-8"}}, Sprache::deutsch},
        {{{"LANG", "POSIX"}}, Sprache::deutsch},
        {{{"LANG", "de_DE.UTF-8"}}, Sprache::deutsch},
        {{{"LANG", "de_AT@euro"}}, Sprache::deutsch},
        {{{"LANG", "en_US.UTF-8"}}, Sprache::englisch},
        {{{"LANG", "fr_FR.UTF-8"}}, Sprache::englisch},
        {{{"LANG", "deu"}}, Sprache::englisch},  // only the code de is German
        // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "de_DE"}},
         Sprache::englisch},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "en_US"}}, Sprache::deutsch},
        {{{"LC_MESSAGES", "C"}, {"LANG", "en_US"}}, Sprache::deutsch},
        // LANGUAGE before all of them: the first entry we have, else English for another one.
        {{{"LANGUAGE", "en"}, {"LANG", "de_DE.UTF-8"}}, Sprache::englisch},
        {{{"LANGUAGE", "en"}, {"LANG", "C"}}, Sprache::englisch},
        {{{"LANGUAGE", "fr:de:en"}, {"LANG", "en_US"}}, Sprache::deutsch},
        {{{"LANGUAGE", "fr:it"}, {"LANG", "de_DE"}}, Sprache::englisch},
        {{{"LANGUAGE", ""}, {"LANG", "de_DE"}}, Sprache::deutsch},
        {{{"LANGUAGE", ":"}, {"LANG", "en_US"}}, Sprache::englisch},
    };
    for (const auto& f : faelle) {
        // Assigned as a whole, so that no variable of the previous row is left over; it has to
        // happen before the call, as ausTabelle reads this map.
        umgebung = f.variablen;
        std::string zeile;
        for (const auto& [name, wert] : f.variablen) zeile += name + "=" + wert + " ";
        EXPECT_EQ(sprache::ausUmgebung(ausTabelle), f.erwartet) << zeile;
    }
}

// Both spellings of the option count as one sequence: --sprache=en followed by --language=de gives
// German. The value has to stand behind the equals sign, so "--sprache" "en" names no language.
TEST(Sprache, TheLastValidSpracheArgumentNamesTheLanguage) {
    const struct {
        std::vector<const char*> argumente;
        // nullopt means that the command line decides nothing, which is a different result from
        // German.
        std::optional<Sprache> erwartet;
    } faelle[] = {
        {{}, std::nullopt},
        {{"--sprache=en"}, Sprache::englisch},
        {{"--sprache=de", "-iconic"}, Sprache::deutsch},
        {{"--sprache=en", "--sprache=de"}, Sprache::deutsch},
        {{"--sprache=fr"}, std::nullopt},
        {{"--sprache", "en"}, std::nullopt},
        {{"-display", "--sprache=en"}, Sprache::englisch},
        {{"--language=en"}, Sprache::englisch},
        {{"--sprache=en", "--language=de"}, Sprache::deutsch},
        {{"--language=fr"}, std::nullopt},
    };
    for (const auto& f : faelle) {
        // The rows hold only the arguments; the program's name goes in front because argv[0] is
        // never an option.
        std::vector<const char*> argv = {"brettspiel"};
        argv.insert(argv.end(), f.argumente.begin(), f.argumente.end());
        EXPECT_EQ(sprache::ausAufruf(static_cast<int>(argv.size()), argv.data()), f.erwartet)
            << argv.back();
    }
}

// The text is read once from left to right and inserted words are not scanned again: the pattern
// "%s" with the word "%s" stays "%s" and does not ask for a second word.
TEST(Sprache, FuelleReplacesEachPlaceholderAtMostOnceAndNothingElse) {
    const struct {
        std::string muster;
        std::vector<std::string> woerter;
        std::string erwartet;
    } faelle[] = {
        {"%s ist am Zug", {"Blau"}, "Blau ist am Zug"},
        {"%s x %s", {"3", "4"}, "3 x 4"},
        {"%s und %s", {"eins"}, "eins und "},  // a translation asking for more words
        {"ohne", {"zuviel"}, "ohne"},          // or for fewer
        {"100%% %s", {"fertig"}, "100% fertig"},
        {"%d %n %", {"x"}, "%d %n %"},  // printf's other sequences do nothing
        {"%s", {"%s"}, "%s"},           // a word is never read as a pattern
    };
    for (const auto& f : faelle) {
        const std::vector<std::string>& w = f.woerter;
        // The words go in as a braced list, whose length is fixed where the call is written, so
        // there is one call for each length. A row may have no, one or two words; three would end
        // up in the last branch and be passed as none.
        const std::string ergebnis = w.size() == 1   ? sprache::fuelle(f.muster, {w[0]})
                                     : w.size() == 2 ? sprache::fuelle(f.muster, {w[0], w[1]})
                                                     : sprache::fuelle(f.muster, {});
        EXPECT_EQ(ergebnis, f.erwartet) << f.muster;
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file. Tests that depend
// on the content therefore also look for entries they know to be there.
std::string inhalt(const std::filesystem::path& pfad) {
    std::ifstream datei(pfad);
    std::stringstream s;
    s << datei.rdbuf();
    return s.str();
}

// One form of a catalogue entry: id is the German text as it stands in the code, text its
// translation. quellen holds file paths without line numbers, so several uses in one file count
// once.
struct Eintrag {
    std::string id, text;  // German and English, escapes resolved
    std::set<std::string> quellen;
};

// Undoes the escapes of a quoted catalogue string in one pass: an escaped quote becomes a quote,
// and two backslashes followed by n become a backslash and an n, not a line break. A single
// backslash at the very end is kept.
std::string ohneEscapes(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            r += s[i];
            continue;
        }
        const char c = s[++i];
        r += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return r;
}

// The entries of the English catalogue's source with the files that use them; a plural's
// second form is an entry of its own.
std::vector<Eintrag> englischerKatalog() {
    std::istringstream po(inhalt(std::filesystem::path(BRETTSPIEL_QUELLE) / "po" / "en.po"));
    std::vector<Eintrag> eintraege;
    // The forms of the entry being read: block[0] is the singular and, where there is a plural,
    // block[1] is the second form.
    std::vector<Eintrag> block(1);
    // The string that quoted text is appended to. A continuation line has no keyword and so leaves
    // it where it was; before the first msgid it points nowhere, so a quoted line may not come
    // earlier.
    std::string* ziel = nullptr;
    // Group 1 is the keyword and is missing on a continuation line, group 2 the index of a plural
    // translation, group 3 the text with its escapes. Comment lines do not match, which also keeps
    // out entries commented out with "#~".
    const std::regex zitat("^(msgid|msgid_plural|msgstr|msgstr\\[(\\d)\\])? ?\"(.*)\"$");
    // Hands over the finished entry and starts an empty one. The catalogue's header has an empty
    // id and is dropped here, as is the empty block that a second blank line would close.
    auto schliesse = [&] {
        for (const Eintrag& e : block)
            if (!e.id.empty()) eintraege.push_back(e);
        block.assign(1, {});
    };
    for (std::string zeile; std::getline(po, zeile);) {
        std::smatch m;
        if (zeile.rfind("#: ", 0) == 0) {
            // A reference such as "app/shell.cpp:12" is cut at the colon to "app/shell.cpp", the
            // form in which strichSchriftQuellen names its files. One line may carry several
            // references, separated by spaces.
            std::istringstream orte(zeile.substr(3));
            for (std::string ort; orte >> ort;)
                block[0].quellen.insert(ort.substr(0, ort.find(':')));
        } else if (std::regex_match(zeile, m, zitat)) {
            const std::string art = m[1];
            if (art == "msgid") ziel = &block[0].id;
            if (art == "msgid_plural") {
                // The second form inherits the sources read so far, which is enough because the
                // reference lines stand before the msgid. push_back may move the block's elements,
                // so ziel has to be set again after it.
                block.push_back({"", "", block[0].quellen});
                ziel = &block[1].id;
            }
            if (art == "msgstr") ziel = &block[0].text;
            // msgstr[0] translates the singular, a higher index the last form. With a plural
            // present, msgstr[1] goes to block[1]; this relies on English having two forms.
            if (m[2].matched) ziel = &block.at(std::stoul(m[2]) == 0 ? 0 : block.size() - 1).text;
            *ziel += ohneEscapes(m[3]);
        } else if (zeile.empty()) {
            schliesse();
        }
    }
    // The file may end without a blank line, and the last entry would otherwise be lost.
    schliesse();
    return eintraege;
}

// The modules that draw texts of the catalogue with the stroke font: the corner's hints and
// the ranking (with the colours' and levels' names), the fields laid on the lid, the
// network panel on it and the network game's lines and reasons.
const std::set<std::string> strichSchriftQuellen = {
    "app/overlay.cpp",   "app/controller.cpp", "app/shell.cpp",        "computer/computer.h",
    "app/netzspiel.cpp", "app/netzdeckel.cpp", "net/tisch.cpp",        "net/gastgeber.cpp",
    "net/gast.cpp",      "sprache/grund.cpp",  "app/partiendeckel.cpp"};

// Walks over the entries used in at least one of the modules listed above and looks up their
// characters in the font. Texts used solely elsewhere, such as in the help, may contain others.
TEST(Sprache, EveryCatalogueTextDrawnWithTheStrokeFontHasItsCharactersInIt) {
    int geprueft = 0;
    std::set<std::string> gesehen;
    for (const Eintrag& e : englischerKatalog()) {
        bool gezeichnet = false;
        for (const std::string& q : e.quellen) gezeichnet |= strichSchriftQuellen.count(q) > 0;
        if (!gezeichnet) continue;
        ++geprueft;
        gesehen.insert(e.id);
        // Both the German and the English text are checked, since the same font draws whichever
        // language is active.
        for (const std::string& text : {e.id, e.text}) {
            // The check goes byte by byte. A letter outside ASCII takes several bytes in UTF-8,
            // and it is found out by the first of them that the font lacks.
            for (const char c : text) {
                if (c == '\n') continue;  // a lid field's next line
                EXPECT_TRUE(grafik::strichschrift::hatZeichen(c))
                    << "'" << c << "' in \"" << text << "\"";
            }
        }
    }
    // The catalogue was read: the hints and the ranking are among the entries checked.
    for (const char* id :
         {"Rangliste", "Weiter mit einer beliebigen Taste", "Gruen", "stark", "Weiterspielen"})
        EXPECT_EQ(gesehen.count(id), 1u) << id;
    // And the check finds a character the font lacks.
    EXPECT_FALSE(grafik::strichschrift::hatZeichen("ü"[0]));
    EXPECT_GT(geprueft, 0);
}

// A plural's two forms arrive as separate entries, so a translation missing for just one of them
// is reported too, under that form's German text.
TEST(Sprache, EveryCatalogueEntryIsTranslated) {
    for (const Eintrag& e : englischerKatalog()) {
        if (e.id.empty()) continue;  // the header
        EXPECT_FALSE(e.text.empty()) << e.id;
    }
}

// Just the German texts, as a set, for looking up whether a marked text is known.
std::set<std::string> kennungen(const std::vector<Eintrag>& eintraege) {
    std::set<std::string> ids;
    for (const Eintrag& e : eintraege) ids.insert(e.id);
    return ids;
}

// A text marked in the code but missing from the catalogue would stay German in English.
TEST(Sprache, EveryMarkedTextOfTheCodeIsInTheCatalogue) {
    namespace fs = std::filesystem;
    const fs::path quelle = BRETTSPIEL_QUELLE;
    // The source files as one piece of a shell command. The quotes keep a path with spaces
    // together as a single argument.
    std::string dateien;
    for (const char* ordner : {"app", "computer", "dice", "logic", "net", "pieces", "scene",
                               "sound", "sprache", "texture", "tools/texgen"}) {
        // The iterator does not go down into subfolders, which is why tools/texgen is named
        // itself. A new folder with marked texts has to be added to the list, or its texts go
        // unchecked.
        for (const fs::directory_entry& d : fs::directory_iterator(quelle / ordner)) {
            const std::string endung = d.path().extension().string();
            if (endung == ".cpp" || endung == ".h") dateien += " '" + d.path().string() + "'";
        }
    }
    const testsupport::TempFolder ordner("brettspiel-pot");
    const fs::path pot = ordner.path() / "neu.pot";
    // xgettext collects the marked texts afresh from the code. uebersetzt is given twice, once for
    // calls with one text and once for those with singular and plural; N_ marks a text that is
    // translated elsewhere.
    const std::string befehl =
        "xgettext --from-code=UTF-8 --language=C++ --no-wrap "
        "--keyword=uebersetzt:1 --keyword=uebersetzt:1,2 --keyword=N_ -o '" +
        pot.string() + "'" + dateien;
    // Stops here if xgettext is not installed or fails: with no output file there would be no
    // texts to miss and the comparison would pass.
    ASSERT_EQ(std::system(befehl.c_str()), 0) << befehl;
    std::set<std::string> fehlen;
    const std::set<std::string> imKatalog = kennungen(englischerKatalog());
    // msgid and msgid_plural lines with their continuations; anything else ends a text.
    std::istringstream neu(inhalt(pot));
    std::string id;
    bool inId = false;
    // Closes the text collected so far. The header's empty id is not looked up, and since id is
    // cleared, calling it on several lines in a row does no harm.
    auto ende = [&] {
        if (!id.empty() && imKatalog.count(id) == 0) fehlen.insert(id);
        id.clear();
    };
    for (std::string zeile; std::getline(neu, zeile);) {
        // The prefix also fits msgid_plural, so a plural form ends the singular before it and is
        // looked up as a text of its own.
        const bool anfang = zeile.rfind("msgid", 0) == 0;
        if (anfang) ende();
        // A line that starts with a quote continues whatever came before it. It counts only if
        // that was an id; continuation lines of a msgstr are left out because inId is already
        // false there.
        inId = anfang || (inId && zeile.rfind('"', 0) == 0);
        if (inId) {
            // Takes what lies between the first and the last quote. For msgid "Rangliste" the
            // quotes are at 6 and 16, so 9 characters from position 7 on are kept.
            const std::size_t a = zeile.find('"'), b = zeile.rfind('"');
            id += ohneEscapes(zeile.substr(a + 1, b - a - 1));
        } else {
            ende();
        }
    }
    ende();
    std::string liste;
    for (const std::string& f : fehlen) liste += "\n  " + f;
    // Comparing the joined list instead of each text makes a failure print all missing texts at
    // once.
    EXPECT_EQ(liste, "") << "not in po/en.po (cmake --build build --target po-update)";
    EXPECT_GT(imKatalog.count("Rangliste"), 0u);
}

// The built program, run with the environment given (others of its kind unset).
struct Lauf {
    // Stays -1 when the command did not end by exiting, so such a run cannot be mistaken for
    // status 0 or 2.
    int status = -1;
    std::string ausgabe, fehler;
};
// Runs ./brettspiel through the shell. variablen are assignments such as "LANG=C" and come after
// env's -u options, so they are set once the inherited values are gone; argumente are split at
// spaces by the shell. XDG_STATE_HOME leads into the temporary folder, which keeps the runs away
// from the player's own saved state.
Lauf starte(const std::string& variablen, const std::string& argumente) {
    const testsupport::TempFolder ordner("brettspiel-sprache");
    const std::string aus = (ordner.path() / "aus").string();
    const std::string err = (ordner.path() / "err").string();
    const std::string befehl = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG XDG_STATE_HOME='" +
                               (ordner.path() / "state").string() + "' " + variablen +
                               " ./brettspiel " + argumente + " >'" + aus + "' 2>'" + err + "'";
    const int r = std::system(befehl.c_str());
    Lauf l;
    if (WIFEXITED(r)) l.status = WEXITSTATUS(r);
    l.ausgabe = inhalt(aus);
    l.fehler = inhalt(err);
    return l;
}

// The help text as this process builds it, to compare with what the separate program prints. The
// text is fetched before the language goes back to German, so that callers do not inherit the
// language asked for.
std::string hilfeIn(Sprache s) {
    sprache::waehle(s, sprache::findeKatalogOrdner());
    const std::string text = hilfeText();
    sprache::waehle(Sprache::deutsch, "");
    return text;
}

TEST(Sprache, HelpAndErrorLinesSpeakTheLanguageOfTheLocaleOrOfSprache) {
    const std::string deutsch = hilfeIn(Sprache::deutsch);
    const std::string englisch = hilfeIn(Sprache::englisch);
    // These two make sure that the texts really differ in language. If the catalogue were not
    // found, both would be German and the comparisons below would prove nothing.
    ASSERT_EQ(englisch.rfind("Usage: brettspiel", 0), 0u) << englisch;
    ASSERT_EQ(deutsch.rfind("Aufruf: brettspiel", 0), 0u) << deutsch;
    const struct {
        const char* variablen;
        const char* argumente;
        bool englisch;
    } faelle[] = {
        {"", "", false},
        {"LANG=C", "", false},
        {"LANG=de_DE.UTF-8", "", false},
        {"LANG=en_US.UTF-8", "", true},
        {"LANG=fr_FR.UTF-8", "", true},
        {"LANGUAGE=en LANG=de_DE.UTF-8", "", true},
        {"LANG=en_US.UTF-8", "--sprache=de", false},
        {"LANG=de_DE.UTF-8", "--sprache=en", true},
        {"LANG=C", "--sprache=en", true},
    };
    for (const auto& f : faelle) {
        const std::string zeile = std::string(f.variablen) + " " + f.argumente;
        // --help comes after the row's own arguments, so the help has to wait for the language
        // chosen by them. It goes to the standard output and leaves the error output empty.
        const Lauf hilfe = starte(f.variablen, std::string(f.argumente) + " --help");
        EXPECT_EQ(hilfe.status, 0) << zeile;
        EXPECT_EQ(hilfe.ausgabe, f.englisch ? englisch : deutsch) << zeile;
        EXPECT_EQ(hilfe.fehler, "") << zeile;
        // An unknown argument gives status 2 and, on the error output, the complaint, a blank line
        // and the whole help, all in one language.
        const Lauf falsch = starte(f.variablen, std::string(f.argumente) + " --gibt-es-nicht");
        EXPECT_EQ(falsch.status, 2) << zeile;
        EXPECT_EQ(falsch.fehler,
                  (f.englisch ? "Unknown argument: --gibt-es-nicht\n\n" + englisch
                              : "Unbekanntes Argument: --gibt-es-nicht\n\n" + deutsch))
            << zeile;
    }
    // The refused value chooses nothing, so the complaint about it comes in the language of the
    // locale, here English.
    const Lauf sprache = starte("LANG=en_US.UTF-8", "--sprache=fr");
    EXPECT_EQ(sprache.status, 2);
    EXPECT_EQ(sprache.fehler, "Unknown language: fr (de or en)\n\n" + englisch);
    // The key table's English names are the ones the English manual page and README use.
    for (int i = 0; i < bedienungenAnzahl; ++i)
        EXPECT_NE(englisch.find("  " + std::string(bedienungen[i].englisch) + " "),
                  std::string::npos)
            << bedienungen[i].englisch;
}

// Picture files relative to a folder of the test's own, made the working folder for a moment.
class ImOrdner {
public:
    // Creates the named files below the temporary folder and then makes it the working folder. The
    // old one is remembered first, in the initializer, for the destructor. One letter is content
    // enough because only the files' names matter here.
    explicit ImOrdner(const std::vector<std::string>& dateien)
        : vorher_(std::filesystem::current_path()) {
        for (const std::string& d : dateien) {
            std::filesystem::create_directories((ordner_.path() / d).parent_path());
            std::ofstream(ordner_.path() / d) << "x";
        }
        std::filesystem::current_path(ordner_.path());
    }
    // Runs before the members are destroyed, so the temporary folder is no longer the working
    // folder when ordner_ ends.
    ~ImOrdner() { std::filesystem::current_path(vorher_); }

private:
    testsupport::TempFolder ordner_{"brettspiel-bilder"};
    std::filesystem::path vorher_;
};

TEST(Sprache, PicturesWithWordsComeFromTheEnglishFolderOrElseTheGermanOne) {
    const ImOrdner ordner({"Texturen/en/box/top.tga", "Texturen/en/box/down.tga"});
    const struct {
        Sprache s;
        const char* datei;
        const char* erwartet;
        // True where a picture with words had to be taken in German although English is active.
        // top_g.tga has no English file here and sets it; down.tga has no words and does not.
        bool ersatz;
    } faelle[] = {
        {Sprache::englisch, "Texturen/box/top.tga", "Texturen/en/box/top.tga", false},
        {Sprache::englisch, "Texturen/box/top_g.tga", "Texturen/box/top_g.tga", true},
        {Sprache::englisch, "Texturen/rules/front.tga", "Texturen/rules/front.tga", true},
        // no words: German even where an English file lies
        {Sprache::englisch, "Texturen/box/down.tga", "Texturen/box/down.tga", false},
        {Sprache::deutsch, "Texturen/box/top.tga", "Texturen/box/top.tga", false},
    };
    // Asked while the working folder is already the temporary one, so the result has to be usable
    // from there; the assertion in the loop would fail otherwise.
    const std::string kataloge = sprache::findeKatalogOrdner();
    for (const auto& f : faelle) {
        ASSERT_TRUE(sprache::waehle(f.s, kataloge));
        // Fresh for each row, so that a true from an earlier one cannot carry over.
        bool ersatz = false;
        EXPECT_EQ(bildInSprache(f.datei, ersatz), f.erwartet) << f.datei;
        EXPECT_EQ(ersatz, f.ersatz) << f.datei;
    }
}

TEST(Sprache, WithoutACatalogueEnglishStaysGerman) {
    const testsupport::TempFolder leer("brettspiel-ohne-katalog");
    EXPECT_FALSE(sprache::waehle(Sprache::englisch, leer.path().string()));
    EXPECT_FALSE(sprache::waehle(Sprache::englisch, ""));
    // A failed choice leaves German active, and a text is then its own translation. This works
    // because the catalogue's ids are the German texts themselves.
    EXPECT_EQ(sprache::aktiv(), Sprache::deutsch);
    EXPECT_STREQ(sprache::uebersetzt("Rangliste"), "Rangliste");
}

// The corner's hints at this moment, reduced to their words; they follow the state of the game, so
// the function is called again after each change.
std::vector<std::string> hinweisTexte() {
    std::vector<std::string> t;
    for (const Hinweis& h : hinweisZeilen()) t.push_back(h.text);
    return t;
}

// The game as a player with an English locale meets it, chosen the way main() chooses.
TEST(Sprache, WithAnEnglishLocaleTheGameSpeaksEnglish) {
    // Changes the environment of this process, and it stays changed after the test. The other
    // three are removed because they rank before LANG: a LANGUAGE=de from the developer's shell
    // would make the game German.
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    const char* argv[] = {"brettspiel"};
    // Capturing starts before the language is chosen, so that a complaint about a missing
    // catalogue or picture is caught as well. It ends before the first assertion, which could
    // leave the test early.
    testing::internal::CaptureStderr();
    // The language has to be settled before the program starts, because the pictures loaded there
    // depend on it.
    sprache::waehleFuerAufruf(1, argv);
    testsupport::startProgram();
    const std::string meldungen = testing::internal::GetCapturedStderr();
    ASSERT_EQ(sprache::aktiv(), Sprache::englisch);
    // Every picture loaded, the English ones among them.
    EXPECT_EQ(meldungen, "");
    bool ersatz = false;
    EXPECT_EQ(bildInSprache("Texturen/rules/front.tga", ersatz), "Texturen/en/rules/front.tga");
    EXPECT_FALSE(ersatz);

    ASSERT_TRUE(testsupport::framesUntil([] { return !hinweisTexte().empty(); }, 1000));
    EXPECT_EQ(hinweisTexte(), std::vector<std::string>{"Any key leads on"});
    ASSERT_TRUE(testsupport::startGame({logic::GRUEN, logic::BLAU}));
    EXPECT_EQ(hinweisTexte(), std::vector<std::string>{"Green: space to roll"});
    // Set directly in the game's global tables; the next call of hinweisTexte has to show it
    // without a frame in between.
    computerFarben[logic::GRUEN] = true;  // as a right click on the lid would have made it
    computerStufen[logic::GRUEN] = computer::Stufe::mittel;
    EXPECT_EQ(hinweisTexte(), std::vector<std::string>{"Green to move (computer medium)"});

    // A game of its own, apart from the one on the board, played to its end to obtain a ranking.
    logic::Spiel beendet;
    beendet.addSpieler(logic::ORANGE);
    beendet.addSpieler(logic::SCHWARZ);
    beendet.start(logic::ORANGE);
    ASSERT_TRUE(testsupport::playOut(beendet, 1));
    std::vector<std::string> rangliste;
    for (const RanglistenZeile& z : ranglistenZeilen(beendet, 0.001f)) rangliste.push_back(z.text);
    // Either colour may win. The expected lines follow the first winner, so the test is about the
    // words and not about the course of the game.
    const bool orangeErster = beendet.getSiegerByID(0) == logic::ORANGE;
    EXPECT_EQ(rangliste, (std::vector<std::string>{
                             "Ranking", "-------", orangeErster ? "1. Orange" : "1. Black",
                             orangeErster ? "2. Black" : "2. Orange", "M: Menu"}));
}

// A console line with a reason from deep inside: the unusable save.
TEST(Sprache, ConsoleLinesSpeakEnglishToo) {
    ASSERT_TRUE(sprache::waehle(Sprache::englisch, sprache::findeKatalogOrdner()));
    const testsupport::TempFolder state("brettspiel-sprache-state");
    // Sends the loading below to the temporary folder instead of the player's own save.
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    std::filesystem::create_directories(state.path() / "brettspiel");
    // The unnamed stream closes at the end of the statement, so the broken save is on the disk
    // before lade reads it.
    std::ofstream(state.path() / "brettspiel" / "spielstand.json") << "{kaputt";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(spielstand::lade().has_value());
    const std::string zeile = testing::internal::GetCapturedStderr();
    const std::string pfad = (state.path() / "brettspiel").string();
    // The sentence frames a reason that is reported by the JSON reading, so both the frame and the
    // reason must have been translated.
    EXPECT_EQ(zeile, "The save " + pfad +
                         "/spielstand.json is unusable: The save is not JSON. It has been "
                         "moved to " +
                         pfad + "/spielstand.defekt.json.\n");
}

// A code of the network's library as the standard one it is handed on as.
template <typename Art>
std::error_code netz(Art art) {
    // The constructor picks the category that belongs to the enumeration, and the return converts
    // the Boost code to the standard one with number and category kept apart.
    return boost::system::error_code(art);
}

// The system's reasons in the game's words, German and English: the save's, the settings'
// and the network's, from one table.
TEST(Sprache, TheSystemsReasonsAreSaidInTheGamesWords) {
    // Several codes can share one wording: EDQUOT here and ENOSPC further down both say that there
    // is no space left. A code without words shows its number, sign included: EDOM is 33 on Linux
    // and becomes "Systemfehler 33", the resolver's code "Systemfehler -8".
    const struct {
        std::error_code fehler;
        const char* deutsch;
        const char* englisch;
    } faelle[] = {
        {std::error_code(EACCES, std::generic_category()), "keine Berechtigung", "no permission"},
        {std::error_code(EDQUOT, std::system_category()), "kein Platz mehr auf dem Datentraeger",
         "no space left on the device"},
        {std::error_code(ENOTDIR, std::system_category()),
         "ein Teil des Pfads ist eine Datei, kein Ordner",
         "a part of the path is a file, not a folder"},
        {netz(boost::asio::error::address_in_use), "der Port ist schon belegt",
         "the port is already in use"},
        {netz(boost::asio::error::connection_refused), "die Verbindung wird abgewiesen",
         "the connection is refused"},
        {netz(boost::asio::error::timed_out), "keine Antwort in der Zeit", "no answer in time"},
        {netz(boost::asio::error::network_unreachable), "das Netz ist nicht erreichbar",
         "the network cannot be reached"},
        {netz(boost::asio::error::connection_reset), "die Verbindung ist abgebrochen",
         "the connection broke off"},
        {netz(boost::asio::error::host_not_found), "der Name ist unbekannt", "the name is unknown"},
        {netz(boost::asio::error::host_not_found_try_again), "der Namensdienst antwortet nicht",
         "the name service does not answer"},
        // Codes without words of their own, of the system and of another category.
        {std::error_code(EDOM, std::generic_category()), "Systemfehler 33", "system error 33"},
        {netz(boost::asio::error::service_not_found), "Systemfehler -8", "system error -8"},
    };
    const std::string kataloge = sprache::findeKatalogOrdner();
    for (const auto& f : faelle) {
        // Names the row's code in the failure message, since the same four checks serve all rows.
        SCOPED_TRACE(f.fehler.message());
        // The language changes twice in each row, so grund has to look up its words at each call
        // and may not keep those of the first one.
        ASSERT_TRUE(sprache::waehle(Sprache::deutsch, kataloge));
        EXPECT_EQ(sprache::grund(f.fehler), f.deutsch);
        ASSERT_TRUE(sprache::waehle(Sprache::englisch, kataloge));
        EXPECT_EQ(sprache::grund(f.fehler), f.englisch);
    }
    // The lines expected below are German, and the loop ends in English.
    sprache::waehle(Sprache::deutsch, "");
    EXPECT_EQ(sprache::grund(ENOSPC), "kein Platz mehr auf dem Datentraeger");  // errno's value

    // A port another program holds, as the host's line says it.
    std::string fehler;
    // Port 0 lets the system choose a free one, which port() then reports. haelt has to stay alive
    // until the second attempt, because it is what keeps the port occupied.
    const auto haelt = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 1, fehler, "127.0.0.1");
    ASSERT_TRUE(haelt) << fehler;
    const std::string port = std::to_string(haelt->port());
    EXPECT_FALSE(net::Gastgeber::oeffne(haelt->port(), "K7QM2-XHR9P", 1, fehler, "127.0.0.1"));
    EXPECT_EQ(fehler,
              "Netzspiel: Port " + port + " laesst sich nicht oeffnen (der Port ist schon belegt)");
}

TEST(Sprache, TheCommandLinesMistakesAreSaidInEnglishToo) {
    ASSERT_TRUE(sprache::waehle(Sprache::englisch, sprache::findeKatalogOrdner()));
    const struct {
        std::vector<const char*> argumente;
        // The messages repeat the option in the spelling that was typed: --eroeffnen=x is answered
        // with --eroeffnen and --host=70000 with --host.
        const char* zeile;
    } faelle[] = {
        {{"--host=70000"}, "--host needs a port number from 0 to 65535: --host=70000"},
        {{"--eroeffnen=x"}, "--eroeffnen needs a port number from 0 to 65535: --eroeffnen=x"},
        {{"--join=rechner"}, "--join needs HOST:PORT: --join=rechner"},
        {{"--code"}, "--code needs a value"},
        {{"--host", "--join=h:1", "--code=A"}, "--host and --join cannot be used together"},
        {{"--join=h:1"}, "--join needs --code=CODE"},
        {{"--code=A"}, "--code goes with --join or --watch"},
        {{"--watch=h:1", "--join=h:1", "--code=A"}, "--watch cannot be used with --host or --join"},
    };
    for (const auto& f : faelle) {
        std::vector<const char*> argv = {"brettspiel"};
        argv.insert(argv.end(), f.argumente.begin(), f.argumente.end());
        // Empty for each row, so a message left from the previous one cannot satisfy the
        // comparison.
        std::string fehlerText;
        EXPECT_EQ(pruefeAufruf(static_cast<int>(argv.size()), argv.data(), fehlerText),
                  Aufruf::fehler);
        EXPECT_EQ(fehlerText, f.zeile);
    }
}

// The words of a line in lower case: runs of letters and dashes (so that "--ohne-ton" of
// the help is one). A run with a digit is a number, an address or a code, and no word.
std::set<std::string> woerter(const std::string& text) {
    std::set<std::string> w;
    std::string wort;
    bool ziffer = false;
    // Goes one step past the end, where a space stands in for the character, so that a word at the
    // end of the text is closed like the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char may have
        // for bytes outside ASCII; hence the unsigned type.
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        if (std::isalnum(c) || c == '-' || c == '\'') {
            wort += static_cast<char>(std::tolower(c));
            ziffer = ziffer || std::isdigit(c);
            continue;
        }
        // From "Port 47800, Code K7QM2-XHR9P" only port and code remain: the other two runs
        // contain digits, and the dash joins the code into a single run.
        if (!wort.empty() && !ziffer) w.insert(wort);
        wort.clear();
        ziffer = false;
    }
    return w;
}

// The words of the line that no English text of the catalogue has.
std::string fremdeWoerter(const std::string& zeile, const std::set<std::string>& englisch) {
    // Each foreign word follows a space, in the set's alphabetical order and once only, so an
    // empty result means that the line passed.
    std::string fremd;
    for (const std::string& w : woerter(zeile))
        if (englisch.count(w) == 0) fremd += " " + w;
    return fremd;
}

// A network game in English, as its host and as a machine that fails to join: every line
// of the corner, the lid and the console is made of the catalogue's English words, so that
// a text shown without the catalogue or with the system's words shows up here.
TEST(Sprache, InEnglishEveryLineOfANetworkGameIsEnglish) {
    // The vocabulary is made of the translations alone. A German word passes only if some English
    // text has the same one, as with port and code.
    std::set<std::string> englisch;
    for (const Eintrag& e : englischerKatalog())
        for (const std::string& w : woerter(e.text)) englisch.insert(w);
    // The check finds the German host's line.
    EXPECT_EQ(fremdeWoerter("Netzspiel offen: Port 47800, Code K7QM2-XHR9P", englisch),
              " netzspiel offen");

    ASSERT_TRUE(sprache::waehle(Sprache::englisch, sprache::findeKatalogOrdner()));
    testsupport::startProgram();
    ASSERT_TRUE(testsupport::backToMenu());
    testsupport::kleinesFenster();
    std::vector<std::string> zeilen;
    // Takes down what the corner and the lid show now. It is called at each stage of the game, and
    // the lines are examined together at the end.
    const auto sammle = [&] {
        for (const Hinweis& h : hinweisZeilen()) zeilen.push_back(h.text);
        for (const netzdeckel::Eintrag& e : netzdeckel::eintraege(-1))
            if (!e.text.empty()) zeilen.push_back(e.text);
    };
    // True if a hint has exactly this text; used to wait for a line that appears only after some
    // frames.
    const auto zeigt = [](const std::string& text) {
        for (const Hinweis& h : hinweisZeilen())
            if (h.text == text) return true;
        return false;
    };

    // A port another program holds; then nobody at that port.
    std::string zeile;
    // This host occupies a port outside the game, so that the game's own attempt to open the same
    // one fails with a known reason.
    auto anderer = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 1, zeile, "127.0.0.1");
    ASSERT_TRUE(anderer) << zeile;
    const std::string belegt = std::to_string(anderer->port());
    EXPECT_FALSE(netzspiel::eroeffne(anderer->port(), 1, zeile, "127.0.0.1"));
    EXPECT_EQ(zeile,
              "Network game: port " + belegt + " cannot be opened (the port is already in use)");
    zeilen.push_back(zeile);
    // The number has to be read before the host is given up. After that nobody listens there, and
    // a join is refused at once by the system.
    const unsigned short frei = anderer->port();
    anderer.reset();
    testing::internal::CaptureStderr();
    // The join only begins here and succeeds as such; its failure arrives while frames run and
    // shows as netzspiel no longer being active.
    ASSERT_TRUE(netzspiel::trittBei("127.0.0.1", frei, "K7QM2-XHR9P"));
    // Kept in a variable so that the capture can be ended first; an assertion at this point could
    // leave the test with the error output still captured.
    const bool aufgegeben = testsupport::framesUntil([] { return !netzspiel::aktiv(); }, 500);
    const std::string konsole = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(aufgegeben);
    EXPECT_EQ(konsole, "No network game at 127.0.0.1:" + belegt + " (the connection is refused)\n");
    zeilen.push_back(konsole);
    sammle();

    // This machine hosts: its line, the lid's seats, a joining machine, the game.
    ASSERT_TRUE(netzspiel::eroeffne(0, 5, zeile, "127.0.0.1"));
    // The matches point into zeile, so zeile must not change as long as m is read, which is down
    // to the creation of gast.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(zeile, m, std::regex("Network game open: port (\\d+), code (\\S+)")))
        << zeile;
    const std::string code = m[2];
    zeilen.push_back(zeile);
    // The browser's line, where the web edition is found: English but for its link.
    const std::string browser = testsupport::browserZeile(m[1], code, "127.0.0.1");
    // Contains parts such as "http" that are no words of the catalogue; the check at the end cuts
    // it out.
    const std::string link = "http://127.0.0.1:" + m[1].str() + "/#" + code;
    auto gast = std::make_unique<net::Gast>("127.0.0.1", std::stoi(m[1]), code);
    // Waits for a condition while both machines move on: framesUntil runs the game, which is the
    // host, and takt the joining machine. Both live in this one thread, so without takt the guest
    // would never answer. Once gast is gone only the game goes on.
    const auto bis = [&](const std::function<bool()>& erfuellt) {
        return testsupport::framesUntil(
            [&] {
                if (gast) gast->takt();
                return erfuellt();
            },
            2000);
    };
    // The lid must have come to rest as well, because the clicks below aim at the places of its
    // fields.
    ASSERT_TRUE(bis([&] { return gast->maschine() == 1 && deckelInRuhe(); }));
    gast->sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    const testsupport::Pixel gruen = testsupport::menuFieldPixel(logic::GRUEN);
    testsupport::clickPixel(gruen.x, gruen.y);
    // Blue's request travels over the network and green's click does not, so both seats are
    // awaited before the start is clicked.
    ASSERT_TRUE(bis([] {
        return spiel->getPlayerCount() == 2 && netzspiel::sitze()->maschine[logic::BLAU] == 1;
    }));
    sammle();
    const testsupport::Pixel start = testsupport::menuFieldPixel(4);
    testsupport::clickPixel(start.x, start.y);
    ASSERT_TRUE(bis([] { return spiel->istGestartet() && leertasteWuerfelt(); }));
    sammle();
    // In a local game this key would fix the roll; in a network game it has to be refused with a
    // line of its own.
    testsupport::press('6');
    EXPECT_TRUE(zeigt("No fixed rolls in a network game: space rolls"));
    sammle();
    // Destroying the guest ends its connection, and the host then has to say that blue's seat is
    // without its machine.
    gast.reset();
    ASSERT_TRUE(bis([&] { return zeigt("Blue is not connected (u: computer)"); }));
    sammle();
    // The game hosted here has to end before this machine can join another one below.
    netzspiel::beende();

    // A join with a wrong code.
    std::string fehler;
    // A bare host without a game around it. It does not run with the frames, so the loop below has
    // to call its takt itself, or the refusal would never be sent.
    auto host = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 17, fehler, "127.0.0.1");
    ASSERT_TRUE(host) << fehler;
    ASSERT_TRUE(testsupport::backToMenu());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(netzspiel::trittBei("127.0.0.1", host->port(), "AAAAA-AAAAA"));
    const bool abgelehnt = testsupport::framesUntil(
        [&] {
            host->takt();
            return !netzspiel::aktiv();
        },
        2000);
    // Fetched before the assertion for the same reason as above, and put last so that back() is
    // this line.
    zeilen.push_back(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(abgelehnt);
    EXPECT_EQ(zeilen.back(), "Network game refused: Wrong code\n");
    sammle();

    // The line is empty when there is no web edition to offer, and then there is nothing to look
    // for. Otherwise it is compared without its last character, as the collected lines do not
    // carry that ending.
    if (!browser.empty()) {
        EXPECT_NE(std::find(zeilen.begin(), zeilen.end(), browser.substr(0, browser.size() - 1)),
                  zeilen.end());
    }
    for (const std::string& z : zeilen) {
        std::string ohneCode = z;
        // The link goes first because it contains the code: with the code cut out before, the link
        // would no longer be found and its remains would count as foreign words.
        if (const std::size_t l = ohneCode.find(link); l != std::string::npos)
            ohneCode.erase(l, link.size());
        // A code usually drops out as a run with a digit, but one made of letters alone would be
        // taken for a word, so it is removed outright.
        if (const std::size_t c = ohneCode.find(code); c != std::string::npos)
            ohneCode.erase(c, code.size());
        EXPECT_EQ(fremdeWoerter(ohneCode, englisch), "") << z;
    }
}

}  // namespace
