#pragma once

#include <vector>

#include "computer/stellung.h"
#include "logic/logic.h"
#include "sprache/sprache.h"

namespace computer {

// How well the computer plays. stark plays as well as it can; the weaker levels play the
// way a person does: they do not see the opponents' threats, and now and then they miss
// the best move for another sensible one, never a move that throws away what they have.
enum class Stufe { leicht, mittel, stark };
// The levels' names as a player reads them, by Stufe; the save file keeps them untranslated.
inline constexpr const char* stufenNamen[] = {N_("leicht"), N_("mittel"), N_("stark")};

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
// valued by the mean over the next roll of its best answer. Against a single
// opponent (two players, or the last two in the race) stark looks one round further:
// the mean over the opponent's roll and its answer, then over its own next roll and
// answer, each answer the move that looks best by the plain worth. With a single
// opponent left the race is a duel, and every level counts that opponent's worth twice
// against its own. The same state, roll and level always give the same choice.
logic::Figur* waehleZug(const logic::Spiel& spiel, int wuerfel,
                        const std::vector<logic::Figur*>& auswahl, Stufe stufe = Stufe::stark);

// The same decision on a state of the game: one of the active player's candidate
// pieces (figuren) for this roll; -1 when there is none.
int waehleFigur(const Stellung& s, int wuerfel, const std::vector<int>& figuren,
                Stufe stufe = Stufe::stark);

}  // namespace computer
