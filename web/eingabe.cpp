// The page's way into the game: the keys as the characters typed, clicks and taps, the tab's
// size. Each goes where GLUT's callbacks go on the desktop (keyboard(), special(), mouse(),
// reshape()), so the tab has no path of its own to the game. The page also reads the
// game's state here, for its tests.
#include <GL/glut.h>
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "scene/board.h"
#include "sound/ton.h"
#include "sprache/sprache.h"
#include "web/takt.h"

namespace {

// The network game as this tab sees it: its machine's number (net::keineMaschine until the
// host has welcomed it), the colours it plays, why its join failed; the texts of the lid's
// network panel and the corner's, as drawn.
nlohmann::json netzZustand() {
    std::vector<int> farben;
    if (netzspiel::sitze() != nullptr) {
        for (int f = 0; f < 4; ++f) {
            if (netzspiel::spieltHier(static_cast<logic::Farbe>(f))) farben.push_back(f);
        }
    }
    std::vector<std::string> deckel;
    for (const netzdeckel::Eintrag& e : netzdeckel::eintraege(-1)) {
        if (!e.text.empty()) deckel.push_back(e.text);
    }
    return {{"aktiv", netzspiel::aktiv()},
            {"maschine", netzspiel::maschine()},
            {"farben", farben},
            {"fehler", netzspiel::beitrittsFehler()},
            {"deckel", deckel},
            {"ecke", netzspiel::eckZeilen()},
            {"meldung", eckMeldung.text}};
}

}  // namespace

extern "C" {

// A character as the browser names the key typed: '#', '+', 'Z', Tab, Enter and the rest as
// their ASCII code; Shift only counts for Tab, as on the desktop.
EMSCRIPTEN_KEEPALIVE void web_taste(int zeichen, int umschalt) {
    const auto key = static_cast<unsigned char>(zeichen);
    taste(key, key == '\t' && umschalt != 0);
}

// A key without a character, by GLUT's number: the arrows, F11.
EMSCRIPTEN_KEEPALIVE void web_sondertaste(int taste) {
    special(taste, 0, 0);
}

// A tap or a long press on the canvas, in its pixels: a click of that button.
EMSCRIPTEN_KEEPALIVE void web_klick(int knopf, int x, int y) {
    mouse(knopf, GLUT_DOWN, x, y);
    mouse(knopf, GLUT_UP, x, y);
}

EMSCRIPTEN_KEEPALIVE void web_groesse(int breite, int hoehe) {
    reshape(breite, hoehe);
}

// What a test of the page asks after: the frames shown and where the game stands, as JSON.
EMSCRIPTEN_KEEPALIVE const char* web_zustand() {
    static std::string text;
    const nlohmann::json zustand = {
        {"takte", web::takte()},
        {"bilder", gezeigteBilder},
        {"zustand", static_cast<int>(b.getGameState())},
        {"szeneRuht", szeneRuht()},
        {"wuerfelt", wuerfelWuerfelt},
        {"leertasteWuerfelt", leertasteWuerfelt()},
        {"regelblatt", regelblattOffen()},
        {"deckelInRuhe", deckelInRuhe()},
        {"weiterspielen", weiterspielenAngeboten()},
        {"anderesFenster", spielstand::anderesFenster()},
        {"rangliste", ranglisteSichtbar()},
        {"spieler", spiel != nullptr ? spiel->getPlayerCount() : 0},
        {"computer", computerFarben},
        {"schnell", schnellSpiel},
        {"leise", ton::istLeise()},
        {"lautstaerke", ton::lautstaerke()},
        {"groesse", {width, height}},
        {"sprache", sprache::aktiv() == sprache::Sprache::deutsch ? "de" : "en"},
        {"kamera", {xview, yview, zview, xang, yang, zang}},
        {"netz", netzZustand()},
    };
    text = zustand.dump();
    return text.c_str();
}
}
