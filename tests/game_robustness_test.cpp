#include <GL/glut.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/shell.h"
#include "tests/support/game_driver.h"

namespace {

using logic::BLAU;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;
using namespace testsupport;

// Catches everything the program prints while a test runs.
class Ausgabe {
public:
    Ausgabe() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~Ausgabe() {
        if (aktiv) std::cout << beenden();  // an assertion left early: show what was caught
    }
    std::string beenden() {
        aktiv = false;
        std::cout.flush();
        const std::string aus = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        return aus + err;
    }

private:
    bool aktiv = true;
};

// A fresh game in the menu that can be played: the first roll of six offers the home pieces.
void pruefeSpielbar() {
    ASSERT_TRUE(untilMenu());
    EXPECT_EQ(spiel->getPlayerCount(), 0);
    EXPECT_FALSE(Figuranimation::zeichnet);
    EXPECT_FALSE(spielEnde);
    ASSERT_TRUE(startGame({GRUEN, ORANGE}));
    ASSERT_TRUE(roll(6));
    EXPECT_EQ(ergebnis->getErgebnis(), logic::ZUGFRAGE);
    EXPECT_EQ(b.getGameState(), figurChoice);
}

// A game of the two colours played by the rules alone until its ranking is complete.
logic::Spiel* beendetesSpiel() {
    auto* game = new logic::Spiel();
    game->addSpieler(GRUEN);
    game->addSpieler(BLAU);
    game->start(GRUEN);
    EXPECT_TRUE(playOut(*game, 2));
    Board::make = NONE;  // what the rules engine raised on the way
    spielEnde = false;
    return game;
}

class Robustness : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        ASSERT_TRUE(backToMenu());
    }
};

struct Moment {
    const char* name;
    std::function<void()> hinfuehren;
};

TEST_F(Robustness, LeavingWithMInTheMiddleOfATurnGivesAPlayableNextGame) {
    const std::vector<Moment> momente = {
        {"choice pending",
         [] {
             ASSERT_TRUE(roll(6));
             ASSERT_TRUE(untilInsetOpen());
         }},
        {"move shown",
         [] {
             ASSERT_TRUE(roll(6));
             ASSERT_TRUE(choose(ergebnis->auswahlMoeglichkeiten->front()));
             frames(25);
             ASSERT_TRUE(Figuranimation::zeichnet);
         }},
        {"roll again holds the inset",
         [] {
             ASSERT_TRUE(roll(3));
             ASSERT_EQ(ergebnis->getErgebnis(), logic::NEUERVERSUCH);
         }},
        {"die tumbling",
         [] {
             press('6');
             frames(10);
         }},
        {"end countdown",
         [] {
             // The running game reaches its end: the rules engine raises spielEnde.
             logic::Spiel* fertig = beendetesSpiel();
             delete spiel;
             spiel = fertig;
             spielEnde = true;
             frames(5);
         }},
    };
    for (const Moment& m : momente) {
        SCOPED_TRACE(m.name);
        Ausgabe ausgabe;
        ASSERT_TRUE(startGame({BLAU, SCHWARZ}));
        m.hinfuehren();
        ASSERT_EQ(Board::make, NONE);
        press('m');
        EXPECT_EQ(ergebnis, nullptr);
        EXPECT_FALSE(Figuranimation::zeichnet);
        pruefeSpielbar();
        ASSERT_TRUE(backToMenu());
        EXPECT_EQ(ausgabe.beenden(), "");
    }
}

TEST_F(Robustness, AKeyInTheFrameBeforeTheResolutionStartsNoSecondThrow) {
    ASSERT_TRUE(startGame({GRUEN, BLAU}));
    press('6');
    ASSERT_TRUE(framesUntil([] { return wuerfelWuerfelt && !diceObject.getThrowState(); }, 300));
    press('3');
    display();
    ASSERT_NE(ergebnis, nullptr);
    EXPECT_EQ(ergebnis->getErgebnis(), logic::ZUGFRAGE);  // the six, not the three
    for (int i = 0; i < 100; ++i) {
        display();
        ASSERT_FALSE(diceObject.getThrowState()) << "frame " << i;
    }
    EXPECT_EQ(b.getGameState(), figurChoice);
}

TEST_F(Robustness, KeysWhileThePiecesShrinkStillEndInTheMenu) {
    const std::vector<std::string> folgen = {"#", "h", "b", "m", "#hb", "bh#m", "hh##bbmm"};
    for (const std::string& folge : folgen) {
        SCOPED_TRACE(folge);
        Ausgabe ausgabe;
        ASSERT_TRUE(startGame({ORANGE, SCHWARZ}));
        press('m');
        ASSERT_TRUE(Figuranimation::shrink);
        for (char key : folge) {
            frames(2);
            press(static_cast<unsigned char>(key));
        }
        pruefeSpielbar();
        ASSERT_TRUE(backToMenu());
        EXPECT_EQ(ausgabe.beenden(), "");
    }
}

TEST_F(Robustness, NoRollStartsOnceTheRankingIsComplete) {
    ASSERT_TRUE(startGame({GRUEN, BLAU}));
    logic::Spiel* laufend = spiel;
    std::unique_ptr<logic::Spiel> beendet(beendetesSpiel());
    spiel = beendet.get();
    for (unsigned char key : {'6', ' '}) {
        press(key);
        display();
        EXPECT_FALSE(diceObject.getThrowState()) << key;
    }
    spiel = laufend;
    EXPECT_EQ(b.getGameState(), none);
    ASSERT_TRUE(roll(6));  // the running game still rolls
}

// Thousands of frames of keys and clicks at random moments, then a scripted game.
TEST_F(Robustness, RandomInputLeavesTheProgramPlayable) {
    const std::string tasten = "mhb# 123456wsadgtrzMHBxq0";
    std::mt19937 zufall(20261218);
    auto wahl = [&zufall](int n) { return std::uniform_int_distribution<int>(0, n - 1)(zufall); };
    Ausgabe ausgabe;
    bool brettOffen = false, wahlOffen = false, menueWieder = false;
    for (int frame = 0; frame < 4000; ++frame) {
        if (wahl(4) == 0) press(static_cast<unsigned char>(tasten[wahl(tasten.size())]));
        if (wahl(3) == 0) {
            Pixel p{wahl(width), wahl(height)};
            const int ziel = wahl(4);
            if (ziel == 0) p = menuFieldPixel(wahl(6));
            if (ziel == 1)
                p = gridPixel({static_cast<float>(wahl(11) - 5), static_cast<float>(wahl(11) - 5)});
            const int button = wahl(6) == 0 ? GLUT_RIGHT_BUTTON : GLUT_LEFT_BUTTON;
            mouse(button, wahl(5) == 0 ? GLUT_UP : GLUT_DOWN, p.x, p.y);
        }
        display();
        brettOffen |= b.getAngleBoardState() == 2;
        wahlOffen |= b.getGameState() == figurChoice;
        menueWieder |= brettOffen && inMenu();
    }
    EXPECT_TRUE(brettOffen && wahlOffen && menueWieder) << "the input reached too little";
    ASSERT_TRUE(backToMenu());
    pruefeSpielbar();
    ASSERT_TRUE(choose(ergebnis->auswahlMoeglichkeiten->front()));
    EXPECT_TRUE(untilReadyToRoll());
    EXPECT_TRUE(backToMenu());
    EXPECT_EQ(ausgabe.beenden(), "");
}

}  // namespace
