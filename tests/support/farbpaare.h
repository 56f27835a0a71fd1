#pragma once

#include <string>

#include "tests/support/farbsicht.h"

namespace testsupport {

// The four colours' names in logic::Farbe order, as the colour tests print them.
extern const char* const farbNamen[4];

// Every pair of the four colours (logic::Farbe order) at least mindestens apart (CIEDE2000)
// with every kind of vision; the table of all distances goes to the output, for whoever
// tunes the colours.
void erwarteUnterscheidbar(const std::string& was, const farbsicht::Rgb8 (&farbe)[4],
                           double mindestens = 20.0);

}  // namespace testsupport
