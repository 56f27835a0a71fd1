#include "app/aufruf.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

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

const char* const hilfeText =
    "Aufruf: brettspiel [--help | -h] [--version] [GLUT-Optionen]\n"
    "\n"
    "Ein Brettspiel fuer zwei bis vier Spieler an einem Rechner. Es beginnt ueber den\n"
    "Spielregeln; m fuehrt zur Schachtel, deren Deckel das Menue ist: Farben anklicken\n"
    "(Rechtsklick: die Farbe spielt der Computer), dann Start.\n"
    "\n"
    "Tasten:\n"
    "  Leertaste        wuerfeln\n"
    "  1 bis 6          mit dieser Zahl wuerfeln\n"
    "  Klick            auf eine blinkende Figur im Ausschnitt: diese Figur zieht\n"
    "  Rechtsklick      auf eine Farbe im Menue: der Computer spielt sie\n"
    "  h                Spielregeln ansehen, eine beliebige Taste fuehrt zurueck\n"
    "  b                Blick auf das Brett\n"
    "  #                Rundflug der Kamera\n"
    "  m                zurueck ins Menue; das laufende Spiel bleibt gespeichert\n"
    "  f                schnelles Spiel ein und aus\n"
    "  w s a d g t r z  Kamera kippen, drehen, heben und senken, verschieben\n"
    "  F11              Vollbild ein und aus\n"
    "  ESC              Spiel beenden; das laufende Spiel bleibt gespeichert\n"
    "\n"
    "Optionen:\n"
    "  --help, -h              diesen Text zeigen\n"
    "  --version               die Version zeigen\n"
    "  -geometry BxH+X+Y       Groesse und Lage des Fensters (es bleibt quadratisch)\n"
    "  -display ANZEIGE        die X-Anzeige fuer das Fenster\n"
    "  -direct, -indirect, -iconic, -gldebug, -sync   wie bei GLUT\n"
    "\n"
    "Ein laufendes Spiel wird nach jedem Zug in $XDG_STATE_HOME/brettspiel/spielstand.json\n"
    "gespeichert (ohne XDG_STATE_HOME in ~/.local/state/brettspiel/spielstand.json); das Menue\n"
    "bietet es mit Weiterspielen an.\n"
    "\n"
    "Die Bilder liest das Spiel aus dem Ordner Texturen, den es mitbringt.\n";

const char* const keineBilderText =
    "Keine Bilder gefunden: weder im Arbeitsverzeichnis noch neben dem Programm liegt ein "
    "Ordner Texturen.\n";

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

Aufruf pruefeAufruf(int argc, const char* const* argv, std::string& fehlerText) {
    bool hilfe = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            hilfe = true;
            continue;
        }
        if (std::strcmp(argument, "--version") == 0) {
            version = true;
            continue;
        }
        const GlutOption* o = glutOption(argument);
        if (o == nullptr) {
            fehlerText = std::string("Unbekanntes Argument: ") + argument;
            return Aufruf::fehler;
        }
        if (!o->mitWert) continue;
        if (i + 1 >= argc) {
            fehlerText = std::string(argument) + " braucht einen Wert";
            return Aufruf::fehler;
        }
        ++i;
    }
    if (hilfe) return Aufruf::hilfe;
    return version ? Aufruf::version : Aufruf::spielen;
}
