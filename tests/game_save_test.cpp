#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell.h"
#include "app/spielstand.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::GRUEN;
using logic::SCHWARZ;
using namespace testsupport;
namespace fs = std::filesystem;

const float farbWinkel[4] = {55.0f, 145.0f, 235.0f, 325.0f};

fs::path saveFile() {
    return spielstand::pfad();
}

// What main does at start-up with whatever an earlier run left.
void startUpWith(const std::string& text) {
    fs::create_directories(saveFile().parent_path());
    std::ofstream(saveFile(), std::ios::binary) << text;
    gespeicherterStand = spielstand::lade();
}

std::optional<spielstand::Stand> onDisk() {
    std::ifstream in(saveFile(), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return spielstand::ausJson(text);
}

// The save holds exactly the game the rules engine has now.
::testing::AssertionResult savedIsCurrent() {
    const auto saved = onDisk();
    if (!saved) return ::testing::AssertionFailure() << "no save";
    if (!(saved->spiel == spiel->getSpielStand()))
        return ::testing::AssertionFailure() << "the save is not the running game";
    for (int f = 0; f < 4; ++f)
        if (saved->computerFarben[f] && saved->computerStufen[f] != computerStufen[f])
            return ::testing::AssertionFailure() << "the save has another level for " << f;
    return ::testing::AssertionSuccess();
}

// The lid as the menu view shows it, at the left end of the field "Weiterspielen".
bool lidShowsContinue() {
    display();
    const Pixel p = menuFieldPixel(weiterspielenFlaeche);
    const Rgb c = readPixel(p.x - 90, p.y);
    return c.r > 200 && c.g > 150 && c.b < 130;  // the field's gold, not the lid's red
}

bool clickContinue() {
    const Pixel p = menuFieldPixel(weiterspielenFlaeche);
    clickPixel(p.x, p.y);
    return spiel->istGestartet();
}

// Three players; BLAU has finished and is played by the computer at its weakest. GRUEN's last piece
// stands on 30: sixes carry it to 36 and 42, a third one is useless, and a two brings it home.
spielstand::Stand nearTheEnd() {
    spielstand::Stand stand;
    stand.spiel.spieler = {logic::SpielerStand{GRUEN, {45, 30, 46, 47}, {0, 1, 2, 3}},
                           logic::SpielerStand{BLAU, {44, 45, 46, 47}, {3, 2, 1, 0}},
                           logic::SpielerStand{SCHWARZ, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    stand.spiel.sieger = {BLAU};
    stand.computerFarben = {false, true, false, false};
    stand.computerStufen[BLAU] = computer::Stufe::leicht;
    return stand;
}

class SaveGame : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        reshape(600, 600);
        ASSERT_TRUE(backToMenu());  // the camera at the lid
        fs::remove(saveFile());
        gespeicherterStand.reset();
    }
    void TearDown() override {
        computerFarben = {false, false, false, false};
        computerStufen.fill(computer::Stufe::stark);
    }
};

bool rangListeOffen() {
    return spiel->getSiegerCount() < spiel->getPlayerCount();
}

// Rolls and picks the first candidate where it asks; checks the save with a choice pending
// and while the move is still being shown, as long as the ranking is open.
void rollAndMove(int augen) {
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(augen));
    if (rangListeOffen()) {
        EXPECT_TRUE(savedIsCurrent());
    }
    if (b.getGameState() != figurChoice) return;
    ASSERT_TRUE(choose(ergebnis->auswahlMoeglichkeiten->front()));
    EXPECT_TRUE(Figuranimation::zeichnet);
    if (rangListeOffen()) {
        EXPECT_TRUE(savedIsCurrent());
    }
}

TEST_F(SaveGame, FromTheLidThroughWeiterspielenToTheRanking) {
    EXPECT_FALSE(lidShowsContinue());
    startUpWith(spielstand::alsJson(nearTheEnd()));
    ASSERT_TRUE(gespeicherterStand.has_value());
    EXPECT_TRUE(lidShowsContinue());

    ASSERT_TRUE(clickContinue());
    EXPECT_EQ(spiel->getSpielStand(), nearTheEnd().spiel);
    EXPECT_EQ(computerFarben, nearTheEnd().computerFarben);
    EXPECT_EQ(computerStufen[BLAU], computer::Stufe::leicht);
    EXPECT_EQ(Board::make, ROLLTOSIDE);
    ASSERT_TRUE(untilReadyToRoll());
    EXPECT_NEAR(yang, farbWinkel[GRUEN], 0.1);  // the camera has flown to the active player
    EXPECT_FALSE(Figuranimation::grow);

    for (int augen : {6, 6}) rollAndMove(augen);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(logic::Spiel(onDisk()->spiel).getFigurFromPlayer(0, 1)->getRelativePosition(), 42);
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(6));  // nothing can move: GRUEN rolls again
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);
    rollAndMove(2);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_EQ(spiel->getSiegerCount(), 3);
    EXPECT_FALSE(fs::exists(saveFile()));  // a game that is over leaves no save
    EXPECT_FALSE(gespeicherterStand.has_value());
    ASSERT_TRUE(framesUntil([] { return Board::make == END; }, 2000));
    ASSERT_TRUE(
        framesUntil([] { return Board::make == NONE && b.getAngleBoardState() == 1; }, 2000));
    EXPECT_EQ(spiel->getSiegerByID(1), GRUEN);
    EXPECT_EQ(spiel->getSiegerByID(2), SCHWARZ);
    press('m');
    ASSERT_TRUE(untilMenu());
    EXPECT_FALSE(lidShowsContinue());
}

// A new game replaces the save; m in the middle of a move keeps the state after it, and
// the lid offers it at once.
TEST_F(SaveGame, MKeepsTheGameAndTheLidOffersItAgain) {
    startUpWith(spielstand::alsJson(nearTheEnd()));
    ASSERT_TRUE(startGame({GRUEN, SCHWARZ}));
    EXPECT_TRUE(savedIsCurrent());
    EXPECT_EQ(onDisk()->spiel.spieler.size(), 2u);

    ASSERT_TRUE(roll(6));  // all at home: one of them comes out at once
    ASSERT_NE(b.getGameState(), figurChoice);
    frames(5);
    ASSERT_TRUE(Figuranimation::zeichnet);  // the piece is still walking out
    const logic::SpielStand nachZug = spiel->getSpielStand();
    EXPECT_TRUE(savedIsCurrent());
    press('m');
    ASSERT_TRUE(untilMenu());
    EXPECT_TRUE(lidShowsContinue());

    ASSERT_TRUE(clickContinue());
    EXPECT_EQ(spiel->getSpielStand(), nachZug);
    ASSERT_TRUE(untilReadyToRoll());
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);  // the six lets GRUEN roll again
    rollAndMove(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(spiel->getFigurFromPlayer(0, 0)->getRelativePosition(), 7);
    ASSERT_TRUE(backToMenu());
}

TEST_F(SaveGame, ABrokenSaveIsNotOfferedAndANewGameIsSaved) {
    testing::internal::CaptureStderr();
    startUpWith("{\"version\": 1, \"spieler\": [");
    const std::string meldung = testing::internal::GetCapturedStderr();
    EXPECT_NE(meldung.find("unvollstaendig"), std::string::npos) << meldung;
    EXPECT_FALSE(gespeicherterStand.has_value());
    EXPECT_TRUE(fs::exists(saveFile().parent_path() / "spielstand.defekt.json"));
    EXPECT_FALSE(lidShowsContinue());
    clickContinue();
    EXPECT_FALSE(spiel->istGestartet());

    ASSERT_TRUE(startGame({BLAU, SCHWARZ}));
    EXPECT_TRUE(savedIsCurrent());
    ASSERT_TRUE(backToMenu());
}

// The lid's note that another copy owns the save, at its left end, where the field
// "Weiterspielen" does not reach.
bool lidShowsOwnedElsewhere() {
    display();
    const Pixel p = menuFieldPixel(weiterspielenFlaeche);
    const Rgb c = readPixel(p.x - 130, p.y);
    return c.r > 200 && c.g > 150 && c.b < 130;
}

// While it lives, another running copy owns this process's save: this one is a guest.
struct AndereKopie {
    AndereKopie() {
        const std::string eigener = getenv("XDG_STATE_HOME");
        // Let go of this process's own lock by taking a folder of no interest...
        std::string woanders = (fs::temp_directory_path() / "brettspiel-woanders-XXXXXX").string();
        if (mkdtemp(woanders.data()) == nullptr) std::abort();
        anderswo = woanders;
        setenv("XDG_STATE_HOME", woanders.c_str(), 1);
        spielstand::uebernimm();
        // ...so that the other copy can take it, and come back to find it taken.
        setenv("XDG_STATE_HOME", eigener.c_str(), 1);
        sperre = open((saveFile().parent_path() / "spielstand.lock").c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(flock(sperre, LOCK_EX | LOCK_NB), 0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(spielstand::uebernimm());
        meldung = testing::internal::GetCapturedStderr();
    }
    ~AndereKopie() {
        close(sperre);
        spielstand::uebernimm();  // this process owns its save again
        fs::remove_all(anderswo);
    }
    int sperre = -1;
    fs::path anderswo;
    std::string meldung;
};

// The save passes to another copy while this one plays a game near its end (as a copy
// started second plays a game of its own): the lid says so instead of offering a game,
// and the game plays to its ranking without writing or removing the save.
TEST_F(SaveGame, AGuestPlaysToTheEndAndLeavesTheOwnersSaveAlone) {
    startUpWith(spielstand::alsJson(nearTheEnd()));
    ASSERT_TRUE(clickContinue());
    AndereKopie andere;
    EXPECT_EQ(andere.meldung,
              "Ein anderes Fenster spielt schon; dieses Spiel wird nicht gespeichert.\n");
    const auto rolleUndZiehe = [](int augen) {
        ASSERT_TRUE(untilReadyToRoll());
        ASSERT_TRUE(roll(augen));
        if (b.getGameState() == figurChoice) {
            ASSERT_TRUE(choose(ergebnis->auswahlMoeglichkeiten->front()));
        }
    };
    for (int augen : {6, 6, 6, 2}) {
        rolleUndZiehe(augen);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(onDisk(), nearTheEnd()) << "after a roll of " << augen;
    }
    ASSERT_EQ(spiel->getSiegerCount(), 3);
    ASSERT_TRUE(framesUntil([] { return Board::make == END; }, 2000));
    ASSERT_TRUE(
        framesUntil([] { return Board::make == NONE && b.getAngleBoardState() == 1; }, 2000));
    EXPECT_EQ(onDisk(), nearTheEnd()) << "the game that ended removed the owner's save";
    press('m');
    ASSERT_TRUE(untilMenu());
    EXPECT_FALSE(weiterspielenAngeboten());
    EXPECT_TRUE(lidShowsOwnedElsewhere());

    // A new game of its own is not saved either, nor offered after m.
    ASSERT_TRUE(startGame({BLAU, SCHWARZ}));
    rolleUndZiehe(6);
    EXPECT_EQ(onDisk(), nearTheEnd());
    ASSERT_TRUE(backToMenu());
    EXPECT_FALSE(weiterspielenAngeboten());
}

}  // namespace
