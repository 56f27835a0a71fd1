#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/shell.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::Farbe;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;
using namespace testsupport;

using Flags = std::array<bool, 4>;

// The window pixel at which the menu view shows a point of the lid picture: eye 3.5 above
// the table, the lid 0.44 high, 67.6 degrees of view; the lid spans world x 2.98..5.01
// (s) and z -2.01..2.01 (t).
Pixel lidPixel(double s, double t) {
    const double pixelsPerUnit = 300 / ((3.5 - 0.44) * std::tan(67.6 / 2 * M_PI / 180));
    const double x = 2.98 + 2.03 * s - 4, z = 4.02 * t - 2.01;
    const double r = height / 600.0;
    return {static_cast<int>(std::lround(width / 2 + r * x * pixelsPerUnit)),
            static_cast<int>(std::lround(height / 2 + r * z * pixelsPerUnit))};
}

// The dark screen in the middle of a colour field's computer badge.
Pixel badgePixel(Farbe f) {
    const double s0[4] = {0.192, 0.363, 0.535, 0.700};
    return lidPixel(s0[f] + 0.5 * 0.08, 0.409 + 0.42 * 0.04);
}

bool dunkel(const Rgb& c) {
    return std::max({c.r, c.g, c.b}) < 70;
}

bool spielt(Farbe f) {
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        if (spiel->getFigurFromPlayer(p, 0)->getFarbe() == f) return true;
    }
    return false;
}

class ComputerGame : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        reshape(600, 600);
        ASSERT_TRUE(backToMenu());
    }
    void TearDown() override {
        backToMenu();
        reshape(600, 600);
    }
};

TEST_F(ComputerGame, RightClickOnTheLidHandsAColourToTheComputerAndBack) {
    if (xview != 4.0f) {  // after start-up the camera looks at the rules sheet
        press('m');
        ASSERT_TRUE(untilMenu());
    }
    struct Klick {
        bool rechts;
        Farbe farbe;
        std::vector<Farbe> spielen;
        Flags computer;
    };
    const Klick klicks[] = {
        {true, GRUEN, {GRUEN}, {true, false, false, false}},   // joins as the computer's
        {true, GRUEN, {GRUEN}, {false, false, false, false}},  // a person's, still playing
        {true, GRUEN, {GRUEN}, {true, false, false, false}},
        {false, GRUEN, {}, {false, false, false, false}},  // removed, and no longer the computer's
        {false, BLAU, {BLAU}, {false, false, false, false}},
        {true, BLAU, {BLAU}, {false, true, false, false}},
        {true, ORANGE, {BLAU, ORANGE}, {false, true, true, false}},
        {false, ORANGE, {BLAU}, {false, true, false, false}},
        {false, ORANGE, {BLAU, ORANGE}, {false, true, false, false}},  // back as a person's
        {true, SCHWARZ, {BLAU, ORANGE, SCHWARZ}, {false, true, false, true}},
    };
    int n = 0;
    for (const Klick& k : klicks) {
        SCOPED_TRACE("click " + std::to_string(n++));
        const Pixel p = menuFieldPixel(k.farbe);
        (k.rechts ? rightClickPixel : clickPixel)(p.x, p.y);
        frames(1);
        EXPECT_EQ(spiel->getPlayerCount(), static_cast<int>(k.spielen.size()));
        for (Farbe f : k.spielen) EXPECT_TRUE(spielt(f)) << f;
        EXPECT_EQ(computerFarben, k.computer);
        for (Farbe f : {GRUEN, BLAU, ORANGE}) {  // a black field hides a dark badge
            const Pixel px = badgePixel(f);
            const Rgb c = readPixel(px.x, px.y);
            EXPECT_EQ(dunkel(c), k.computer[f] && spielt(f))
                << "colour " << f << " at (" << px.x << ", " << px.y << ") = " << c.r << " "
                << c.g << " " << c.b;
        }
    }

    // Beside the fields, and with any other button, a right click changes nothing.
    const Flags vorher = computerFarben;
    const Pixel start = menuFieldPixel(4);
    rightClickPixel(start.x, start.y);
    rightClickPixel(5, 5);
    const Pixel gruen = menuFieldPixel(GRUEN);
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, gruen.x, gruen.y);
    EXPECT_EQ(computerFarben, vorher);
    EXPECT_EQ(spiel->getPlayerCount(), 3);
    EXPECT_FALSE(spiel->istGestartet());

    // A fresh game has no colours, so none is the computer's.
    press('m');
    ASSERT_TRUE(untilMenu());
    EXPECT_EQ(computerFarben, Flags({false, false, false, false}));
}

}  // namespace
