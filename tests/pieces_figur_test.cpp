/*
 * Checks a GameFigur through its step counts, its field and the GL state its drawing leaves,
 * without comparing pixels. figurAuf plays a scripted game to put the logical piece on a field;
 * setRelativePosition then places the drawn piece behind or ahead of it, which decides whether
 * tick walks it forward or flies it home. zeichne turns one draw call into a position and a colour
 * that the tests compare with worked values.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "grafik/grafik.h"
#include "pieces/gamefigur.h"
#include "tests/pieces_spiel_test.h"
#include "tests/support/gl_window.h"

using gamefigur::coord;
using gamefigur::GameFigur;
using logic::BLAU;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;

namespace {

class FigurTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureGlWindow();
        GameFigur::init();
    }

    // A logical piece of a one-colour game, walked to `position`; pieces outlive their game.
    static logic::Figur* figurAuf(logic::Farbe farbe, int index, int position) {
        piecestest::Partie partie({farbe});
        logic::Figur* f = partie.figur(farbe, index);
        // Fields 0 to 3 are home, where the pieces already stand, so position is not used for them
        // and has to fit the index, as in figurAuf(GRUEN, 2, 2). Calling setze here would roll a
        // six and bring the piece out.
        if (position > 3) partie.setze(f, position);
        return f;
    }
};

struct Zeichnung {
    float x, y, z;
    float farbe[4];
};

// Starting from the identity, the matrix holds only what draw itself applied. It has to be read
// before stelleWiederHer brings the old one back.
Zeichnung zeichne(GameFigur& g) {
    grafik::sichere();
    grafik::einheit();
    g.draw(0);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // GL stores matrices by column, so elements 12 to 14 are the shift: the place where the
    // piece's own origin ends up.
    Zeichnung z{m[12], m[13], m[14], {}};
    glGetFloatv(GL_CURRENT_COLOR, z.farbe);
    grafik::stelleWiederHer();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return z;
}

TEST_F(FigurTest, EachColourEffectReachesItsFullStateAndReturns) {
    struct Fall {
        logic::Farbe farbe;
        int aufrufeHin;
        int aufrufeZurueck;
        int sprung;  // skip per call at the full state
    };
    const Fall faelle[] = {
        {GRUEN, 16, 16, 0}, {BLAU, 21, 21, 2}, {ORANGE, 15, 15, 0}, {SCHWARZ, 21, 21, 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.farbe);
        // The logical piece on 20 leaves room for both skips; at most the drawn piece gets to 10 +
        // 2 * 2 = 14.
        GameFigur g(figurAuf(f.farbe, 0, 20));
        g.setGrow(1.0f);
        g.setRelativePosition(10);
        int aufrufe = 0;
        // The limit of 100 ends the loop if the effect never gets to its full state; the count
        // below then fails.
        while (!g.isAnimated() && aufrufe < 100) {
            EXPECT_EQ(g.getRelativePosition(), 10);
            g.animation(true);
            ++aufrufe;
        }
        EXPECT_EQ(aufrufe, f.aufrufeHin);
        // The loop saw field 10 before every call, so the skip happens in the very call that
        // completes the effect: blue stays on 10 for 20 calls and stands on 12 after the 21st. One
        // more call at the full state skips again, to 14.
        EXPECT_EQ(g.getRelativePosition(), 10 + f.sprung);
        g.animation(true);
        EXPECT_TRUE(g.isAnimated());
        EXPECT_EQ(g.getRelativePosition(), 10 + 2 * f.sprung);

        aufrufe = 0;
        while (g.isAnimated() && aufrufe < 100) {
            g.animation(false);
            ++aufrufe;
        }
        EXPECT_EQ(aufrufe, f.aufrufeZurueck);
        EXPECT_EQ(g.getGrow(), 1.0f);
        EXPECT_EQ(zeichne(g).farbe[3], 1.0f);
    }
}

TEST_F(FigurTest, ASkipNeverCarriesThePiecePastItsLogicalField) {
    // The end of a game flattens resting pieces with the same step that skips a field.
    for (const int position : {46, 47}) {
        GameFigur g(figurAuf(BLAU, 0, position));
        g.setGrow(1.0f);
        for (int i = 0; i < 25; ++i) g.scaleFigur(true);
        // Shows that the effect got as far as the step that skips; without it an unchanged field
        // would prove little.
        EXPECT_TRUE(g.isScale());
        EXPECT_EQ(g.getRelativePosition(), position);
    }
    // One field short of the target, the skip stops on the target.
    GameFigur g(figurAuf(SCHWARZ, 0, 12));
    // An unlimited skip of two would end on 13. Ahead of its logical field the piece would count
    // as thrown and fly back.
    g.setRelativePosition(11);
    for (int i = 0; i < 21; ++i) g.fadeFigur(true);
    EXPECT_TRUE(g.isFade());
    EXPECT_EQ(g.getRelativePosition(), 12);
}

TEST_F(FigurTest, ABlinkCycleLastsTwelveCalls) {
    GameFigur g(figurAuf(GRUEN, 0, 0));
    EXPECT_EQ(g.getBlinkt(), 0);
    g.setBlinktAn();
    std::vector<int> phasen;
    for (int i = 0; i < 13; ++i) {
        g.blinkeFigur();
        phasen.push_back(g.getBlinkt());
    }
    // Five calls in one phase, six in the other, and the twelfth ends the cycle. The thirteenth
    // shows that it does not start again by itself.
    const std::vector<int> erwartet = {1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, 0, 0};
    EXPECT_EQ(phasen, erwartet);
}

TEST_F(FigurTest, TickWalksSixteenFramesPerFieldAndFliesHomeInSixteen) {
    GameFigur laeufer(figurAuf(GRUEN, 0, 13));
    laeufer.setRelativePosition(10);
    std::vector<int> ankunft;  // tick after which each field is reached
    for (int tick = 1; tick <= 60; ++tick) {
        const int vorher = laeufer.getRelativePosition();
        laeufer.tick();
        if (laeufer.getRelativePosition() != vorher) ankunft.push_back(tick);
    }
    // Three fields take 48 ticks; the 12 ticks after that show that the piece stays once it has
    // caught up.
    EXPECT_EQ(ankunft, (std::vector<int>{16, 32, 48}));

    GameFigur geworfen(figurAuf(GRUEN, 2, 2));
    geworfen.setRelativePosition(25);
    for (int tick = 1; tick < 16; ++tick) geworfen.tick();
    // The flight is a single leg however far it goes: the field stays 25 through 15 ticks and
    // becomes 2 on the sixteenth.
    EXPECT_EQ(geworfen.getRelativePosition(), 25);
    geworfen.tick();
    EXPECT_EQ(geworfen.getRelativePosition(), 2);
}

TEST_F(FigurTest, DrawPlacesThePieceOnItsWay) {
    auto feld = [](GameFigur& g, int p) { return g.getAbsolutePosition(p); };
    struct Fall {
        std::string name;
        logic::Farbe farbe;
        int index, position;
        std::function<void(GameFigur&)> vorbereiten;
        std::function<Zeichnung(GameFigur&)> erwartet;
    };
    const std::vector<Fall> faelle = {
        {"neu und flach", GRUEN, 0, 4, [](GameFigur&) {},
         [&](GameFigur& g) {
             // A new piece has no height until setGrow is called, and that also scales its 0.21
             // above the board to 0. The y of a coord is the z of the scene.
             return Zeichnung{feld(g, 4).x, 0.0f, feld(g, 4).y, {}};
         }},
        {"innerstes Ziel", GRUEN, 0, 47, [](GameFigur& g) { g.setGrow(1.0f); },
         [](GameFigur&) {
             // Written as plain numbers, so this case also checks the field coordinates, which the
             // other cases take from the piece itself.
             return Zeichnung{0.0f, 0.21f, 0.34f, {}};
         }},
        {"halb unterwegs", BLAU, 0, 13,
         [](GameFigur& g) {
             g.setGrow(1.0f);
             g.setRelativePosition(10);
             for (int i = 0; i < 8; ++i) g.tick();
         },
         [&](GameFigur& g) {
             const coord a = feld(g, 10), b = feld(g, 11);
             const float f = 8 / 15.0f;
             return Zeichnung{a.x + (b.x - a.x) * f, 0.21f, a.y + (b.y - a.y) * f, {}};
         }},
        {"auf dem Heimflug", ORANGE, 2, 2,
         [](GameFigur& g) {
             g.setGrow(1.0f);
             g.setRelativePosition(25);
             for (int i = 0; i < 8; ++i) g.tick();
         },
         [&](GameFigur& g) {
             const coord a = feld(g, 25), b = feld(g, 2);
             const float f = 8 / 15.0f;
             return Zeichnung{a.x + (b.x - a.x) * f, 0.21f, a.y + (b.y - a.y) * f, {}};
         }},
        {"angehoben", GRUEN, 0, 4,
         [](GameFigur& g) {
             g.setGrow(1.0f);
             for (int i = 0; i < 5; ++i) g.upAndDown(true);
         },
         [&](GameFigur& g) {
             // Five lift steps are 30 degrees: 0.21 + 0.42 * 0.5 = 0.42.
             return Zeichnung{feld(g, 4).x, 0.42f, feld(g, 4).y, {}};
         }},
        {"gestreckt", ORANGE, 0, 4,
         [](GameFigur& g) {
             g.setGrow(1.0f);
             for (int i = 0; i < 14; ++i) g.whoop(true);
         },
         [&](GameFigur& g) {
             // The stretch multiplies the resting height: 3.15 is 15 * 0.21, so 14 calls have
             // taken grow from 1 to 15.
             return Zeichnung{feld(g, 4).x, 3.15f, feld(g, 4).y, {}};
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        GameFigur g(figurAuf(f.farbe, f.index, f.position));
        f.vorbereiten(g);
        const Zeichnung ist = zeichne(g), soll = f.erwartet(g);
        EXPECT_NEAR(ist.x, soll.x, 1e-5);
        EXPECT_NEAR(ist.y, soll.y, 1e-5);
        EXPECT_NEAR(ist.z, soll.z, 1e-5);
    }
}

TEST_F(FigurTest, DrawColoursThePieceByColourBlinkAndOpacity) {
    struct Fall {
        logic::Farbe farbe;
        int blinkSchritte;
        int whoops;
        float r, g, b, a;
    };
    const Fall faelle[] = {
        {GRUEN, 0, 0, 0, 64, 45, 1},      {BLAU, 3, 0, 60, 126, 156, 1},
        {ORANGE, 5, 0, 203, 135, 13, 1},  {SCHWARZ, 5, 0, 41, 41, 41, 1},
        {ORANGE, 0, 2, 170, 102, 13, 0.5f},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.farbe);
        GameFigur g(figurAuf(f.farbe, 0, 0));
        g.setGrow(1.0f);
        // Switching the blink on does not change the colour yet; the cases with 0 steps expect the
        // resting one.
        g.setBlinktAn();
        for (int i = 0; i < f.blinkSchritte; ++i) g.blinkeFigur();
        for (int i = 0; i < f.whoops; ++i) g.whoop(true);
        const Zeichnung z = zeichne(g);
        EXPECT_FLOAT_EQ(z.farbe[0], f.r / 255.0f);
        EXPECT_FLOAT_EQ(z.farbe[1], f.g / 255.0f);
        EXPECT_FLOAT_EQ(z.farbe[2], f.b / 255.0f);
        EXPECT_FLOAT_EQ(z.farbe[3], f.a);
        // The matrix restore in zeichne does not cover this switch, so draw has to turn blending
        // off itself, even after the half see-through orange piece.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

}  // namespace
