#include "app/aufruf.h"

#include <cstring>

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
    "Aufruf: brettspiel [--help] [--ohne-ton] [GLUT-Optionen]\n"
    "\n"
    "Ein Brettspiel fuer zwei bis vier Spieler an einem Rechner. Es beginnt ueber den\n"
    "Spielregeln; m fuehrt zur Schachtel, deren Deckel das Menue ist: Farben anklicken,\n"
    "dann Start.\n"
    "\n"
    "Tasten:\n"
    "  Leertaste        wuerfeln\n"
    "  1 bis 6          mit dieser Zahl wuerfeln\n"
    "  Klick            auf eine blinkende Figur im Ausschnitt: diese Figur zieht\n"
    "  Rechtsklick      auf eine Farbe des Deckels: Computer stark, mittel, leicht,\n"
    "                   dann wieder ein Mensch\n"
    "  h                Spielregeln ansehen\n"
    "  b                Blick auf das Brett\n"
    "  #                Rundflug der Kamera\n"
    "  m                zurueck ins Menue\n"
    "  f                schnell spielen ein und aus\n"
    "  l                Ton aus und wieder ein (leise)\n"
    "  + und -          Ton lauter und leiser\n"
    "  w s a d g t r z  Kamera kippen, drehen, heben und senken, verschieben\n"
    "  F11              Vollbild ein und aus\n"
    "  ESC              Spiel beenden\n"
    "\n"
    "Optionen:\n"
    "  --help                  diesen Text zeigen\n"
    "  --ohne-ton              ohne Ton spielen, kein Tongeraet oeffnen\n"
    "  -geometry BxH+X+Y       Groesse und Lage des Fensters\n"
    "  -display ANZEIGE        die X-Anzeige fuer das Fenster\n"
    "  -direct, -indirect, -iconic, -gldebug, -sync   wie bei GLUT\n"
    "\n"
    "Die Bilder liest das Spiel aus dem Verzeichnis Texturen im Arbeitsverzeichnis.\n"
    "Ton aus, Lautstaerke und schnelles Spiel bleiben in\n"
    "$XDG_CONFIG_HOME/brettspiel/einstellungen.json (sonst ~/.config/brettspiel).\n";

Aufruf pruefeAufruf(int argc, const char* const* argv, std::string& fehlerText, bool* ohneTon) {
    bool hilfe = false;
    if (ohneTon != nullptr) *ohneTon = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0) {
            hilfe = true;
            continue;
        }
        if (std::strcmp(argument, "--ohne-ton") == 0) {
            if (ohneTon != nullptr) *ohneTon = true;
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
    return hilfe ? Aufruf::hilfe : Aufruf::spielen;
}
