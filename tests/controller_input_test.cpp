/*
 * Calls the GLUT mouse and key callbacks directly with window pixels and checks what they change
 * in the program's globals: the players of spiel, the scene action in Board::make, helpMenu and
 * the corner message. No frames run between the calls, so a test that needs a flight to have ended
 * sets Board::make to NONE itself. Several tests are tables whose loops call SetUp again, so that
 * a row does not inherit the players of the row before. The window size is nothing more than the
 * globals width and height.
 */
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::Farbe;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;

// Reads a player's colour from the first piece, in player order, so a comparison with this list
// checks the order of joining as well as the colours.
std::vector<Farbe> farbenImSpiel() {
    std::vector<Farbe> farben;
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        farben.push_back(spiel->getFigurFromPlayer(p, 0)->getFarbe());
    }
    return farben;
}

// Each test starts in the menu of a fresh game at the given window size.
class InputTest : public ::testing::Test {
protected:
    // Runs before each test and again between the rows of several tables, so it has to be
    // repeatable: it deletes the game left by the previous run and puts a new one in its place.
    // ergebnis, spielEnde and Figuranimation::zeichnet are not reset here.
    void SetUp() override {
        testsupport::ensureGlWindow();
        delete spiel;
        spiel = new logic::Spiel();
        b.setGameState(mainMenu);
        Board::make = NONE;
        helpMenu = false;
        gespeicherterStand.reset();
        eckMeldung = {};
    }
    // The size has to go back here because SetUp does not set it, and a test that never calls
    // fenster counts on 600.
    void TearDown() override {
        width = height = 600;
        Board::make = NONE;
        helpMenu = false;
    }
    static void fenster(int seite) { width = height = seite; }
};

// One click in a fresh menu. The colours in vorher join beforehand through addSpieler, not by
// clicks, and nachher is the whole list after the click. make also tells whether the game has
// started: ROLLTOSIDE means yes, NONE and HELP mean no.
struct MenuKlick {
    int seite;
    int button, state;
    int x, y;
    std::vector<Farbe> vorher;
    std::vector<Farbe> nachher;
    boardaction make;
};

TEST_F(InputTest, MenuClicksHitTheLidFieldsStrictlyInsideTheirRectangles) {
    const int L = GLUT_LEFT_BUTTON, D = GLUT_DOWN;
    // Edges do not count as inside: GRUEN begins right of x 205 and lies between y 228 and 271.
    // The 300 px rows check the same edges at half scale. Measured from the centre and doubled, x
    // 102 is 96 left of the middle and misses the edge at 95, while x 103 is 94 left of it and
    // hits.
    const std::vector<MenuKlick> faelle = {
        {600, L, D, 227, 250, {}, {GRUEN}, NONE},
        {600, L, D, 205, 250, {}, {}, NONE},  // on the left edge of GRUEN
        {600, L, D, 206, 250, {}, {GRUEN}, NONE},
        {600, L, D, 227, 228, {}, {}, NONE},  // top edge
        {600, L, D, 227, 229, {}, {GRUEN}, NONE},
        {600, L, D, 227, 271, {}, {}, NONE},  // bottom edge
        {600, L, D, 299, 250, {}, {BLAU}, NONE},
        {600, L, D, 300, 250, {}, {}, NONE},  // right edge of BLAU, left of ORANGE
        {600, L, D, 329, 250, {}, {ORANGE}, NONE},
        {600, L, D, 378, 250, {}, {SCHWARZ}, NONE},
        {600, L, D, 227, 250, {GRUEN, ORANGE}, {ORANGE}, NONE},  // a second click removes
        {600, L, D, 390, 348, {GRUEN, BLAU}, {GRUEN, BLAU}, ROLLTOSIDE},
        {600, L, D, 390, 348, {GRUEN}, {GRUEN}, NONE},  // one player cannot start
        {600, L, D, 422, 31, {}, {}, HELP},
        {600, GLUT_RIGHT_BUTTON, D, 227, 250, {}, {GRUEN}, NONE},  // joins as the computer's
        {600, GLUT_MIDDLE_BUTTON, D, 227, 250, {}, {}, NONE},
        {600, L, GLUT_UP, 227, 250, {}, {}, NONE},
        {300, L, D, 113, 125, {}, {GRUEN}, NONE},
        {300, L, D, 102, 125, {}, {}, NONE},
        {300, L, D, 103, 125, {}, {GRUEN}, NONE},
        {300, L, D, 150, 125, {}, {}, NONE},
        {300, L, D, 149, 125, {}, {BLAU}, NONE},
        {300, L, D, 170, 125, {}, {ORANGE}, NONE},
        {300, L, D, 195, 174, {BLAU, SCHWARZ}, {BLAU, SCHWARZ}, ROLLTOSIDE},
        {300, L, D, 211, 15, {}, {}, HELP},
    };
    for (const MenuKlick& f : faelle) {
        SetUp();
        fenster(f.seite);
        for (Farbe farbe : f.vorher) spiel->addSpieler(farbe);
        mouse(f.button, f.state, f.x, f.y);
        SCOPED_TRACE(testing::Message() << f.seite << " px: (" << f.x << ", " << f.y << ")");
        EXPECT_EQ(farbenImSpiel(), f.nachher);
        EXPECT_EQ(Board::make, f.make);
        EXPECT_EQ(spiel->istGestartet(), f.make == ROLLTOSIDE);
        if (f.make == ROLLTOSIDE) {
            EXPECT_EQ(b.getGameState(), none);
            // The colour that joined first has the first turn, so {BLAU, SCHWARZ} begins with
            // BLAU. front() is defined here because the rows that start a game have two colours in
            // vorher.
            EXPECT_EQ(spiel->getAktiveFarbe(), f.vorher.front());
        }
    }
}

// Raises the flags by hand, since SetUp does not touch them, and then starts with a real click on
// Start. Both flags must be down and no result of a roll may be left once the new game runs.
TEST_F(InputTest, StartingClearsWhatTheLastGameLeftBehind) {
    spiel->addSpieler(GRUEN);
    spiel->addSpieler(SCHWARZ);
    Figuranimation::zeichnet = true;  // left over by an earlier game
    spielEnde = true;
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 390, 348);
    EXPECT_FALSE(Figuranimation::zeichnet);
    EXPECT_FALSE(spielEnde);
    EXPECT_EQ(ergebnis, nullptr);
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);
}

struct Pick {
    int seite, x, y;
    float gx, gy;
};

TEST_F(InputTest, InsetPixelsMapToBoardGridPoints) {
    // At 600 px neighbouring grid points lie 41 pixels apart, so 233 is 0 and 274 is 1. A pixel
    // belongs to the nearest point: 253 is 20 away and stays 0, 254 is 21 away and becomes 1.
    // Nothing is clamped at 5: pixel 0 is 233 / 41 = 5.7 steps before the origin and gives -6.
    const std::vector<Pick> faelle = {
        {600, 233, 233, 0, 0}, {600, 274, 233, 1, 0},  {600, 253, 253, 0, 0}, {600, 254, 233, 1, 0},
        {600, 213, 233, 0, 0}, {600, 212, 233, -1, 0}, {600, 233, 28, 0, -5}, {600, 438, 438, 5, 5},
        {600, 0, 0, -6, -6},   {300, 117, 117, 0, 0},  {300, 127, 117, 0, 0}, {300, 128, 117, 1, 0},
        {300, 117, 14, 0, -5}, {300, 96, 138, -1, 1},
    };
    // No SetUp is needed between these rows, because the mapping changes no game. The grid points
    // are whole numbers held in floats, so they can be compared exactly.
    for (const Pick& f : faelle) {
        fenster(f.seite);
        const gamefigur::coord c = insetGridPunkt(f.x, f.y);
        EXPECT_EQ(c.x, f.gx) << f.seite << " px: (" << f.x << ", " << f.y << ")";
        EXPECT_EQ(c.y, f.gy) << f.seite << " px: (" << f.x << ", " << f.y << ")";
    }
}

// A window kept from being square by the window manager: the lid and the inset are drawn
// into its largest centred square, and clicks land on what that square shows.
TEST_F(InputTest, ClicksInANonSquareWindowHitWhatItsCentredSquareShows) {
    struct Klick {
        int w, h, x, y;
        std::vector<Farbe> nachher;
    };
    // A pixel is the square window's pixel, scaled by the shorter side / 600 and shifted by half
    // the difference of the sides. For GRUEN at 227 in 1280 x 1005 that is 227 * 1.675 + 137 =
    // 517.
    const std::vector<Klick> menue = {
        {800, 600, 327, 250, {GRUEN}},   // the square starts at x 100
        {800, 600, 227, 250, {}},        // where GRUEN lies in a square window
        {800, 600, 50, 250, {}},         // on the black bar
        {600, 900, 227, 400, {GRUEN}},   // the square starts at y 150
        {600, 900, 227, 250, {}},
        {1280, 1005, 517, 417, {GRUEN}}, // maximised: scaled by 1005 / 600, from x 137
        {1280, 1005, 378, 250, {}},
        {1280, 1005, 793, 417, {SCHWARZ}},
    };
    for (const Klick& k : menue) {
        SetUp();
        width = k.w;
        height = k.h;
        mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, k.x, k.y);
        EXPECT_EQ(farbenImSpiel(), k.nachher)
            << k.w << "x" << k.h << " px: (" << k.x << ", " << k.y << ")";
    }

    // The inset follows the same shift. In 800 x 600 the origin moves from x 233 to 333, so x 233
    // is now 100 / 41 = 2.4 steps left of it and gives -2. In 600 x 900 y 233 is 150 pixels above
    // the origin, which gives -4.
    const struct {
        int w, h, x, y;
        float gx, gy;
    } inset[] = {
        {800, 600, 333, 233, 0, 0},  {800, 600, 233, 233, -2, 0},  {800, 600, 538, 438, 5, 5},
        {600, 900, 233, 383, 0, 0},  {600, 900, 233, 233, 0, -4},  {1280, 1005, 527, 390, 0, 0},
        {1280, 1005, 596, 459, 1, 1},
    };
    for (const auto& f : inset) {
        width = f.w;
        height = f.h;
        const gamefigur::coord c = insetGridPunkt(f.x, f.y);
        EXPECT_EQ(c.x, f.gx) << f.w << "x" << f.h << " px: (" << f.x << ", " << f.y << ")";
        EXPECT_EQ(c.y, f.gy) << f.w << "x" << f.h << " px: (" << f.x << ", " << f.y << ")";
    }
}

// A key pressed while the action vorher runs, and the action expected after it. neuesSpiel says
// that the chosen colours are gone.
struct Taste {
    unsigned char key;
    boardaction vorher;
    boardaction nachher;
    bool neuesSpiel;
};

TEST_F(InputTest, KeysInTheMenuActOnlyWithoutASceneActionInEitherCase) {
    const std::vector<Taste> faelle = {
        {'m', NONE, MENUE, true},           {'M', NONE, MENUE, true},
        {'h', NONE, HELP, false},           {'H', NONE, HELP, false},
        {'#', NONE, ROUNDNROUND, false},    {'b', NONE, NONE, false},  // board folded
        {'B', NONE, NONE, false},           {'M', HELP, HELP, false},
        {'6', NONE, NONE, false},           {' ', NONE, NONE, false},
        {'m', ZOOMTOBOX, ZOOMTOBOX, false}, {'h', MENUE, MENUE, false},
        {'#', HELP, HELP, false},           {'x', NONE, NONE, false},
    };
    for (const Taste& f : faelle) {
        SetUp();
        // ORANGE is the marker for the game's fate: a key that makes a new game leaves no player,
        // and the other keys must leave this one.
        spiel->addSpieler(ORANGE);
        Board::make = f.vorher;
        const float xangVorher = xang;
        keyboard(f.key, 0, 0);
        SCOPED_TRACE(testing::Message() << "key " << f.key);
        EXPECT_EQ(Board::make, f.nachher);
        EXPECT_EQ(spiel->getPlayerCount(), f.neuesSpiel ? 0 : 1);
        // The flag goes up only when h really starts the flight to the sheet. It stays down for h
        // during MENUE, and in the rows where HELP was merely set by hand.
        EXPECT_EQ(helpMenu, (f.key == 'h' || f.key == 'H') && f.nachher == HELP);
        // Neither 6 nor space may throw the die while the lid is shown.
        EXPECT_FALSE(diceObject.getThrowState());
        EXPECT_EQ(xang, xangVorher);
    }
}

// In the help view a key only leaves it; keys pressed on the flight there are dropped.
TEST_F(InputTest, InTheHelpViewAKeyOnlyLeavesItBackToTheLid) {
    // The list holds keys that do something of their own on the lid, such as m and #, to show that
    // none of them does it here.
    for (unsigned char key : {'x', ' ', 'm', '6', 'h', '#'}) {
        SetUp();
        spiel->addSpieler(ORANGE);
        keyboard('h', 0, 0);
        ASSERT_TRUE(helpMenu);
        keyboard(key, 0, 0);  // still flying to the sheet
        EXPECT_TRUE(helpMenu);
        EXPECT_EQ(Board::make, HELP);
        Board::make = NONE;  // arrived
        // No click reaches the lid that the sheet hides.
        mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 227, 250);
        keyboard(key, 0, 0);
        SCOPED_TRACE(testing::Message() << "key " << key);
        EXPECT_FALSE(helpMenu);
        EXPECT_EQ(Board::make, MENUE);
        // This also checks the click above, which would have added GRUEN, and the key m, which on
        // the lid would have emptied the list.
        EXPECT_EQ(farbenImSpiel(), std::vector<Farbe>{ORANGE});  // the colours chosen stay
    }
}

// Start over a save asks once; fewer than two colours say why in the corner.
TEST_F(InputTest, StartOverASaveAsksOnceAndWithOneColourSaysWhy) {
    const struct {
        int x, y;
    } start{390, 348};
    spiel->addSpieler(GRUEN);
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, start.x, start.y);
    EXPECT_FALSE(spiel->istGestartet());
    EXPECT_EQ(eckMeldung.text, "Start: erst zwei Farben anklicken");

    spiel->addSpieler(BLAU);
    // An empty Stand is enough, because the question depends on whether a save is present and not
    // on what it holds.
    gespeicherterStand = spielstand::Stand{};
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, start.x, start.y);
    EXPECT_FALSE(spiel->istGestartet());
    EXPECT_TRUE(startWartetAufZweitenKlick());
    std::vector<std::string> texte;
    for (const Hinweis& h : hinweisZeilen()) texte.push_back(h.text);
    // The message from the first click is still listed, ahead of the two lines of the question.
    EXPECT_EQ(texte, (std::vector<std::string>{"Start: erst zwei Farben anklicken",
                                               "Start ersetzt das gespeicherte Spiel:",
                                               "nochmal klicken"}));
    // Another click takes the question back; Start asks again.
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_FALSE(startWartetAufZweitenKlick());
    // The earlier question no longer counts, so this click only asks and the next one starts the
    // game.
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, start.x, start.y);
    EXPECT_FALSE(spiel->istGestartet());
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, start.x, start.y);
    EXPECT_TRUE(spiel->istGestartet());
    EXPECT_FALSE(startWartetAufZweitenKlick());
}

TEST(InputExit, EscapeEndsTheProgramWithStatusZero) {
    // The threadsafe style runs the test again in a new process instead of continuing in a forked
    // copy, so the child sets up its own window and game before the key ends it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::ensureGlWindow();
    delete spiel;
    spiel = new logic::Spiel();
    Board::make = ROLLTOSIDE;  // also during a scene action
    EXPECT_EXIT(keyboard(27, 0, 0), testing::ExitedWithCode(0), "");
}

}  // namespace
