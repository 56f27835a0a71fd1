#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "gtest/gtest.h"
#include "logic/logic.h"

namespace testsupport {

using Ergebnis = std::unique_ptr<logic::ZugErgebnis>;

const int keineFigur = -1;

// A started game of the given colours, the first one active.
std::unique_ptr<logic::Spiel> neuesSpiel(std::initializer_list<logic::Farbe> farben);

// One roll and, when the roll asks, the result of the pick.
Ergebnis ziehe(logic::Spiel& spiel, int augen, logic::Figur* figur = nullptr);

// Piece figur of the player of that colour.
logic::Figur* figurVon(const logic::Spiel& spiel, logic::Farbe farbe, int figur);

// Relative positions of a player's four pieces, by piece index.
std::vector<int> positionen(const logic::Spiel& spiel, logic::Farbe farbe);

// Candidate lists are compared as piece indices of one colour.
std::vector<logic::Figur*> figurenVon(const logic::Spiel& spiel, logic::Farbe farbe,
                                      std::vector<int> indizes);

// A scripted game: rolls of named colours with the piece each one picks. Before
// each roll every other player sits out (rolls of 1 that must not ask) until
// the roll's colour is active, so scripts name only the moves that matter.
class Skript {
public:
    // One roll; figur is the index of the piece to pick, or keineFigur when the
    // roll must not ask.
    Skript& wurf(logic::Farbe farbe, int augen, int figur = keineFigur);
    // A six that brings the piece out.
    Skript& raus(logic::Farbe farbe, int figur);
    // Rolls without a six that carry the piece from von to nach: the remainder, then fives.
    Skript& fahre(logic::Farbe farbe, int figur, int von, int nach);
    // raus, then fahre from the start field.
    Skript& setzeAuf(logic::Farbe farbe, int figur, int nach);
    // No roll of its own: the others sit out until this colour is active.
    Skript& amZug(logic::Farbe farbe);

    ::testing::AssertionResult spiele(logic::Spiel& spiel) const;

private:
    struct Wurf {
        logic::Farbe farbe;
        int augen;
        int figur;
    };
    std::vector<Wurf> wuerfe;
};

// Runs the call and expects a gameException with exactly this message; the
// exception has to be an eInvalidParameter exactly when ungueltigerParameter is set.
void erwarteFehler(const std::function<void()>& aufruf, const char* meldung,
                   bool ungueltigerParameter);

}  // namespace testsupport
