// Tab and Shift+Tab typed on a real keyboard reach the game through X and GLUT: X names
// Shift+Tab ISO_Left_Tab, which GLUT would drop without the program's binding.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/fenster.h"
#include "app/shell.h"
#include "tests/support/game_driver.h"
#include "tests/support/own_display.h"

namespace {

using namespace testsupport;

// The window's own events through GLUT until the frame moves; false if it never does.
bool pumpeBisFokusWechselt(int vorher) {
    for (int i = 0; i < 400; ++i) {
        glutMainLoopEvent();
        if (deckelFokusFeld() != vorher) return true;
        usleep(5000);  // the X server answers asynchronously
    }
    return false;
}

// On an X server of its own: the keys go to the window that has the keyboard's focus.
TEST(Tab, TabAndShiftTabFromTheKeyboardMoveTheFrameOverTheLid) {
    ASSERT_TRUE(startOwnDisplay()) << "needs Xvfb";
    startProgram();
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
    bindeUmschaltTab();
    ASSERT_TRUE(backToMenu());
    ASSERT_TRUE(framesUntil(deckelInRuhe, 1500));

    std::string fenster = commandOutput("xdotool search --name '^brettspiel$' 2>/dev/null | head -n1");
    while (!fenster.empty() && fenster.back() == '\n') fenster.pop_back();
    ASSERT_FALSE(fenster.empty());
    commandOutput("xdotool windowfocus --sync " + fenster + " 2>&1");

    const struct {
        const char* taste;
        int feld;
    } schritte[] = {
        {"Tab", logic::GRUEN},      // shows the frame
        {"Tab", logic::BLAU},       {"shift+Tab", logic::GRUEN}, {"shift+Tab", 5},
        {"Tab", logic::GRUEN},      {"Right", logic::BLAU},
    };
    for (const auto& s : schritte) {
        const int vorher = deckelFokusFeld();
        commandOutput(std::string("xdotool key ") + s.taste + " 2>&1");
        EXPECT_TRUE(pumpeBisFokusWechselt(vorher)) << s.taste;
        EXPECT_EQ(deckelFokusFeld(), s.feld) << s.taste;
    }
}

}  // namespace
