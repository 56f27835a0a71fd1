#include "dice/dice.h"

namespace dice {

Dice::Dice() = default;

}  // namespace dice
