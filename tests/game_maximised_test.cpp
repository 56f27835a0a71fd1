#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/overlay.h"
#include "app/shell.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"
#include "tests/support/own_display.h"

namespace {

using namespace testsupport;

// Lets GLUT take in what the X server and the window manager did.
void events(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        glutMainLoopEvent();
        usleep(10000);
    }
}

class Maximised : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(startOwnDisplayWithWindowManager()) << "needs Xvfb and openbox";
        startProgram();
        glutReshapeFunc(reshape);
        glutDisplayFunc(display);
        events(20);
        maximiseWindow();
        for (int i = 0; i < 300 && width <= height; ++i) events(1);
        events(20);  // the square request goes out and is refused
    }
};

// The window manager keeps a maximised window at the screen's size: the scene is drawn into
// the window's centred square, and clicks on the lid and in the inset hit what is drawn there.
TEST_F(Maximised, TheSceneIsCentredAndClicksHitTheDrawnLidAndPieces) {
    ASSERT_GT(width, height) << width << "x" << height;
    EXPECT_GT(height, 900);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), width);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), height);
    const Zeichenflaeche q = zeichenflaeche();
    EXPECT_EQ(q.seite, height);

    ASSERT_TRUE(untilMenu());
    press('m');
    ASSERT_TRUE(untilMenu());
    display();
    const Rgb bar = readPixel(q.x / 2, height / 2);
    EXPECT_EQ(bar.r + bar.g + bar.b, 0);
    const Pixel gruen = menuFieldPixel(logic::GRUEN);
    const Rgb feld = readPixel(gruen.x, gruen.y);
    // The lid's GRUEN field is drawn pale green while the colour is not chosen.
    EXPECT_GT(feld.g, feld.r + 15) << feld.r << " " << feld.g << " " << feld.b;
    EXPECT_GT(feld.g, feld.b + 15) << feld.r << " " << feld.g << " " << feld.b;
    clickPixel(gruen.x, gruen.y);
    ASSERT_EQ(spiel->getPlayerCount(), 1);
    EXPECT_EQ(spiel->getFigurFromPlayer(0, 0)->getFarbe(), logic::GRUEN);

    ASSERT_TRUE(startGame({logic::BLAU}));
    ASSERT_TRUE(roll(6));
    ASSERT_EQ(b.getGameState(), figurChoice);
    ASSERT_TRUE(untilInsetOpen());
    const logic::Figur* figur = ergebnis->auswahlMoeglichkeiten->back();
    const Pixel p = gridPixel(gridOf(figur));
    EXPECT_EQ(farbeUm(p.x, p.y), figur->getFarbe()) << "pixel (" << p.x << ", " << p.y << ")";
    ASSERT_TRUE(clickPiece(figur));
    EXPECT_EQ(figur->getRelativePosition(), 4);
}

}  // namespace
