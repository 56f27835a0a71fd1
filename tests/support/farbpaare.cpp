/*
 * Measures a palette of four colours pair by pair under the simulated kinds of vision and reports
 * pairs that lie too close as gtest failures. EXPECT_GE does not end the function, so the loops
 * run on after a failure and the complete table is still printed at the end.
 */
#include "tests/support/farbpaare.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

const char* const farbNamen[4] = {"GRUEN", "BLAU", "ORANGE", "SCHWARZ"};

namespace {

std::string text(const farbsicht::Rgb8& c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
           ")";
}

}  // namespace

void erwarteUnterscheidbar(const std::string& was, const farbsicht::Rgb8 (&farbe)[4],
                           double mindestens) {
    std::string tabelle = was + ":";
    for (int f = 0; f < 4; ++f) tabelle += std::string(" ") + farbNamen[f] + " " + text(farbe[f]);
    tabelle += "\n";
    for (farbsicht::Sicht sicht : farbsicht::alleSichten) {
        tabelle += std::string("  ") + farbsicht::name(sicht) + ":";
        for (int a = 0; a < 4; ++a) {
            // b starts behind a, so a pair is measured once: three with GRUEN, two more with BLAU
            // and ORANGE with SCHWARZ, six for a kind of vision.
            for (int b = a + 1; b < 4; ++b) {
                const double d = farbsicht::abstand(farbsicht::simuliere(sicht, farbe[a]),
                                                    farbsicht::simuliere(sicht, farbe[b]));
                char zelle[64];
                std::snprintf(zelle, sizeof zelle, " %c-%c %.1f", farbNamen[a][0], farbNamen[b][0],
                              d);
                tabelle += zelle;
                EXPECT_GE(d, mindestens) << was << ", " << farbsicht::name(sicht) << ": "
                                         << farbNamen[a] << " and " << farbNamen[b];
            }
        }
        tabelle += "\n";
    }
    std::printf("%s", tabelle.c_str());
}

}  // namespace testsupport
