#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/fenster.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"
#include "tests/support/own_display.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;

// Lets GLUT take in what the X server and the window manager did.
void events(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        glutMainLoopEvent();
        usleep(10000);
    }
}

// The same until the condition holds (at most half a minute); then a little longer, for
// the square request that the window manager refuses.
bool eventsUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000 && !condition(); ++i) events(1);
    events(20);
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
    // The lid's GRUEN field is drawn pale while the colour is not chosen: a bluish green, so
    // green leads blue by a little and red by more (pale BLAU has blue ahead of green).
    EXPECT_GT(feld.g, feld.r + 15) << feld.r << " " << feld.g << " " << feld.b;
    EXPECT_GT(feld.g, feld.b + 5) << feld.r << " " << feld.g << " " << feld.b;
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
    // Once per process, in SetUp: a failure there fails the test, where one in
    // SetUpTestSuite would only skip it.
    static bool startOnce() {
        if (!startOwnDisplayWithWindowManager()) return false;
        startProgram();
        glutReshapeFunc(reshape);
        glutDisplayFunc(display);
        glutSpecialFunc(special);
        events(20);
        return true;
    }
    void SetUp() override {
        static const bool started = startOnce();
        ASSERT_TRUE(started) << "needs Xvfb and openbox";
        ASSERT_TRUE(backToMenu());
    }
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

// Whichever way it is started, the program's window is titled Brettspiel and carries the
// class desktops match to its menu entry, its process and machine, and our icon. Started
// from a folder without pictures it finds those beside itself, and -geometry sets its size.
TEST_F(WindowManager, TheProgramsWindowHasItsTitleClassAndIcon) {
    const std::string programm = std::filesystem::absolute("brettspiel").string();
    const std::string anderswo = testing::TempDir();
    const pid_t spiel = fork();
    if (spiel == 0) {
        if (chdir(anderswo.c_str()) != 0) _exit(126);
        execl(programm.c_str(), programm.c_str(), "-geometry", "500x500+30+40",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(spiel, 0);
    std::string fenster;
    for (int i = 0; i < 600 && fenster.empty(); ++i) {
        usleep(100000);
        fenster = commandOutput("xdotool search --classname '^brettspiel$' 2>/dev/null | head -n1");
        while (!fenster.empty() && fenster.back() == '\n') fenster.pop_back();
    }
    const std::string props = commandOutput("xprop -id " + fenster +
                                            " WM_NAME WM_CLASS _NET_WM_ICON _NET_WM_PID WM_CLIENT_MACHINE");
    const std::string groesse = commandOutput("xwininfo -id " + fenster);
    char maschine[256] = {};
    gethostname(maschine, sizeof maschine - 1);
    kill(spiel, SIGTERM);
    waitpid(spiel, nullptr, 0);
    ASSERT_FALSE(fenster.empty()) << "no window of class brettspiel";
    EXPECT_NE(props.find("WM_NAME(STRING) = \"Brettspiel\"\n"), std::string::npos) << props;
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"brettspiel\", \"brettspiel\"\n"), std::string::npos)
        << props;
    EXPECT_NE(props.find("Icon (64 x 64):"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(spiel) + "\n"),
              std::string::npos)
        << props;
    EXPECT_NE(props.find("WM_CLIENT_MACHINE(STRING) = \"" + std::string(maschine) + "\"\n"),
              std::string::npos)
        << props;
    EXPECT_NE(groesse.find("Width: 500\n"), std::string::npos) << groesse;
    EXPECT_NE(groesse.find("Height: 500\n"), std::string::npos) << groesse;
}

// Without its icon file the window keeps GLUT's icon; the file is reported like any picture.
TEST_F(WindowManager, AMissingIconIsReportedAndTheClassIsSetAnyway) {
    const std::filesystem::path vorher = std::filesystem::current_path();
    const TempFolder ohneBilder("brettspiel-ohne-bilder");  // surely without Texturen/icon.tga
    std::filesystem::current_path(ohneBilder.path());
    testing::internal::CaptureStderr();
    kennzeichneFenster();
    const std::string fehler = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(vorher);
    EXPECT_EQ(fehler, "Bild Texturen/icon.tga nicht geladen: Datei fehlt\n");
    EXPECT_EQ(classOfCurrentWindow(), "brettspiel brettspiel");
}

}  // namespace
