#pragma once

#include "app/spielstand.h"

namespace testsupport {

// GRUEN and BLAU with every piece at home: rolls of one only count the tries and pass the
// turn, so the game goes round six states, (player, try) = (0,0) (0,1) (0,2) (1,0) ...
spielstand::Stand stand(int schritt);
// Which of the six states a save holds.
int schrittVon(const spielstand::Stand& s);

}  // namespace testsupport
