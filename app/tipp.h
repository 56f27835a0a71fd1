#pragma once

#include <string>
#include <vector>

#include "logic/logic.h"

// The hint of a person's choice: the candidate the computer's strongest level would take,
// and why, in a few words. Reads the game only. No GL here.
namespace tipp {

// The strongest level's choice among the candidates of the roll; null when there are none.
logic::Figur* wahl(const logic::Spiel& spiel, int augen, const std::vector<logic::Figur*>& auswahl);

// Why, as the corner says it, translated, the first that holds: the move throws a colour,
// brings the piece into the goal, takes it from a field an opponent can hit with its next
// roll to one none can, brings it onto the track, moves the foremost candidate; else it is
// simply the strongest move.
std::string grund(const logic::Spiel& spiel, int augen, const logic::Figur* wahl,
                  const std::vector<logic::Figur*>& auswahl);

}  // namespace tipp
