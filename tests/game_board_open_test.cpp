#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "grafik/grafik.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::GRUEN;
using logic::SCHWARZ;
using namespace testsupport;

// Tests that need the board unfolded share one game, started once.
class BoardOpen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        startProgram();
        ASSERT_TRUE(startGameWithAChoice());
    }
    void SetUp() override { ASSERT_TRUE(untilReadyToRoll()); }
};

float tiefe(int x, int y) {
    GLfloat z = 0.0f;
    glReadPixels(x, height - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
    return z;
}

struct Maske {
    int stufe;
    bool hilfe;
    int innen;   // a pixel on the diagonal that the mask covers, or -1
    int aussen;  // the first pixels on the diagonal it leaves free
};

TEST_F(BoardOpen, InsetMaskCoversTheUpperLeftSquareOfItsStage) {
    const std::vector<Maske> faelle = {
        {0, false, 186, 194},   // about 190 pixels
        {15, false, 467, 475},  // about 471 pixels
        {0, true, -1, 2},       // the help view hides the inset
    };
    const int stufeVorher = pipFrameCount;
    for (const Maske& f : faelle) {
        SCOPED_TRACE(testing::Message() << "stage " << f.stufe << " help " << f.hilfe);
        pipFrameCount = f.stufe;
        helpMenu = f.hilfe;
        grafik::einheit();
        glClear(GL_DEPTH_BUFFER_BIT);
        drawInsetMask();
        if (f.innen >= 0) {
            EXPECT_LT(tiefe(2, 2), 1.0f);
            EXPECT_LT(tiefe(f.innen, f.innen), 1.0f);
        }
        EXPECT_EQ(tiefe(f.aussen, f.aussen), 1.0f);
    }
    pipFrameCount = stufeVorher;
    helpMenu = false;
}

struct Kamerataste {
    unsigned char key;
    float* wert;
    float* mit;
    float schritt;
};

TEST_F(BoardOpen, CameraKeysMoveTheViewAndBLeadsBackToThePlayersView) {
    const std::vector<Kamerataste> tasten = {
        {'w', &xang, nullptr, 5.0f}, {'s', &xang, nullptr, -5.0f}, {'a', &yang, nullptr, -5.0f},
        {'d', &yang, nullptr, 5.0f}, {'g', &yview, &yat, 0.1f},    {'t', &yview, &yat, -0.1f},
        {'r', &xview, &xat, -0.1f},  {'z', &xview, &xat, 0.1f},
    };
    for (const Kamerataste& t : tasten) {
        // Caps Lock on: the upper-case letter does the same.
        for (unsigned char key : {t.key, static_cast<unsigned char>(t.key - 'a' + 'A')}) {
            const float vorher = *t.wert;
            const float mitVorher = t.mit != nullptr ? *t.mit : 0.0f;
            press(key);
            EXPECT_FLOAT_EQ(*t.wert, vorher + t.schritt) << key;
            if (t.mit != nullptr) {
                EXPECT_FLOAT_EQ(*t.mit, mitVorher + t.schritt) << key;
            }
        }
    }
    // b flies above the board, and the camera stays there however long the board is studied;
    // the next key of the game, b or another, only flies it back to the player.
    for (unsigned char zurueck : {'b', ' ', '6', 'w', '\t'}) {
        SCOPED_TRACE(testing::Message() << "back with " << zurueck);
        press('b');
        EXPECT_EQ(Board::make, BOARD);
        ASSERT_TRUE(framesUntil([] { return Board::make == NONE; }, 500));
        frames(250);  // ten seconds
        EXPECT_EQ(Board::make, NONE);
        EXPECT_FLOAT_EQ(yview, 4.5f);  // the view from above
        EXPECT_FLOAT_EQ(yat, 4.0f);
        EXPECT_FALSE(leertasteWuerfelt());  // the corner does not offer a roll there
        press(zurueck);
        EXPECT_EQ(Board::make, SWITCHPLAYER);
        EXPECT_FALSE(diceObject.getThrowState());
        ASSERT_TRUE(untilReadyToRoll());
        EXPECT_NEAR(yang, 55.0f, 0.1);  // GRUEN's side again
        EXPECT_NEAR(xang, 290.0f, 0.1);
    }
}

TEST_F(BoardOpen, RollsAreRefusedWhileTheDieRollsAndWhileAChoiceIsPending) {
    press('6');
    frames(3);
    ASSERT_TRUE(diceObject.getThrowState());
    press('2');
    press(' ');
    EXPECT_EQ(letzteWuerfelAugen, 6);
    ASSERT_TRUE(framesUntil([] { return b.getGameState() == figurChoice; }, 300));
    ASSERT_EQ(ergebnis->getErgebnis(), logic::ZUGFRAGE);
    press('4');
    frames(2);
    EXPECT_FALSE(diceObject.getThrowState());
    EXPECT_EQ(letzteWuerfelAugen, 6);

    // Clicks before the inset is fully open, on empty points and on non-candidates do nothing.
    logic::Figur* kandidat = ergebnis->auswahlMoeglichkeiten->front();
    const int vorher = kandidat->getRelativePosition();
    pipFrameCount = pipFrameCountMax - 1;  // one stage short of open
    EXPECT_FALSE(clickPiece(kandidat));
    ASSERT_TRUE(untilInsetOpen());
    const Pixel mitte = gridPixel({0.0f, 0.0f});
    clickPixel(mitte.x, mitte.y);
    const Pixel fremd = gridPixel(gridOf(spiel->getFigurFromPlayer(1, 0)));
    clickPixel(fremd.x, fremd.y);
    EXPECT_EQ(b.getGameState(), figurChoice);
    EXPECT_TRUE(clickPiece(kandidat));
    EXPECT_EQ(kandidat->getRelativePosition(), vorher + 6);
}

// Kept last: it moves a piece of the shared game.
TEST_F(BoardOpen, TheCornerNamesTheActiveColourAndAsksForAPieceWhenOneMustBeChosen) {
    auto texte = [] {
        std::vector<std::string> t;
        for (const Hinweis& h : hinweisZeilen()) t.push_back(h.text);
        return t;
    };
    ASSERT_EQ(spiel->getAktiveFarbe(), GRUEN);
    EXPECT_EQ(texte(), std::vector<std::string>{"Gruen: Leertaste zum Wuerfeln"});
    display();
    // The lower-right corner, below the fully open inset, shows the line in GRUEN's colour
    // (the corner's dark bluish green).
    const Rgb gruen{0, 97, 66};
    EXPECT_GT(pixelsNear(gruen, 30, 300, 560, 600, 600), 40);
    EXPECT_EQ(pixelsNear(gruen, 30, 0, 560, 150, 600), 0);

    ASSERT_TRUE(roll(6));
    ASSERT_EQ(b.getGameState(), figurChoice);
    EXPECT_EQ(texte(), (std::vector<std::string>{"Gruen ist am Zug", "Figur im Ausschnitt waehlen",
                                                 "Tab: Figur wechseln, Eingabe: ziehen"}));
    ASSERT_TRUE(choose(ergebnis->auswahlMoeglichkeiten->front()));
    // After a six the same colour rolls again, and the corner says so for a moment.
    EXPECT_EQ(texte(), (std::vector<std::string>{"Gruen wuerfelt nochmal", "Gruen ist am Zug"}));
}

}  // namespace
