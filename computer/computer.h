#pragma once

#include <vector>

#include "logic/logic.h"

namespace computer {

// The computer's choice among the candidates of the question the game has just asked
// for this roll. Returns one element of auswahl; reads the game only, never changes it.
logic::Figur* waehleZug(const logic::Spiel& spiel, int wuerfel,
                        const std::vector<logic::Figur*>& auswahl);

}  // namespace computer
