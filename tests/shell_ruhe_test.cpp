// A frame whose picture equals the one on screen is stepped but neither drawn nor shown;
// exposing, resizing and showing the window again draw at once; a hidden window draws nothing.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

#include "app/shell.h"
#include "pieces/figurAnimation.h"
#include "scene/board.h"
#include "tests/support/game_driver.h"
#include "tests/support/own_display.h"

namespace {

using logic::BLAU;
using logic::GRUEN;

// Frames until ten in a row have shown nothing; false if the scene never rests.
bool kommtZurRuhe() {
    int ruhig = 0;
    for (int i = 0; i < 2000 && ruhig < 10; ++i) {
        const long vorher = gezeigteBilder;
        display();
        ruhig = gezeigteBilder == vorher ? ruhig + 1 : 0;
    }
    return ruhig >= 10;
}

void erwarteRuhe(const std::string& ansicht) {
    SCOPED_TRACE(ansicht);
    ASSERT_TRUE(kommtZurRuhe()) << "the view never rests";
    const long vorher = gezeigteBilder;
    testsupport::frames(200);
    EXPECT_EQ(gezeigteBilder, vorher);
}

bool sceneFree() {
    return Board::make == NONE && !Figuranimation::shrink;
}

TEST(Ruhe, EveryViewThatWaitsForAPlayerShowsNoFrame) {
    testsupport::startProgram();
    ASSERT_TRUE(testsupport::framesUntil(sceneFree, 400));
    erwarteRuhe("rules sheet");
    ASSERT_TRUE(testsupport::backToMenu());
    ASSERT_FALSE(weiterspielenAngeboten());
    erwarteRuhe("lid");

    ASSERT_TRUE(testsupport::startGame({GRUEN, BLAU}));
    erwarteRuhe("open board waiting for a roll");
    testsupport::press('h');
    ASSERT_TRUE(testsupport::framesUntil(sceneFree, 1500));
    erwarteRuhe("help view");
    testsupport::press('h');  // a key only leaves the help view
    ASSERT_TRUE(testsupport::framesUntil(sceneFree, 1500));

    ASSERT_TRUE(testsupport::backToMenu());
    ASSERT_TRUE(weiterspielenAngeboten());
    erwarteRuhe("lid with the saved game");

    // The rules engine plays the game out; the frames show its end and the ranking.
    ASSERT_TRUE(testsupport::startGame({GRUEN, BLAU}));
    ASSERT_TRUE(testsupport::playOut(*spiel, 2));
    ASSERT_TRUE(testsupport::framesUntil(
        [] { return ranglisteSichtbar() && sceneFree() && !spielEnde; }, 1500));
    erwarteRuhe("ranking");
}

std::array<float, 4> kamera() {
    return {xang, yang, yview, zview};
}

// The window's own events through GLUT, as the program registers its callbacks.
void pumpeBis(const std::function<bool()>& bedingung) {
    for (int i = 0; i < 400 && !bedingung(); ++i) {
        glutMainLoopEvent();
        usleep(5000);  // the X server answers asynchronously
    }
}

// On an X server of its own: on a shared one other tests' windows cover and uncover this one.
TEST(Ruhe, ExposeResizeAndShowingAgainDrawAtOnceAHiddenWindowNothing) {
    ASSERT_TRUE(testsupport::startOwnDisplayWithWindowManager()) << "needs Xvfb and openbox";
    testsupport::startProgram();
    ASSERT_TRUE(testsupport::backToMenu());
    ASSERT_TRUE(kommtZurRuhe());
    glutDisplayFunc(fensterZeichnen);
    glutReshapeFunc(reshape);
    glutWindowStatusFunc(fensterStatus);

    long vorher = gezeigteBilder;
    fensterZeichnen();  // what GLUT calls on an expose
    EXPECT_EQ(gezeigteBilder, vorher + 1) << "expose";
    display();
    EXPECT_EQ(gezeigteBilder, vorher + 1) << "the exposed picture still stands";

    // The first frame at a new size is lost to the renderer; the second stands.
    vorher = gezeigteBilder;
    glutReshapeWindow(500, 500);
    pumpeBis([] { return width == 500; });
    ASSERT_EQ(width, 500);
    testsupport::frames(5);
    EXPECT_GE(gezeigteBilder, vorher + 2) << "resize";
    ASSERT_TRUE(kommtZurRuhe());

    // Hidden: the clock's ticks neither draw nor step, as GLUT shows no frame then.
    testsupport::press('#');  // the camera tour moves the view every frame
    display();
    glutHideWindow();
    pumpeBis([] { return false; });
    vorher = gezeigteBilder;
    const std::array<float, 4> kameraVorher = kamera();
    for (int i = 0; i < 20; ++i) takt();
    EXPECT_EQ(gezeigteBilder, vorher) << "hidden";
    EXPECT_EQ(kamera(), kameraVorher) << "a hidden window stepped a frame";

    glutShowWindow();
    pumpeBis([vorher] { return gezeigteBilder > vorher; });
    EXPECT_GT(gezeigteBilder, vorher) << "shown again";
    vorher = gezeigteBilder;
    takt();
    EXPECT_EQ(gezeigteBilder, vorher + 1) << "the tour moves on once shown";
    EXPECT_NE(kamera(), kameraVorher);

    glutReshapeWindow(600, 600);
    pumpeBis([] { return width == 600; });
}

}  // namespace
