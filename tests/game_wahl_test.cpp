#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "computer/computer.h"
#include "tests/support/game_driver.h"

// The hint of ? in a person's choice, played through the frame loop as a player plays it.
namespace {

using logic::GRUEN;
using logic::SCHWARZ;
using namespace testsupport;

// Schwarz's relative field on which Gruen's relative field lies.
int schwarzesFeldBei(int gruenFeld) {
    const int ort = logic::Spiel::getAbsolutePositionFromField(GRUEN, gruenFeld);
    for (int f = logic::startFeld; f <= logic::letztesBahnFeld; ++f)
        if (logic::Spiel::getAbsolutePositionFromField(SCHWARZ, f) == ort) return f;
    return -1;
}

// Gruen to roll on 10, 20 and 30 with one in the goal; Schwarz on the fields three ahead of
// Gruen's 10 and 20, so that a 3 asks which of two pieces throws which.
logic::SpielStand zweiWuerfe() {
    logic::SpielStand stand;
    stand.spieler = {
        logic::SpielerStand{GRUEN, {10, 20, 30, 44}, {0, 1, 2, 3}},
        logic::SpielerStand{SCHWARZ, {schwarzesFeldBei(13), schwarzesFeldBei(23), 0, 1}, {2, 3, 0, 1}}};
    return stand;
}

// From the menu: the state taken up as a save, with these colours the computer's.
bool weiterspielenMit(const logic::SpielStand& stand, std::array<bool, 4> computer) {
    if (!untilMenu()) return false;
    spielstand::Stand gespeichert;
    gespeichert.spiel = stand;
    gespeichert.computerFarben = computer;
    gespeicherterStand = gespeichert;
    const Pixel p = menuFieldPixel(weiterspielenFlaeche);
    clickPixel(p.x, p.y);
    gespeicherterStand.reset();
    return spiel->istGestartet() &&
           framesUntil([] { return Board::make == NONE && b.getAngleBoardState() == 2 &&
                                   !Figuranimation::grow; },
                       3000);
}

class Wahl : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        schnellSpiel = false;
        ASSERT_TRUE(backToMenu());
    }
    void TearDown() override { computerFarben.fill(false); }
};

// ? rings the candidate the strongest computer would move, names why, and marks the player
// for the ranking, in the save too. A roll later the ring is gone until ? is asked again.
TEST_F(Wahl, TheHintIsTheStrongComputersChoice) {
    ASSERT_TRUE(weiterspielenMit(zweiWuerfe(), {false, false, false, false}));
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(3));
    ASSERT_TRUE(untilInsetOpen());
    EXPECT_EQ(tippKandidat(), nullptr);
    EXPECT_FALSE(tippFarben[GRUEN]);
    press('?');
    const logic::Figur* stark =
        computer::waehleZug(*spiel, 3, *ergebnis->auswahlMoeglichkeiten, computer::Stufe::stark);
    ASSERT_NE(tippKandidat(), nullptr);
    EXPECT_EQ(tippKandidat(), stark);
    EXPECT_EQ(eckMeldung.text, "Tipp: wirft Schwarz");
    EXPECT_TRUE(tippFarben[GRUEN]);
    EXPECT_TRUE(gespeicherterStand->tippFarben[GRUEN]);
    EXPECT_FALSE(gespeicherterStand->tippFarben[SCHWARZ]);

    ASSERT_TRUE(clickPiece(stark));
    EXPECT_EQ(tippKandidat(), nullptr);
    ASSERT_TRUE(untilReadyToRoll());
    press('?');  // no choice open: nothing ringed, and the key says when it helps
    EXPECT_EQ(tippKandidat(), nullptr);
    EXPECT_EQ(eckMeldung.text, "? gibt einen Tipp, wenn eine Figur zu waehlen ist");
    EXPECT_FALSE(tippFarben[SCHWARZ]);
}

}  // namespace
