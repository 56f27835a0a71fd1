/*
 * Checks how the inset opens and closes frame by frame, which lines the ranking consists of and
 * how its letters grow, and what GL state stroke text leaves behind. The tests work on the
 * program's own globals, such as the current result, the board state and the current game, so what
 * a test changes there has to be put back. Rankings come from games played to the wanted number of
 * placed players. Playing raises end-of-game signals, which are cleared before anything is
 * checked.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "grafik/grafik.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::Farbe;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;

// Players join in the order given and the first colour begins, so the list must not be empty.
std::unique_ptr<logic::Spiel> spielMit(const std::vector<Farbe>& farben) {
    auto game = std::make_unique<logic::Spiel>();
    for (Farbe f : farben) game->addSpieler(f);
    game->start(farben.front());
    return game;
}

// The rules engine raises these while a game is played out; the tests leave them clean.
void vergissSignale() {
    spielEnde = false;
    Board::make = NONE;
}

class InsetStage : public ::testing::Test {
protected:
    void SetUp() override {
        pipFrameCount = 0;
        pipCloseDelayCounter = 0;
        b.setGameState(none);
        diceObject.setThrowState(false);
    }
    void TearDown() override {
        // The global result is owned here. It is set to null after the delete so that no later
        // frame or delete meets a freed object.
        delete ergebnis;
        ergebnis = nullptr;
        SetUp();
        vergissSignale();
    }
    // Advances the inset frame by frame without drawing and records the stage reached after each
    // update.
    static std::vector<int> stufen(int frames) {
        std::vector<int> s;
        for (int i = 0; i < frames; ++i) {
            updateInsetStage();
            s.push_back(pipFrameCount);
        }
        return s;
    }
};

// Opening takes 15 frames and then holds. Closing takes three frames of waiting and 15 steps down,
// 18 in all; the nineteenth value shows that it stays at 0.
const std::vector<int> oeffnen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15};
const std::vector<int> schliessen = {15, 15, 15, 14, 13, 12, 11, 10, 9, 8,
                                     7,  6,  5,  4,  3,  2,  1,  0,  0};

TEST_F(InsetStage, OpensWhileAReasonHoldsThenWaitsThreeFramesAndCloses) {
    struct Grund {
        const char* name;
        std::function<void(bool)> setze;
    };
    auto game = spielMit({GRUEN, BLAU});
    const std::vector<Grund> gruende = {
        {"choice", [](bool an) { b.setGameState(an ? figurChoice : none); }},
        {"die rolls", [](bool an) { diceObject.setThrowState(an); }},
        {"roll again",
         [&game](bool an) {
             delete ergebnis;
             ergebnis = an ? game->ziehe(3, nullptr) : nullptr;  // all at home: roll again
             // A failed ASSERT leaves only this lambda, not the test around it.
             if (an) {
                 ASSERT_EQ(ergebnis->getErgebnis(), logic::NEUERVERSUCH);
             }
         }},
    };
    for (const Grund& g : gruende) {
        SCOPED_TRACE(g.name);
        // Each reason starts from a closed inset with no delay left over from the case before.
        SetUp();
        g.setze(true);
        EXPECT_EQ(stufen(17), oeffnen);
        g.setze(false);
        EXPECT_EQ(stufen(19), schliessen);
    }
}

TEST_F(InsetStage, ARollAgainResultHoldsTheInsetUntilALaterResultReplacesIt) {
    auto game = spielMit({GRUEN, BLAU});
    ergebnis = game->ziehe(3, nullptr);
    // Forty frames are enough to notice an inset that closes by itself: 15 to open, 3 to wait and
    // 15 to close make 33.
    stufen(40);
    EXPECT_EQ(pipFrameCount, pipFrameCountMax);
    delete ergebnis;
    ergebnis = game->ziehe(5, nullptr);
    stufen(40);
    EXPECT_EQ(pipFrameCount, pipFrameCountMax);
    delete ergebnis;
    ergebnis = game->ziehe(2, nullptr);  // third try: the turn passes
    ASSERT_EQ(ergebnis->getErgebnis(), logic::NICHTSMOEGLICH);
    EXPECT_EQ(stufen(19), schliessen);
}

// The depths cover title, underline, one line per placed player and the menu line, so z holds
// platziert + 3 values.
struct Rangliste {
    std::vector<Farbe> farben;
    int platziert;
    std::vector<float> z;
};

TEST(RankingList, LinesLieAtTheirDepthsWithRankAndColourName) {
    const char* namen[4] = {"Gruen", "Blau", "Orange", "Schwarz"};
    // The last placed player lies at -0.2 and each one before 0.2 lower. With two placed that
    // gives -0.4 and -0.2, the underline at -0.6 and the title at -0.7.
    const std::vector<Rangliste> faelle = {
        {{GRUEN, BLAU, ORANGE}, 1, {-0.5f, -0.4f, -0.2f, 0.6f}},
        {{GRUEN, SCHWARZ}, 2, {-0.7f, -0.6f, -0.4f, -0.2f, 0.6f}},
        {{GRUEN, BLAU, ORANGE, SCHWARZ}, 4, {-1.1f, -1.0f, -0.8f, -0.6f, -0.4f, -0.2f, 0.6f}},
    };
    for (const Rangliste& f : faelle) {
        auto game = spielMit(f.farben);
        ASSERT_TRUE(testsupport::playOut(*game, f.platziert));
        vergissSignale();
        ASSERT_EQ(game->getSiegerCount(), f.platziert);

        const std::vector<RanglistenZeile> zeilen = ranglistenZeilen(*game, 0.0012f);
        std::vector<std::string> texte = {"Rangliste", "---------"};
        for (int i = 0; i < f.platziert; ++i) {
            // The finishing order comes from the game played, so the expected names are looked up
            // by colour.
            texte.push_back(std::to_string(i + 1) + ". " + namen[game->getSiegerByID(i)]);
        }
        texte.push_back("M: Menue");
        ASSERT_EQ(zeilen.size(), texte.size());
        for (std::size_t i = 0; i < zeilen.size(); ++i) {
            EXPECT_EQ(zeilen[i].text, texte[i]);
            EXPECT_NEAR(zeilen[i].z, f.z[i], 1e-6);
            // The menu line keeps its own size, whatever size is passed in.
            EXPECT_FLOAT_EQ(zeilen[i].groesse, i + 1 == zeilen.size() ? 0.001f : 0.0012f);
        }
    }
}

// A player who asked for a hint is marked in the ranking; the others are not.
TEST(RankingList, APlayerWhoUsedHintsIsMarked) {
    auto game = spielMit({GRUEN, BLAU, SCHWARZ});
    ASSERT_TRUE(testsupport::playOut(*game, 3));
    vergissSignale();
    tippFarben[BLAU] = true;
    const std::vector<RanglistenZeile> zeilen = ranglistenZeilen(*game, 0.0012f);
    // The finished lines already carry the mark, so the global can be cleared before the checks.
    tippFarben.fill(false);
    const char* namen[4] = {"Gruen", "Blau", "Orange", "Schwarz"};
    for (int i = 0; i < 3; ++i) {
        const Farbe f = game->getSiegerByID(i);
        EXPECT_EQ(zeilen[2 + i].text, std::to_string(i + 1) + ". " + namen[f] +
                                          (f == BLAU ? " (mit Tipps)" : ""));
    }
}

TEST(RankingList, LettersGrowOverThirtyCallsOnlyOnce) {
    testsupport::ensureGlWindow();
    auto game = spielMit({ORANGE, SCHWARZ});
    ASSERT_TRUE(testsupport::playOut(*game, 2));
    vergissSignale();
    logic::Spiel* vorher = spiel;
    // The global only borrows this game and must be set back before the local owner destroys it.
    spiel = game.get();
    ASSERT_EQ(scale_o, 0.0f);
    // The thirtieth call reaches 0.0015, on average 0.00005 a call, so 29 must still fall short.
    for (int i = 0; i < 29; ++i) drawHighscores();
    EXPECT_LT(scale_o, 0.0015f);
    drawHighscores();
    EXPECT_NEAR(scale_o, 0.0015f, 1e-9);
    const float voll = scale_o;
    for (int i = 0; i < 10; ++i) drawHighscores();
    EXPECT_EQ(scale_o, voll);
    spiel = vorher;
}

TEST(StrokeText, WithoutAntialiasingLeavesBlendingAndLinesAsTheyWere) {
    testsupport::ensureGlWindow();
    char text[] = "Rangliste";
    // Blending on and a width of 3 differ from what the smoothed call below leaves, so a change by
    // either call shows.
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::schalte(grafik::Schalter::glatteLinien, false);
    glLineWidth(3.0f);
    output(0.0f, 0.0f, 0.001f, 0.0f, 0.0f, text);
    GLfloat breite = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &breite);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_EQ(breite, 3.0f);

    // A last argument above zero smooths the text and becomes the line width. Blending is off
    // afterwards although it was on before, and the width stays at 2.
    output(0.0f, 0.0f, 0.001f, 0.0f, 2.0f, text);
    glGetFloatv(GL_LINE_WIDTH, &breite);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_EQ(breite, 2.0f);
}

}  // namespace
