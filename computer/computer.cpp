#include "computer/computer.h"

namespace computer {

// Placeholder until the strategy lands: the first candidate.
logic::Figur* waehleZug(const logic::Spiel&, int, const std::vector<logic::Figur*>& auswahl) {
    return auswahl.empty() ? nullptr : auswahl.front();
}

}  // namespace computer
