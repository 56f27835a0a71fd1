#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "app/overlay.h"
#include "app/shell.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"
#include "tests/support/own_display.h"

namespace {

using namespace testsupport;

// Lets GLUT take in what the X server and the window manager did, until the condition
// holds; then a little longer, for the square request that the window manager refuses.
bool eventsUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 300 && !condition(); ++i) {
        glutMainLoopEvent();
        usleep(10000);
    }
    for (int i = 0; i < 20; ++i) {
        glutMainLoopEvent();
        usleep(10000);
    }
    return condition();
}

// The window as GLUT and the game see it is wider than high, and the scene fills its
// centred square.
void expectCentredSquare() {
    EXPECT_GT(width, height);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), width);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), height);
    const Zeichenflaeche q = zeichenflaeche();
    EXPECT_EQ(q.seite, height);
    EXPECT_EQ(q.x, (width - height) / 2);
}

// From the menu: the drawn GRUEN field is where a click chooses GRUEN, and after a six the
// blinking piece drawn in the inset is where a click moves it.
void clicksHitWhatIsDrawn() {
    ASSERT_TRUE(untilMenu());
    display();
    const Zeichenflaeche q = zeichenflaeche();
    const Rgb bar = readPixel(q.x / 2, height / 2);
    EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "beside the square";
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

// A desktop's window manager keeps a maximised or fullscreen window at the screen's size
// and refuses the game's request for a square.
class WindowManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(startOwnDisplayWithWindowManager()) << "needs Xvfb and openbox";
        startProgram();
        glutReshapeFunc(reshape);
        glutDisplayFunc(display);
        glutSpecialFunc(special);
        eventsUntil([] { return false; });
    }
    void SetUp() override { ASSERT_TRUE(backToMenu()); }
};

TEST_F(WindowManager, AMaximisedWindowDrawsCentredAndClicksHitTheDrawnLidAndPieces) {
    maximiseWindow();
    ASSERT_TRUE(eventsUntil([] { return width > height; })) << width << "x" << height;
    EXPECT_GT(height, 900);
    expectCentredSquare();
    clicksHitWhatIsDrawn();
}

TEST_F(WindowManager, F11TogglesFullscreenWhereTheGamePlaysAlike) {
    special(GLUT_KEY_F11, 0, 0);
    ASSERT_TRUE(eventsUntil([] { return width == 1280 && height == 1024; }))
        << width << "x" << height;
    expectCentredSquare();
    clicksHitWhatIsDrawn();

    special(GLUT_KEY_F11, 0, 0);
    EXPECT_TRUE(eventsUntil([] { return height < 1024; })) << width << "x" << height;
}

}  // namespace
