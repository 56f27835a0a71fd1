/*
 * Checks how piece positions map to grid points of the board and back again. The tests compare
 * world coordinates with hand-written grid points, walk the position tables to show that track,
 * homes and goal columns fit together, and look pieces up by grid point. GameFigur::init() runs
 * before each test, and tests that need pieces create a Partie, which holds the global game while
 * it lives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "app/shell.h"
#include "pieces/gamefigur.h"
#include "tests/pieces_spiel_test.h"

using gamefigur::absolutePositionen;
using gamefigur::coord;
using gamefigur::GameFigur;
using gamefigur::relativePositionen;
using logic::BLAU;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;

namespace {

// One step along a single axis makes the two distances add up to 1; a diagonal step gives 2. The
// exact comparison relies on whole-number coordinates, which pruefe checks.
bool nachbarn(coord a, coord b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) == 1.0f;
}

class FelderTest : public ::testing::Test {
protected:
    void SetUp() override { GameFigur::init(); }
};

TEST_F(FelderTest, RelativePositionsLandOnTheirGridFields) {
    piecestest::Partie partie({GRUEN, BLAU, ORANGE, SCHWARZ});
    struct Fall {
        logic::Farbe farbe;
        int position;
        float x, y;
    };
    // Positions 0 to 3 are home, 4 to 43 the track and 44 to 47 the goal column; x and y count
    // grid steps from the centre.
    const Fall faelle[] = {
        {GRUEN, 4, -1, 5},  {BLAU, 4, -5, -1},   {ORANGE, 4, 1, -5},  {SCHWARZ, 4, 5, 1},
        {GRUEN, 43, 0, 5},  {SCHWARZ, 43, 5, 0}, {ORANGE, 44, 0, -4}, {ORANGE, 47, 0, -1},
        {SCHWARZ, 2, 5, 5}, {BLAU, 3, -5, -4},   {GRUEN, 0, -4, 4},   {BLAU, 14, 1, -5},
        {GRUEN, 47, 0, 1},  {BLAU, 44, -4, 0},
    };
    for (const Fall& f : faelle) {
        GameFigur figur(partie.figur(f.farbe, 0));
        const coord welt = figur.getAbsolutePosition(f.position);
        EXPECT_FLOAT_EQ(welt.x, f.x * 0.34f) << f.farbe << " " << f.position;
        EXPECT_FLOAT_EQ(welt.y, f.y * 0.34f) << f.farbe << " " << f.position;
    }
    GameFigur gruen(partie.figur(GRUEN, 0));
    EXPECT_FLOAT_EQ(gruen.getAbsolutePosition(4).x, -0.34f);
    EXPECT_FLOAT_EQ(gruen.getAbsolutePosition(4).y, 1.7f);
}

TEST_F(FelderTest, FieldsFormOneCrossOfDistinctGridPoints) {
    std::set<std::pair<float, float>> felder;
    auto pruefe = [&felder](coord c) {
        EXPECT_EQ(c.x, std::round(c.x));
        EXPECT_EQ(c.y, std::round(c.y));
        EXPECT_LE(std::fabs(c.x), 5.0f);
        EXPECT_LE(std::fabs(c.y), 5.0f);
        EXPECT_FALSE(c.x == 0 && c.y == 0) << "die Mitte ist kein Feld";
        felder.insert({c.x, c.y});
    };
    for (const auto& farbe : relativePositionen) {
        for (coord c : farbe) pruefe(c);
    }
    for (coord c : absolutePositionen) pruefe(c);
    // 40 track fields plus 4 times 8 home and goal fields. A point used twice would enter the set
    // once and lower the count.
    EXPECT_EQ(felder.size(), 72u);

    for (int k = 0; k < 40; ++k) {
        EXPECT_TRUE(nachbarn(absolutePositionen[k], absolutePositionen[(k + 1) % 40])) << k;
    }
    // Colour c starts at track index 10 * c and ends 39 further on, so for c = 1 the last field is
    // 49 % 40 = 9.
    for (int c = 0; c < 4; ++c) {
        // Last track field, then the goal column toward the centre.
        EXPECT_TRUE(nachbarn(absolutePositionen[(10 * c + 39) % 40], relativePositionen[c][4]));
        for (int slot = 4; slot < 7; ++slot) {
            EXPECT_TRUE(nachbarn(relativePositionen[c][slot], relativePositionen[c][slot + 1]));
        }
        EXPECT_TRUE(nachbarn(relativePositionen[c][7], coord{0, 0}));
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_GE(std::fabs(relativePositionen[c][slot].x), 4.0f);
            EXPECT_GE(std::fabs(relativePositionen[c][slot].y), 4.0f);
        }
    }
}

TEST_F(FelderTest, ReverseLookupFindsThePieceOnAGridPoint) {
    piecestest::Partie partie({GRUEN, BLAU});
    logic::Figur* g0 = partie.figur(GRUEN, 0);
    logic::Figur* g1 = partie.figur(GRUEN, 1);
    logic::Figur* g2 = partie.figur(GRUEN, 2);
    logic::Figur* b0 = partie.figur(BLAU, 0);
    logic::Figur* b1 = partie.figur(BLAU, 1);
    // g2 has to go last: the waiting colour passes with rolls of 2, which would move a piece on 13
    // but not one at home or on 46.
    partie.setze(b0, 46);
    partie.setze(g1, 46);
    partie.setze(g2, 13);  // track index 9

    struct Fall {
        coord feld;
        int offset;
        logic::Figur* erwartet;
    };
    // Offset 1 reads (x, y) as (-y, x), a quarter turn: (0, 2) then means (-2, 0), BLAU's 46,
    // where b0 stands. Empty fields and points off the cross give null.
    const Fall faelle[] = {
        {{0, 2}, 0, g1},       {{-5, 0}, 0, g2},      {{-4, 4}, 0, g0},
        {{-4, -5}, 0, b1},     {{0, 2}, 1, b0},       {{4, 4}, 1, g0},
        {{0, 5}, 1, g2},       {{0, 3}, 0, nullptr},  {{0, 0}, 0, nullptr},
        {{3, 3}, 0, nullptr},  {{-2, 4}, 0, nullptr}, {{-1.0001f, 5}, 0, nullptr},
        {{-1, 5}, 0, nullptr},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(GameFigur::getFigurByCoords(f.feld, f.offset), f.erwartet)
            << "(" << f.feld.x << ", " << f.feld.y << ") offset " << f.offset;
    }
}

}  // namespace
