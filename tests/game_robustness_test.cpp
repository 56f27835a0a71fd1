#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// How the random-input test reports its fingerprint, for a replay to compare.
constexpr const char* fingerabdruckZeile = "fingerprint of the random input: ";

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

// A fresh game in the menu that can be played: a game taken up there asks for its choice.
void pruefeSpielbar() {
    ASSERT_TRUE(untilMenu());
    EXPECT_EQ(spiel->getPlayerCount(), 0);
    EXPECT_FALSE(Figuranimation::zeichnet);
    EXPECT_FALSE(spielEnde);
    ASSERT_TRUE(startGameWithAChoice());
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
        kleinesFenster();  // these tests read states, never pixels
        ASSERT_TRUE(backToMenu());
    }
    void TearDown() override { reshape(600, 600); }
};

struct Moment {
    const char* name;
    std::function<void()> hinfuehren;
};

TEST_F(Robustness, LeavingWithMInTheMiddleOfATurnGivesAPlayableNextGame) {
    const std::vector<Moment> momente = {
        {"choice pending",
         [] {
             ASSERT_TRUE(backToMenu());
             ASSERT_TRUE(startGameWithAChoice());
             ASSERT_TRUE(roll(6));
             ASSERT_TRUE(untilInsetOpen());
         }},
        {"move shown",
         [] {
             ASSERT_TRUE(backToMenu());
             ASSERT_TRUE(startGameWithAChoice());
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
    ASSERT_TRUE(startGameWithAChoice());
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

// What a frame shows of the game, folded into one number: the scene's states, the die,
// the camera and every piece's field.
class Fingerabdruck {
public:
    void frame() {
        mische(b.getGameState());
        mische(b.getAngleBoardState());
        mische(diceObject.getThrowState());
        mische(letzteWuerfelAugen);
        for (float f : {xview, yview, zview, xat, yat, zat}) mische(std::hash<float>{}(f));
        mische(spiel->getPlayerCount());
        for (int s = 0; s < spiel->getPlayerCount(); ++s) {
            for (int i = 0; i < 4; ++i)
                mische(spiel->getFigurFromPlayer(s, i)->getRelativePosition());
        }
    }
    std::uint64_t wert() const { return h; }

private:
    void mische(std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }  // FNV-1a, word by word
    std::uint64_t h = 14695981039346656037ull;
};

// Keys and clicks at random moments, one frame after each, from a fixed seed of the input.
struct Zufallslauf {
    bool brettOffen = false, wahlOffen = false, menueWieder = false;
    int frames = 0;
    int wuerfe = 0;  // frames in which the die started a throw
    Fingerabdruck abdruck;
    bool allesErreicht() const { return brettOffen && wahlOffen && menueWieder; }
};
// Plays frames as long as weiter says so.
Zufallslauf spieleZufallsEingabe(const std::function<bool(const Zufallslauf&)>& weiter) {
    // Upper case acts as lower case. Rolls come thrice as often as other keys: a key in the
    // help view only leaves it, and the flight back to the board drops the keys after it.
    const std::string tasten = "mhb#   123456666wsadgtrzWDZxq0";
    std::mt19937 zufall(20261218);
    auto wahl = [&zufall](int n) { return std::uniform_int_distribution<int>(0, n - 1)(zufall); };
    Zufallslauf lauf;
    // It begins with a choice open: from a fresh game the input rarely gets that far.
    EXPECT_TRUE(startGameWithAChoice() && roll(6));
    for (; weiter(lauf); ++lauf.frames) {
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
        const bool rollteSchon = diceObject.getThrowState();
        // The input plays new games: one click on "Weiterspielen" would bring the board out
        // again after every m. Continuing a saved game has tests of its own.
        gespeicherterStand.reset();
        display();
        lauf.abdruck.frame();
        lauf.wuerfe += !rollteSchon && diceObject.getThrowState();
        lauf.brettOffen |= b.getAngleBoardState() == 2;
        lauf.wahlOffen |= b.getGameState() == figurChoice;
        lauf.menueWieder |= lauf.brettOffen && inMenu();
    }
    return lauf;
}

// Thousands of frames of random input, then a scripted game. The input runs on past its
// first 4000 frames until it has opened the board, offered a choice and come back to the
// menu, so that a change of the game's reactions does not leave those moments untried.
TEST_F(Robustness, RandomInputLeavesTheProgramPlayable) {
    Ausgabe ausgabe;
    const Zufallslauf lauf = spieleZufallsEingabe([](const Zufallslauf& l) {
        return l.frames < 4000 || (!l.allesErreicht() && l.frames < 12000);
    });
    EXPECT_TRUE(lauf.allesErreicht())
        << "the input reached too little: board open " << lauf.brettOffen << ", choice "
        << lauf.wahlOffen << ", menu again " << lauf.menueWieder << ", throws " << lauf.wuerfe
        << " in " << lauf.frames << " frames";
    ASSERT_TRUE(backToMenu());
    pruefeSpielbar();
    ASSERT_TRUE(choose(ergebnis->auswahlMoeglichkeiten->front()));
    EXPECT_TRUE(untilReadyToRoll());
    EXPECT_TRUE(backToMenu());
    EXPECT_EQ(ausgabe.beenden(), "");
}

// One replay of the random input, as a process of its own runs it (see below): it prints the
// fingerprint of its frames. Shorter than the test above, long enough for several throws.
TEST_F(Robustness, DISABLED_RandomInputPrintsItsFingerprint) {
    Ausgabe ausgabe;
    const Zufallslauf lauf =
        spieleZufallsEingabe([](const Zufallslauf& l) { return l.frames < 3000; });
    ausgabe.beenden();
    ASSERT_GE(lauf.wuerfe, 3) << "too few throws for the fingerprint to show the die";
    std::printf("%s%016llx\n", fingerabdruckZeile,
                static_cast<unsigned long long>(lauf.abdruck.wert()));
}

// Runs the fingerprint test in a fresh process of this program and returns the fingerprint
// it printed, or "" if it printed none or failed.
std::string fingerabdruckEinesLaufs() {
    const std::string programm = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string befehl =
        "'" + programm +
        "' --gtest_also_run_disabled_tests"
        " --gtest_filter=Robustness.DISABLED_RandomInputPrintsItsFingerprint 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> lauf(popen(befehl.c_str(), "r"), pclose);
    if (!lauf) return "";
    std::string gefunden;
    char zeile[512];
    while (std::fgets(zeile, sizeof zeile, lauf.get())) {
        const std::string z = zeile;
        if (z.rfind(fingerabdruckZeile, 0) == 0)
            gefunden = z.substr(std::strlen(fingerabdruckZeile), 16);
    }
    const int status = pclose(lauf.release());
    return status == 0 ? gefunden : "";
}

// The same input plays the same game: two runs, each a process of its own, see the same frames.
TEST(Replay, TheRandomInputPlaysTheSameGameTwice) {
    const std::string erster = fingerabdruckEinesLaufs();
    ASSERT_NE(erster, "") << "the first run failed or printed no fingerprint";
    EXPECT_EQ(fingerabdruckEinesLaufs(), erster);
}

}  // namespace
