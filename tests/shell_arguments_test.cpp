/*
 * Checks the command line at two levels. The first tests fill tables and call pruefeAufruf and
 * sprache::ausAufruf directly, so each row costs only a function call. The later ones start the
 * built ./brettspiel through a shell, send its streams to files in a temporary folder and compare
 * exit status and text with what hilfeText, versionsText and keineBilderText give in the test's
 * own process. They therefore need the build directory as working directory.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/aufruf.h"
#include "sprache/sprache.h"
#include "tests/support/browser_zeile.h"
#include "tests/support/temp_folder.h"

namespace {

// One command line and its verdict. An empty fehlerText is an expectation too: an accepted line
// must leave no message behind.
struct Fall {
    std::vector<const char*> argumente;  // after the program's name
    Aufruf erwartet;
    std::string fehlerText;
};

// The order of arguments matters in several rows. "--help" followed by "x" is refused, so reading
// goes on after a help request, and "--version" followed by "-h" still gives help. GLUT options
// that take a value swallow the next word whatever it looks like, and are refused when they come
// last.
TEST(Arguments, HelpAndGlutsOwnOptionsPassAndAnythingElseIsRefused) {
    const std::vector<Fall> faelle = {
        {{}, Aufruf::spielen, ""},
        {{"--help"}, Aufruf::hilfe, ""},
        {{"-geometry", "800x600+10+20", "-display", ":3"}, Aufruf::spielen, ""},
        {{"-direct", "-indirect", "-iconic", "-gldebug", "-sync"}, Aufruf::spielen, ""},
        {{"-display", ":0", "--help"}, Aufruf::hilfe, ""},
        {{"-geometry", "--help"}, Aufruf::spielen, ""},  // the value of -geometry, for GLUT
        {{"--hilfe"}, Aufruf::fehler, "Unbekanntes Argument: --hilfe"},
        {{"--help", "x"}, Aufruf::fehler, "Unbekanntes Argument: x"},
        {{"-h"}, Aufruf::hilfe, ""},
        {{"--version"}, Aufruf::version, ""},
        {{"--version", "-h"}, Aufruf::hilfe, ""},
        {{"-v"}, Aufruf::fehler, "Unbekanntes Argument: -v"},
        {{"-display"}, Aufruf::fehler, "-display braucht einen Wert"},
        {{"-iconic", "-geometry"}, Aufruf::fehler, "-geometry braucht einen Wert"},
        {{"--eroeffnen", "-iconic"}, Aufruf::spielen, ""},
        {{"--eroeffnen=70000"}, Aufruf::fehler,
         "--eroeffnen braucht eine Portnummer von 0 bis 65535: --eroeffnen=70000"},
        {{"--eroeffnen="}, Aufruf::fehler, "--eroeffnen braucht eine Portnummer von 0 bis 65535: --eroeffnen="},
        {{"--beitreten=rechner"}, Aufruf::fehler, "--beitreten braucht RECHNER:PORT: --beitreten=rechner"},
        {{"--beitreten=rechner:0", "--code=A"}, Aufruf::fehler,
         "--beitreten braucht RECHNER:PORT: --beitreten=rechner:0"},
        {{"--beitreten=rechner:1"}, Aufruf::fehler, "--beitreten braucht --code=CODE"},
        {{"--code=A"}, Aufruf::fehler, "--code gehoert zu --beitreten oder --zuschauen"},
        {{"--zuschauen=rechner:1"}, Aufruf::fehler, "--zuschauen braucht --code=CODE"},
        {{"--watch=rechner", "--code=A"}, Aufruf::fehler, "--watch braucht RECHNER:PORT: --watch=rechner"},
        {{"--zuschauen=rechner:1", "--beitreten=rechner:1", "--code=A"}, Aufruf::fehler,
         "--zuschauen schliesst --eroeffnen und --beitreten aus"},
        {{"--host", "--watch=rechner:1", "--code=A"}, Aufruf::fehler,
         "--zuschauen schliesst --eroeffnen und --beitreten aus"},
        {{"--eroeffnen", "--beitreten=rechner:1", "--code=A"}, Aufruf::fehler,
         "--eroeffnen und --beitreten schliessen sich aus"},
        // A wrong value names the option as it was typed, in either language.
        {{"--host=70000"}, Aufruf::fehler, "--host braucht eine Portnummer von 0 bis 65535: --host=70000"},
        {{"--join=rechner"}, Aufruf::fehler, "--join braucht RECHNER:PORT: --join=rechner"},
        {{"--join"}, Aufruf::fehler, "--join braucht einen Wert"},
        {{"--code"}, Aufruf::fehler, "--code braucht einen Wert"},
        {{"--language=fr"}, Aufruf::fehler, "Unbekannte Sprache: fr (de oder en)"},
        {{"--no-sound=ja"}, Aufruf::fehler, "Unbekanntes Argument: --no-sound=ja"},
        {{"--hostx"}, Aufruf::fehler, "Unbekanntes Argument: --hostx"},
        {{"--host", "--beitreten=rechner:1", "--code=A"}, Aufruf::fehler,
         "--eroeffnen und --beitreten schliessen sich aus"},
    };
    for (const Fall& f : faelle) {
        std::vector<const char*> argv = {"brettspiel"};
        argv.insert(argv.end(), f.argumente.begin(), f.argumente.end());
        std::string fehlerText;
        // argv has no closing null pointer here, so argc alone marks its end. The pointers for
        // sound and network results are left out, as this table checks only verdict and message.
        const Aufruf a = pruefeAufruf(static_cast<int>(argv.size()), argv.data(), fehlerText);
        std::string zeile;
        // The joined arguments identify the failing row in the message, since one loop runs them
        // all.
        for (const char* w : f.argumente) zeile += std::string(w) + " ";
        EXPECT_EQ(a, f.erwartet) << zeile;
        EXPECT_EQ(fehlerText, f.fehlerText) << zeile;
    }
}

TEST(Arguments, TheNetworkOptionsNameTheGameToOpenOrJoin) {
    // What the network fields must hold after an accepted command line. The rows without a port
    // expect 47800, while an explicit 0 must come through as 0 and not be taken for "no port
    // given".
    struct Netzfall {
        std::vector<const char*> argumente;
        bool eroeffnen, beitreten, zuschauen;
        unsigned short port;
        const char* host;
        const char* code;
    };
    const Netzfall faelle[] = {
        {{}, false, false, false, 47800, "", ""},
        {{"--eroeffnen"}, true, false, false, 47800, "", ""},
        {{"--eroeffnen=0"}, true, false, false, 0, "", ""},
        {{"--code=K7QM2-XHR9P", "--beitreten=192.168.1.5:5000"}, false, true, false, 5000,
         "192.168.1.5", "K7QM2-XHR9P"},
        {{"--beitreten=[::1]:47800", "--code=x"}, false, true, false, 47800, "::1", "x"},
        {{"--zuschauen=rechner:5001", "--code=x"}, false, false, true, 5001, "rechner", "x"},
    };
    for (const Netzfall& f : faelle) {
        std::vector<const char*> argv = {"brettspiel"};
        argv.insert(argv.end(), f.argumente.begin(), f.argumente.end());
        std::string fehlerText;
        // A fresh object for each row, so that no option of an earlier row can show up in a later
        // one.
        NetzAufruf netz;
        // A refused row stops the test here, because the fields compared below mean something only
        // for an accepted command line. The brackets in "[::1]:47800" separate an address that
        // itself contains colons from its port: host "::1", port 47800.
        ASSERT_EQ(pruefeAufruf(static_cast<int>(argv.size()), argv.data(), fehlerText, nullptr, &netz),
                  Aufruf::spielen)
            << fehlerText;
        EXPECT_EQ(netz.eroeffnen, f.eroeffnen);
        EXPECT_EQ(netz.beitreten, f.beitreten);
        EXPECT_EQ(netz.zuschauen, f.zuschauen);
        EXPECT_EQ(netz.port, f.port);
        EXPECT_EQ(netz.host, f.host);
        EXPECT_EQ(netz.code, f.code);
    }
}

// Every option of our own does the same by its German and by its English name.
TEST(Arguments, TheGermanAndTheEnglishNameOfAnOptionDoTheSame) {
    // Everything one command line leads to, gathered from both parsers so that two readings can be
    // compared field by field.
    struct Lesart {
        Aufruf aufruf;
        bool ohneTon;
        NetzAufruf netz;
        std::optional<sprache::Sprache> sprache;
    };
    // Takes the vector by value because it puts the program's name in front. The error text is
    // dropped; a refusal still shows in aufruf.
    const auto lies = [](std::vector<const char*> argumente) {
        argumente.insert(argumente.begin(), "brettspiel");
        const int argc = static_cast<int>(argumente.size());
        Lesart l;
        std::string fehlerText;
        l.aufruf = pruefeAufruf(argc, argumente.data(), fehlerText, &l.ohneTon, &l.netz);
        // The language comes from a separate function that reads the same arguments, so each
        // parser has to accept the options meant for the other.
        l.sprache = sprache::ausAufruf(argc, argumente.data());
        return l;
    };
    const struct {
        std::vector<const char*> deutsch, englisch;
    } paare[] = {
        {{"--ohne-ton"}, {"--no-sound"}},
        {{"--sprache=en"}, {"--language=en"}},
        {{"--sprache=de", "--ohne-ton"}, {"--language=de", "--no-sound"}},
        {{"--eroeffnen"}, {"--host"}},
        {{"--eroeffnen=0"}, {"--host=0"}},
        {{"--eroeffnen=5000", "--ohne-ton"}, {"--host=5000", "--no-sound"}},
        {{"--beitreten=192.168.1.5:5000", "--code=K7QM2-XHR9P"},
         {"--join=192.168.1.5:5000", "--code=K7QM2-XHR9P"}},
        {{"--code=x", "--beitreten=[::1]:47800"}, {"--code=x", "--join=[::1]:47800"}},
        {{"--eroeffnen", "--ohne-router"}, {"--host", "--no-router"}},
        {{"--zuschauen=[::1]:47801", "--code=x"}, {"--watch=[::1]:47801", "--code=x"}},
    };
    for (const auto& p : paare) {
        const Lesart d = lies(p.deutsch), e = lies(p.englisch);
        // Names the row by its first English argument, so no row may have an empty English list.
        const std::string zeile = std::string(p.englisch.front());
        // Without this, two names that were both refused would count as doing the same.
        EXPECT_EQ(e.aufruf, Aufruf::spielen) << zeile;
        EXPECT_EQ(d.aufruf, e.aufruf) << zeile;
        EXPECT_EQ(d.ohneTon, e.ohneTon) << zeile;
        EXPECT_EQ(std::tie(d.netz.eroeffnen, d.netz.beitreten, d.netz.zuschauen, d.netz.port,
                           d.netz.host, d.netz.code, d.netz.ohneRouter),
                  std::tie(e.netz.eroeffnen, e.netz.beitreten, e.netz.zuschauen, e.netz.port,
                           e.netz.host, e.netz.code, e.netz.ohneRouter))
            << zeile;
        // Two empty optionals compare equal, which covers the rows that choose no language.
        EXPECT_EQ(d.sprache, e.sprache) << zeile;
    }
    // The German names' network games are in the table above; these two are not.
    EXPECT_TRUE(lies({"--no-sound"}).ohneTon);
    // The loop only compares one name with the other; an option ignored under both would pass
    // there. These checks pin the effect itself.
    EXPECT_TRUE(lies({"--no-router"}).netz.ohneRouter);
    EXPECT_EQ(lies({"--language=en"}).sprache, sprache::Sprache::englisch);
}

// Returns the whole file as text. One that cannot be opened gives an empty string, just like an
// empty file.
std::string inhalt(const std::string& pfad) {
    std::ifstream datei(pfad);
    std::stringstream s;
    s << datei.rdbuf();
    return s.str();
}

struct Lauf {
    // Stays -1 unless the run ended in a normal exit; a real exit code lies between 0 and 255 and
    // cannot be mistaken for it.
    int status = -1;
    std::string ausgabe, fehler;
};

// The built program, run from the tests' working directory (the build directory). Its
// output and its save folder are this run's own, so that builds and runs side by side never
// read each other's files, nor the home's save.
Lauf starte(const std::string& argumente) {
    const testsupport::TempFolder ordner("brettspiel-aufruf");
    const std::string aus = (ordner.path() / "aus").string();
    const std::string err = (ordner.path() / "err").string();
    const std::string state = (ordner.path() / "state").string();
    // Waits until the program has ended, so callers must pass arguments that make it end by
    // itself. The arguments stand unquoted and the shell splits them at spaces, while the paths
    // are quoted.
    const int r = std::system(("XDG_STATE_HOME='" + state + "' ./brettspiel " + argumente + " >'" +
                               aus + "' 2>'" + err + "'")
                                  .c_str());
    Lauf l;
    if (WIFEXITED(r)) l.status = WEXITSTATUS(r);
    l.ausgabe = inhalt(aus);
    l.fehler = inhalt(err);
    return l;
}

TEST(Arguments, TheProgramShowsItsHelpRefusesUnknownArgumentsAndHandsGlutItsOptions) {
    const Lauf hilfe = starte("--help");
    EXPECT_EQ(hilfe.status, 0);
    EXPECT_EQ(hilfe.ausgabe, hilfeText());
    EXPECT_EQ(hilfe.fehler, "");
    // The comparison above would still hold if the help text itself lost its keys; this looks for
    // one of them.
    EXPECT_NE(hilfe.ausgabe.find("F11"), std::string::npos);

    const Lauf mitGlut = starte("-geometry 500x500+0+0 -iconic --help");
    EXPECT_EQ(mitGlut.status, 0);
    EXPECT_EQ(mitGlut.ausgabe, hilfeText());

    const Lauf falsch = starte("--gibt-es-nicht");
    EXPECT_EQ(falsch.status, 2);
    EXPECT_EQ(falsch.ausgabe, "");
    // A refusal puts the message, a blank line and the full help on standard error, and leaves
    // standard output empty.
    EXPECT_EQ(falsch.fehler, std::string("Unbekanntes Argument: --gibt-es-nicht\n\n") + hilfeText());

    const Lauf version = starte("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.ausgabe, versionsText());
    EXPECT_EQ(version.ausgabe.rfind("brettspiel ", 0), 0u) << version.ausgabe;

    // GLUT takes -display and its value: it cannot open that display and says so.
    const Lauf anzeige = starte("-display :gibt-es-nicht");
    EXPECT_NE(anzeige.status, 0);
    EXPECT_NE(anzeige.fehler.find("failed to open display ':gibt-es-nicht'"), std::string::npos)
        << anzeige.fehler;
}

// The host's one line on standard output, before its window has shown anything.
TEST(Arguments, OpeningANetworkGamePrintsItsPortAndCode) {
    const testsupport::TempFolder ordner("brettspiel-eroeffnen");
    const std::string aus = (ordner.path() / "aus").string();
    // Not run through starte, because an open game waits for players: timeout ends it after five
    // seconds. Output to a file is normally buffered, so the line must have been flushed by the
    // time the program is stopped.
    std::system(("XDG_STATE_HOME='" + ordner.path().string() +
                 "' timeout 5 ./brettspiel --ohne-ton --ohne-router " + "--eroeffnen=0 >'" + aus +
                 "' 2>/dev/null")
                    .c_str());
    const std::string ausgabe = inhalt(aus);
    // The line keeps its newline. If there is none, npos + 1 wraps to 0, the line becomes empty
    // and the next check fails.
    const std::string zeile = ausgabe.substr(0, ausgabe.find('\n') + 1);
    const std::string anfang = "Netzspiel offen: Port ";
    ASSERT_EQ(zeile.rfind(anfang, 0), 0u) << ausgabe;
    const std::size_t komma = zeile.find(", Code ");
    ASSERT_NE(komma, std::string::npos) << zeile;
    // For "Netzspiel offen: Port 5000, Code K7QM2-XHR9P" the start is 22 characters long and the
    // comma stands at 26, which leaves "5000".
    const std::string port = zeile.substr(anfang.size(), komma - anfang.size());
    // Port 0 was asked for, yet the line must name the port really in use, or nobody could join.
    EXPECT_GT(std::stoi(port), 0) << zeile;
    // Skips the seven characters of ", Code ". The newline is still attached, so the code is never
    // empty here.
    const std::string code = zeile.substr(komma + 7);
    EXPECT_EQ(code.size(), 12u) << zeile;  // ten signs, a dash and the line's end
    EXPECT_EQ(code.back(), '\n');
    // The browser's line follows where the web edition is found, and nothing else.
    EXPECT_EQ(ausgabe.substr(zeile.size()),
              testsupport::browserZeile(port, code.substr(0, code.size() - 1)));
}

// A copy of the program in a folder of its own, started there: no pictures in the working
// folder nor beside it. One line says so, and no window opens.
TEST(Arguments, WithoutPicturesAnywhereTheProgramSaysSoInOneLineAndFails) {
    std::string ordner = testing::TempDir() + "brettspiel-ohne-bilder-XXXXXX";
    // mkdtemp writes the folder's real name over the six X in place, hence the string that is not
    // const.
    ASSERT_NE(mkdtemp(ordner.data()), nullptr);
    const std::string kopie = ordner + "/brettspiel";
    ASSERT_EQ(std::system(("cp ./brettspiel " + kopie).c_str()), 0);
    const std::string err = ordner + "/err";
    const int r = std::system(("cd " + ordner + " && ./brettspiel 2>" + err).c_str());
    // Read before the folder is deleted. The deletion in turn comes before the checks, since a
    // failing ASSERT leaves the test at once and would keep the folder.
    const std::string fehler = inhalt(err);
    std::system(("rm -rf " + ordner).c_str());
    ASSERT_TRUE(WIFEXITED(r));
    EXPECT_EQ(WEXITSTATUS(r), 1);
    EXPECT_EQ(fehler, keineBilderText);
    // Equality with keineBilderText does not show that the text is a single line; this does.
    EXPECT_EQ(std::count(fehler.begin(), fehler.end(), '\n'), 1);
}

}  // namespace
