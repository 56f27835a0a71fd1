#pragma once

#include <vector>

#include "computer/stellung.h"
#include "logic/logic.h"

namespace computer {

// The computer's choice among the candidates of the question the game has just asked
// for this roll. Returns one element of auswahl; reads the game only, never changes it.
//
// How it decides: each candidate move is tried on a copy of the game's state and
// the result is valued for the computer. A piece is worth the fields it has run,
// growing faster than the distance (a late throw costs the whole race, so the
// leader goes home first), plus a bonus for having left home and for standing
// safe in the goal, plus goal pieces closed up at the far end. Each track piece's
// worth is taken times its chance to survive the opponents' next rolls, counted
// exactly by the rules (compulsory throwing, the start field), each opponent
// picking at random among its throws; the strongest opponent's worth counts a
// little against. After a six the computer rolls again, so a move with a six is
// valued by the mean over the next roll of its best answer.
logic::Figur* waehleZug(const logic::Spiel& spiel, int wuerfel,
                        const std::vector<logic::Figur*>& auswahl);

// The same decision on a state of the game: one of the active player's candidate
// pieces (figuren) for this roll; -1 when there is none.
int waehleFigur(const Stellung& s, int wuerfel, const std::vector<int>& figuren);

}  // namespace computer
