#pragma once

#include <vector>

#include "logic/logic.h"

namespace computer {

// A copy of a game's state as plain numbers, so that the computer can try moves
// without touching the game. It plays by the same rules as logic::Spiel; the
// players sit in the game's order (by colour), pieces keep the game's indices.
struct Stellung {
    int anzahl = 0;
    logic::Farbe farbe[4] = {logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ};
    int position[4][4] = {};  // relative position by player and piece index
    int aktiv = 0;
    int wuerfelVersuch = 0;  // failed tries so far in this turn, as the game counts them
    int siegerCount = 0;
    bool beendet = false;
};

// A piece by player and piece index.
struct FigurIndex {
    int spieler = 0;
    int figur = 0;
};

// The question one roll asks the active player: whom to throw, what to move, or nothing.
struct Kandidaten {
    bool schmeissen = false;
    std::vector<int> figuren;  // piece indices of the active player
};

// The same question without allocation, for the computer's search.
struct Auswahl {
    bool schmeissen = false;
    int anzahl = 0;
    int figuren[4] = {};
};

// The state of a game, for a game that is running. The number of tries in the
// current turn is not readable from the game and starts at zero.
Stellung stellungVon(const logic::Spiel& spiel);

Kandidaten kandidaten(const Stellung& s, int wuerfel);
// The questions of all six rolls (index wuerfel - 1), from one look at the board.
void alleAuswahlen(const Stellung& s, Auswahl auswahl[6]);

// The piece that the active player's candidate would throw home with this roll
// (spieler -1 if none); nothing moves.
FigurIndex getroffen(const Stellung& s, int wuerfel, int figur);

// The chosen piece of the active player moves with this roll (it must be one of
// the candidates); returns the piece it throws home, if any (spieler -1 if none).
FigurIndex ziehe(Stellung& s, int wuerfel, int figur);

// A roll that offers no move: the turn passes, or the player may try again.
void keinZug(Stellung& s, int wuerfel);

bool imHaus(int position);
bool imZiel(int position);
bool istFertig(const Stellung& s, int spieler);
// The absolute track field of a player's relative track position.
int feldVon(const Stellung& s, int spieler, int position);

}  // namespace computer
