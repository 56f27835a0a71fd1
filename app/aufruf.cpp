#include "app/aufruf.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/shell.h"
#include "net/gast.h"
#include "sprache/sprache.h"

namespace {

struct GlutOption {
    const char* name;
    bool mitWert;  // takes the next word as its value
};
const GlutOption glutOptionen[] = {
    {"-geometry", true}, {"-display", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false},  {"-gldebug", false}, {"-sync", false},
};

const GlutOption* glutOption(const char* argument) {
    for (const GlutOption& o : glutOptionen) {
        if (std::strcmp(o.name, argument) == 0) return &o;
    }
    return nullptr;
}

}  // namespace

std::string hilfeText() {
    using sprache::uebersetzt;
    std::string text =
        std::string(uebersetzt("Aufruf: brettspiel [--help | -h] [--version] [--ohne-ton] "
                               "[--sprache=de|en] [GLUT-Optionen]\n"
                               "       brettspiel --eroeffnen[=PORT] | "
                               "--beitreten=RECHNER:PORT --code=CODE\n")) +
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
        zeile.resize(std::max<std::size_t>(zeile.size() + 2, 15), ' ');
        text += zeile + uebersetzt(bedienungen[i].wirkung) + "\n";
    }
    return text + "\n" +
           uebersetzt(
               "Tasten ausser Esc, f und F11 warten, solange Kamera oder Brett sich "
               "bewegen.\n") +
           "\n" +
           uebersetzt(
               "Optionen:\n"
               "  --help, -h              diesen Text zeigen\n"
               "  --version               die Version zeigen\n"
               "  --ohne-ton              ohne Ton spielen\n"
               "  --sprache=de|en         Deutsch oder Englisch, statt wie die Umgebung "
               "sagt\n"
               "  --eroeffnen[=PORT]      ein Netzspiel eroeffnen (Port 47800, 0: beliebig); "
               "es\n"
               "                          schreibt: Netzspiel offen: Port <port>, Code <code>\n"
               "                          (ein belegter Port: der Deckel bietet einen freien an)\n"
               "  --beitreten=RECHNER:PORT --code=CODE   einem Netzspiel beitreten\n"
               "  -geometry BxH+X+Y       Groesse und Lage des Fensters (es bleibt "
               "quadratisch)\n"
               "  -display ANZEIGE        die X-Anzeige fuer das Fenster\n"
               "  -direct, -indirect, -iconic, -gldebug, -sync   wie bei GLUT\n") +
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
    std::error_code fehler;
    if (fs::is_directory("Texturen", fehler)) return true;
    const fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    if (fehler) return false;
    const fs::path ordner = programm.parent_path();
    return fs::is_directory(ordner / "Texturen", fehler) && chdir(ordner.c_str()) == 0;
}

namespace {

bool beginntMit(const char* text, const char* anfang) {
    return std::strncmp(text, anfang, std::strlen(anfang)) == 0;
}

bool leseZahl(const std::string& text, unsigned short& port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long wert = std::stol(text);
    if (wert > 65535) return false;
    port = static_cast<unsigned short>(wert);
    return true;
}

// One of the network options, taken into netz; fehlerText for a wrong value. False if the
// argument is none of them.
bool netzOption(const char* argument, NetzAufruf& netz, std::string& fehlerText) {
    if (std::strcmp(argument, "--eroeffnen") == 0) {
        netz.eroeffnen = true;
    } else if (beginntMit(argument, "--eroeffnen=")) {
        netz.eroeffnen = true;
        if (!leseZahl(argument + std::strlen("--eroeffnen="), netz.port))
            fehlerText = std::string("--eroeffnen braucht eine Portnummer von 0 bis 65535: ") + argument;
    } else if (beginntMit(argument, "--beitreten=")) {
        netz.beitreten = true;
        if (!net::trenneAdresse(argument + std::strlen("--beitreten="), netz.host, netz.port))
            fehlerText = std::string("--beitreten braucht RECHNER:PORT: ") + argument;
    } else if (beginntMit(argument, "--code=")) {
        netz.code = argument + std::strlen("--code=");
    } else {
        return false;
    }
    return true;
}

// The network options together: one game at a time, and a join needs its code.
std::string pruefeNetz(const NetzAufruf& netz) {
    if (netz.eroeffnen && netz.beitreten) return "--eroeffnen und --beitreten schliessen sich aus";
    if (netz.beitreten && netz.code.empty()) return "--beitreten braucht --code=CODE";
    if (!netz.beitreten && !netz.code.empty()) return "--code gehoert zu --beitreten";
    return "";
}

}  // namespace

Aufruf pruefeAufruf(int argc, const char* const* argv, std::string& fehlerText, bool* ohneTon,
                    NetzAufruf* netz) {
    bool hilfe = false, version = false;
    if (ohneTon != nullptr) *ohneTon = false;
    NetzAufruf netzWahl;
    fehlerText.clear();
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (netzOption(argument, netzWahl, fehlerText)) {
            if (!fehlerText.empty()) return Aufruf::fehler;
            continue;
        }
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            hilfe = true;
            continue;
        }
        if (std::strcmp(argument, "--ohne-ton") == 0) {
            if (ohneTon != nullptr) *ohneTon = true;
            continue;
        }
        if (std::strncmp(argument, "--sprache=", 10) == 0) {
            if (sprache::ausKuerzel(argument + 10).has_value()) continue;
            fehlerText = sprache::fuelle(sprache::uebersetzt("Unbekannte Sprache: %s (de oder en)"),
                                         {argument + 10});
            return Aufruf::fehler;
        }
        if (std::strcmp(argument, "--version") == 0) {
            version = true;
            continue;
        }
        const GlutOption* o = glutOption(argument);
        if (o == nullptr) {
            fehlerText =
                sprache::fuelle(sprache::uebersetzt("Unbekanntes Argument: %s"), {argument});
            return Aufruf::fehler;
        }
        if (!o->mitWert) continue;
        if (i + 1 >= argc) {
            fehlerText = sprache::fuelle(sprache::uebersetzt("%s braucht einen Wert"), {argument});
            return Aufruf::fehler;
        }
        ++i;
    }
    if (hilfe) return Aufruf::hilfe;
    if (version) return Aufruf::version;
    fehlerText = pruefeNetz(netzWahl);
    if (!fehlerText.empty()) return Aufruf::fehler;
    if (netz != nullptr) *netz = netzWahl;
    return Aufruf::spielen;
}
