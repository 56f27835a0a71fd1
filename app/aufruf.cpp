/*
 * Checks the command line, builds the help and version texts and looks for the folder of pictures.
 * pruefeAufruf takes one argument at a time: getippt looks it up in eigeneOptionen and nimm notes
 * it in a Gewaehlt, while a word that is not ours must stand in glutOptionen. An empty string from
 * nimm or pruefeNetz means no objection; any other text ends the check as Aufruf::fehler. Rules
 * that span several network options wait for pruefeNetz after the last argument, so those options
 * may be typed in any order.
 */
#include "app/aufruf.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/shell.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "sprache/sprache.h"

namespace {

struct GlutOption {
    const char* name;
    bool mitWert;  // takes the next word as its value
};
// A word in neither this table nor eigeneOptionen is refused, so a GLUT option gets through only
// when it is listed here. With mitWert wrongly false, the value would be checked as an argument of
// its own: the 600x600 after -geometry would count as unknown.
const GlutOption glutOptionen[] = {
    {"-geometry", true}, {"-display", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false},  {"-gldebug", false}, {"-sync", false},
};

// Compares the whole word, so "-geometry=600x600" finds no row: the value of a GLUT option is the
// next word.
const GlutOption* glutOption(const char* argument) {
    for (const GlutOption& o : glutOptionen) {
        if (std::strcmp(o.name, argument) == 0) return &o;
    }
    return nullptr;
}

}  // namespace

// One option may have several rows, as hilfe has for --help and -h. A new Option needs a case in
// nimm as well, and a line in hilfeText, whose list of options is plain text and not built from
// this table.
const EigeneOption eigeneOptionen[] = {
    {Option::hilfe, "--help", "--help", Wert::keiner},
    {Option::hilfe, "-h", "-h", Wert::keiner},
    {Option::version, "--version", "--version", Wert::keiner},
    {Option::ohneTon, "--ohne-ton", "--no-sound", Wert::keiner},
    {Option::sprache, "--sprache", "--language", Wert::muss},
    {Option::eroeffnen, "--eroeffnen", "--host", Wert::kann},
    {Option::beitreten, "--beitreten", "--join", Wert::muss},
    {Option::zuschauen, "--zuschauen", "--watch", Wert::muss},
    {Option::code, "--code", "--code", Wert::muss},
    {Option::ohneRouter, "--ohne-router", "--no-router", Wert::keiner},
};
// The header declares the array without its size, so code that includes it cannot work out the
// count itself.
const int eigeneOptionenAnzahl = sizeof eigeneOptionen / sizeof eigeneOptionen[0];

std::string hilfeText() {
    using sprache::uebersetzt;
    std::string text =
        std::string(uebersetzt("Aufruf: brettspiel [--help | -h] [--version] [--ohne-ton] "
                               "[--sprache=de|en] [GLUT-Optionen]\n"
                               "       brettspiel --eroeffnen[=PORT] [--ohne-router] | "
                               "--beitreten=RECHNER:PORT --code=CODE\n"
                               "       brettspiel --zuschauen=RECHNER:PORT --code=CODE\n")) +
        "\n" +
        uebersetzt(
            "Ein Brettspiel fuer zwei bis vier Spieler an einem Rechner. Es "
            "beginnt ueber den\n"
            "Spielregeln; m fuehrt zur Schachtel, deren Deckel das Menue ist: "
            "Farben anklicken\n"
            "(Rechtsklick: die Farbe spielt der Computer), dann Start.\n") +
        "\n" + uebersetzt("Tasten:\n");
    for (int i = 0; i < bedienungenAnzahl; ++i) {
        std::string zeile = std::string("  ") + uebersetzt(bedienungen[i].name);
        // Pads to 15 bytes so that the effects line up, but leaves at least two spaces after a
        // long name: "  Esc" grows from 5 to 15, "  Tab / Umschalt+Tab" from 20 to 22.
        zeile.resize(std::max<std::size_t>(zeile.size() + 2, 15), ' ');
        text += zeile + uebersetzt(bedienungen[i].wirkung) + "\n";
    }
    return text + "\n" +
           uebersetzt(
               "Tasten ausser Esc, f und F11 warten, solange Kamera oder Brett sich "
               "bewegen.\n") +
           "\n" +
           // The host's line as the game prints it, in the same language.
           sprache::fuelle(
               uebersetzt(
                   "Optionen (jede unter ihrem deutschen und ihrem englischen Namen):\n"
                   "  --help, -h                 diesen Text zeigen\n"
                   "  --version                  die Version zeigen\n"
                   "  --ohne-ton, --no-sound     ohne Ton spielen\n"
                   "  --sprache=de|en, --language=de|en\n"
                   "                             Deutsch oder Englisch, statt wie die Umgebung "
                   "sagt\n"
                   "  --eroeffnen[=PORT], --host[=PORT]\n"
                   "                             ein Netzspiel eroeffnen (Port 47800, 0: "
                   "beliebig);\n"
                   "                             es schreibt: %s\n"
                   "                             (ein belegter Port: der Deckel bietet einen "
                   "freien an)\n"
                   "  --ohne-router, --no-router den Router nicht bitten, den Port zu oeffnen\n"
                   "  --beitreten=RECHNER:PORT --code=CODE, --join=RECHNER:PORT --code=CODE\n"
                   "                             einem Netzspiel beitreten\n"
                   "  --zuschauen=RECHNER:PORT --code=CODE, --watch=RECHNER:PORT --code=CODE\n"
                   "                             einem Netzspiel ohne Farbe zuschauen\n"
                   "  -geometry BxH+X+Y          Groesse und Lage des Fensters (es bleibt "
                   "quadratisch)\n"
                   "  -display ANZEIGE           die X-Anzeige fuer das Fenster\n"
                   "  -direct, -indirect, -iconic, -gldebug, -sync   wie bei GLUT\n"),
               {net::offenZeile("<port>", "<code>")}) +
           "\n" +
           uebersetzt(
               "Ein laufendes Spiel wird nach jedem Zug gespeichert, in\n"
               "$XDG_STATE_HOME/brettspiel/spielstand.json (sonst "
               "~/.local/state/brettspiel/);\n"
               "der Deckel bietet es mit Weiterspielen an.\n") +
           "\n" +
           uebersetzt(
               "Die Bilder liest das Spiel aus dem Ordner Texturen im "
               "Arbeitsverzeichnis oder,\n"
               "wo dort keiner ist, neben dem Programm.\n");
}

const char* const keineBilderText =
    N_("Keine Bilder gefunden: weder im Arbeitsverzeichnis noch neben dem Programm liegt ein "
       "Ordner Texturen.\n");

std::string versionsText() {
    return std::string("brettspiel ") + BRETTSPIEL_VERSION + "\n";
}

bool findeBilderOrdner() {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls report a failure here instead of throwing, so a
    // folder that cannot be examined counts as not found.
    std::error_code fehler;
    if (fs::is_directory("Texturen", fehler)) return true;
    // On Linux this link names the running executable, however it was started. A successful read
    // clears fehler, so the test below sees no error left over from the lookup above.
    const fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    if (fehler) return false;
    const fs::path ordner = programm.parent_path();
    // The working folder changes only once Texturen is known to be there; when the search fails it
    // stays as it was. After the change, relative paths resolve against the program's folder.
    return fs::is_directory(ordner / "Texturen", fehler) && chdir(ordner.c_str()) == 0;
}

namespace {

bool leseZahl(const std::string& text, unsigned short& port) {
    // Digits only, so no sign or blank passes, and at most five of them, so std::stol sees 99999
    // at most and cannot throw for a value out of range.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long wert = std::stol(text);
    // Five digits can still be too many for a port: "70000" fails here, while "00080" passes as
    // 80. On false, port keeps its old value.
    if (wert > 65535) return false;
    port = static_cast<unsigned short>(wert);
    return true;
}

// One option of our own as typed: its row, the spelling and the value after "=" (null for
// none).
struct Getippt {
    // Null means that the argument is not one of ours; pruefeAufruf then tries GLUT's table.
    const EigeneOption* zeile = nullptr;
    // Kept as typed so that a message quotes the user's own spelling, --join and not --beitreten.
    std::string name;
    // Points into the argument itself, so it is valid only as long as argv is. "--code=" gives an
    // empty text here, "--code" gives null.
    const char* wert = nullptr;
};

// The row the argument spells, in either language; none for an argument that is not ours
// or that gives a value to an option without one.
Getippt getippt(const char* argument) {
    for (int i = 0; i < eigeneOptionenAnzahl; ++i) {
        const EigeneOption& o = eigeneOptionen[i];
        for (const char* name : {o.deutsch, o.englisch}) {
            const std::size_t n = std::strlen(name);
            // Only the start is compared; the character after the name then decides. For
            // "--host=5000" that is "=" and the value is "5000"; "--hosts" matches --host but goes
            // on with "s", so the search continues.
            if (std::strncmp(argument, name, n) != 0) continue;
            if (argument[n] == '\0') return {&o, name, nullptr};
            if (argument[n] == '=' && o.wert != Wert::keiner) return {&o, name, argument + n + 1};
        }
    }
    return {};
}

// What the options of our own have asked for so far.
struct Gewaehlt {
    bool hilfe = false, version = false, ohneTon = false;
    NetzAufruf netz;
};

// Takes the option into gewaehlt; the reason when its value is wrong, else empty.
std::string nimm(const Getippt& g, const char* argument, Gewaehlt& gewaehlt) {
    using sprache::fuelle;
    using sprache::uebersetzt;
    // Past this check the value of a Wert::muss option is not null, which the cases for sprache,
    // beitreten, zuschauen and code rely on.
    if (g.zeile->wert == Wert::muss && g.wert == nullptr)
        return fuelle(uebersetzt("%s braucht einen Wert"), {g.name});
    NetzAufruf& netz = gewaehlt.netz;
    switch (g.zeile->option) {
        case Option::hilfe:
            gewaehlt.hilfe = true;
            break;
        case Option::version:
            gewaehlt.version = true;
            break;
        case Option::ohneTon:
            gewaehlt.ohneTon = true;
            break;
        case Option::sprache:
            // Only checks the value; the chosen language is not kept in gewaehlt.
            if (!sprache::ausKuerzel(g.wert).has_value())
                return fuelle(uebersetzt("Unbekannte Sprache: %s (de oder en)"), {g.wert});
            break;
        case Option::eroeffnen:
            netz.eroeffnen = true;
            // Without a value the port stays at NetzAufruf's default, 47800. "--host=" has an
            // empty value, not a missing one, and is refused.
            if (g.wert != nullptr && !leseZahl(g.wert, netz.port))
                return fuelle(uebersetzt("%s braucht eine Portnummer von 0 bis 65535: %s"),
                              {g.name, argument});
            break;
        case Option::beitreten:
            netz.beitreten = true;
            if (!net::trenneAdresse(g.wert, netz.host, netz.port))
                return fuelle(uebersetzt("%s braucht RECHNER:PORT: %s"), {g.name, argument});
            break;
        case Option::zuschauen:
            netz.zuschauen = true;
            if (!net::trenneAdresse(g.wert, netz.host, netz.port))
                return fuelle(uebersetzt("%s braucht RECHNER:PORT: %s"), {g.name, argument});
            break;
        case Option::code:
            netz.code = g.wert;
            break;
        case Option::ohneRouter:
            netz.ohneRouter = true;
            break;
    }
    return "";
}

// The network options together: one game at a time, and a join needs its code.
std::string pruefeNetz(const NetzAufruf& netz) {
    using sprache::uebersetzt;
    // After this check and the next, at most one of the three kinds of game is set, so the later
    // ones can look at each kind by itself.
    if (netz.eroeffnen && netz.beitreten)
        return uebersetzt("--eroeffnen und --beitreten schliessen sich aus");
    if (netz.zuschauen && (netz.eroeffnen || netz.beitreten))
        return uebersetzt("--zuschauen schliesst --eroeffnen und --beitreten aus");
    if (netz.beitreten && netz.code.empty()) return uebersetzt("--beitreten braucht --code=CODE");
    if (netz.zuschauen && netz.code.empty()) return uebersetzt("--zuschauen braucht --code=CODE");
    if (!netz.beitreten && !netz.zuschauen && !netz.code.empty())
        return uebersetzt("--code gehoert zu --beitreten oder --zuschauen");
    return "";
}

}  // namespace

Aufruf pruefeAufruf(int argc, const char* const* argv, std::string& fehlerText, bool* ohneTon,
                    NetzAufruf* netz) {
    Gewaehlt gewaehlt;
    // Set at once, so that a return out of the loop with an error leaves false and not the
    // caller's old value.
    if (ohneTon != nullptr) *ohneTon = false;
    fehlerText.clear();
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Our own table comes first; a word found there is never looked up among GLUT's options.
        if (const Getippt g = getippt(argument); g.zeile != nullptr) {
            fehlerText = nimm(g, argument, gewaehlt);
            if (!fehlerText.empty()) return Aufruf::fehler;
            continue;
        }
        const GlutOption* o = glutOption(argument);
        if (o == nullptr) {
            fehlerText =
                sprache::fuelle(sprache::uebersetzt("Unbekanntes Argument: %s"), {argument});
            return Aufruf::fehler;
        }
        if (!o->mitWert) continue;
        // The value must exist before it is skipped: "-display" as the last word is an error.
        if (i + 1 >= argc) {
            fehlerText = sprache::fuelle(sprache::uebersetzt("%s braucht einen Wert"), {argument});
            return Aufruf::fehler;
        }
        // Steps over the value without checking it. In "-geometry 600x600 --help" the loop goes on
        // with --help.
        ++i;
    }
    if (ohneTon != nullptr) *ohneTon = gewaehlt.ohneTon;
    // Decided only after the whole loop, so a wrong argument wins over --help even when it comes
    // later. Help wins over version, and both skip the check of the network options.
    if (gewaehlt.hilfe) return Aufruf::hilfe;
    if (gewaehlt.version) return Aufruf::version;
    fehlerText = pruefeNetz(gewaehlt.netz);
    if (!fehlerText.empty()) return Aufruf::fehler;
    // The caller's netz is written only when the game is to be played; on help, version or an
    // error it stays untouched.
    if (netz != nullptr) *netz = gewaehlt.netz;
    return Aufruf::spielen;
}
