#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "computer/computer.h"
#include "tests/support/game_driver.h"

// A person's choice taken back with Backspace, and the hint of ?, played through the frame
// loop as a player plays them.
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

bool szeneInRuhe() {
    return szeneRuht() && Board::make == NONE;
}

const logic::Figur* gruenAuf(int feld) {
    return spiel->getFigurByColorAndRelativePosition(GRUEN, feld);
}

// The field each piece's view stands on, by colour and the field its piece stands on.
bool alleAufIhrenFeldern() {
    const std::vector<gamefigur::GameFigur::Bild> bild = fA->bild();
    return std::all_of(bild.begin(), bild.end(),
                       [](const gamefigur::GameFigur::Bild& g) { return g.position == g.ziel; });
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

// The piece walks back field by field, the thrown one comes back from home, and the same
// roll asks again with the same candidates; the save holds the state before the choice. The
// choice made anew is a choice like the first.
TEST_F(Wahl, BackspaceReturnsTheSameRollWithTheSameCandidatesAndThePiecesToTheirFields) {
    ASSERT_TRUE(weiterspielenMit(zweiWuerfe(), {false, false, false, false}));
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(3));
    ASSERT_TRUE(untilInsetOpen());
    const logic::SpielStand vorher = spiel->getSpielStand();
    const std::vector<logic::Figur*> kandidaten = *ergebnis->auswahlMoeglichkeiten;
    ASSERT_EQ(kandidaten.size(), 2u);
    const logic::Figur* geworfen = spiel->getFigurByColorAndRelativePosition(SCHWARZ, schwarzesFeldBei(23));
    ASSERT_NE(geworfen, nullptr);

    ASSERT_TRUE(choose(gruenAuf(20)));
    ASSERT_TRUE(framesUntil(szeneInRuhe, 3000));
    ASSERT_EQ(spiel->getAktiveFarbe(), SCHWARZ);
    EXPECT_LE(geworfen->getRelativePosition(), logic::letztesHausFeld);
    EXPECT_FALSE(gespeicherterStand->spiel == vorher);

    press('\b');
    EXPECT_EQ(spiel->getSpielStand(), vorher);
    EXPECT_EQ(gespeicherterStand->spiel, vorher);
    const auto gelesen = spielstand::lade();
    ASSERT_TRUE(gelesen.has_value());
    EXPECT_EQ(gelesen->spiel, vorher);
    EXPECT_EQ(offeneAugen(), 3);
    EXPECT_EQ(b.getGameState(), figurChoice);
    EXPECT_EQ(*ergebnis->auswahlMoeglichkeiten, kandidaten);

    std::set<int> gezeigt;  // the fields the mover's view stood on on its way back
    ASSERT_TRUE(framesUntil([&gezeigt] {
        for (const gamefigur::GameFigur::Bild& g : fA->bild())
            if (g.farbe == GRUEN && g.ziel == 20) gezeigt.insert(g.position);
        return alleAufIhrenFeldern() && !fA->gehtZurueck();
    }, 3000));
    EXPECT_EQ(gezeigt, (std::set<int>{20, 21, 22, 23}));
    ASSERT_TRUE(untilInsetOpen());
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);

    ASSERT_TRUE(clickPiece(gruenAuf(10)));
    ASSERT_TRUE(framesUntil(szeneInRuhe, 3000));
    EXPECT_NE(gruenAuf(13), nullptr);
    EXPECT_NE(gruenAuf(20), nullptr);
    EXPECT_EQ(geworfen->getRelativePosition(), schwarzesFeldBei(23));
}

// Nothing before the last roll and no computer's choice comes back: the key only says so.
TEST_F(Wahl, BackspaceIsRefusedAfterTheNextRollAndForTheComputersMove) {
    struct Fall {
        const char* name;
        std::array<bool, 4> computer;
        bool schwarzWuerfelt;  // Schwarz, a person, rolls after Gruen's move
    };
    const Fall faelle[] = {
        {"after the next roll", {false, false, false, false}, true},
        {"the computer's move", {true, false, false, false}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(backToMenu());
        ASSERT_TRUE(weiterspielenMit(zweiWuerfe(), f.computer));
        computerFarben = f.computer;
        if (f.computer[GRUEN]) {
            ASSERT_TRUE(framesUntil([] { return spiel->getAktiveFarbe() == SCHWARZ && readyToRoll(); }, 5000));
        } else {
            ASSERT_TRUE(untilReadyToRoll());
            ASSERT_TRUE(roll(3));
            ASSERT_TRUE(choose(gruenAuf(20)));
            ASSERT_TRUE(untilReadyToRoll());
        }
        if (f.schwarzWuerfelt) {
            ASSERT_TRUE(roll(3));
            ASSERT_TRUE(untilReadyToRoll());
        }
        const logic::SpielStand jetzt = spiel->getSpielStand();
        press('\b');
        EXPECT_EQ(spiel->getSpielStand(), jetzt);
        EXPECT_NE(b.getGameState(), figurChoice);
        EXPECT_EQ(eckMeldung.text, "Kein eigener Zug zum Zuruecknehmen");
    }
}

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
