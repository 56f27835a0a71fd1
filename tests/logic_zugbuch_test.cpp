#include <memory>
#include <random>
#include <vector>

#include "app/shell.h"
#include "computer/computer.h"
#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "scene/board.h"
#include "tests/support/logic_script.h"

using namespace logic;

namespace {

bool istFrage(const ZugErgebnis& e) {
    return e.getErgebnis() == ZUGFRAGE || e.getErgebnis() == SCHMEISSFRAGE;
}

// One roll as the shell plays it: the roll, then the computer's choice where it asks one.
void spieleWurf(Spiel& spiel, int augen, computer::Stufe stufe) {
    std::unique_ptr<ZugErgebnis> frage(spiel.ziehe(augen, nullptr));
    if (!istFrage(*frage)) return;
    Figur* wahl = computer::waehleZug(spiel, augen, *frage->auswahlMoeglichkeiten, stufe);
    delete spiel.ziehe(augen, wahl);
}

struct Partie {
    std::vector<Farbe> farben;
    computer::Stufe stufe;
    unsigned saat;
};

// Seeded games of computers, played to the end in the rules engine alone.
const Partie partien[] = {
    {{GRUEN, BLAU}, computer::Stufe::stark, 1},
    {{BLAU, SCHWARZ}, computer::Stufe::leicht, 2},
    {{GRUEN, ORANGE, SCHWARZ}, computer::Stufe::mittel, 3},
    {{GRUEN, BLAU, ORANGE, SCHWARZ}, computer::Stufe::stark, 4},
    {{GRUEN, BLAU, ORANGE, SCHWARZ}, computer::Stufe::leicht, 5},
};

class ZugbuchEinerPartie : public ::testing::TestWithParam<Partie> {};

// The log of a whole game, played again from its start, ends in that game's state, the
// ranking complete; and a log cut anywhere leads to the state the game had there.
TEST_P(ZugbuchEinerPartie, ReplaysToTheGamesState) {
    const Partie& p = GetParam();
    Spiel spiel;
    for (Farbe f : p.farben) spiel.addSpieler(f);
    spiel.start(p.farben.front());
    std::mt19937 wuerfel(p.saat);
    std::vector<SpielStand> unterwegs = {spiel.getSpielStand()};
    while (spiel.getSiegerCount() < spiel.getPlayerCount()) {
        ASSERT_LT(unterwegs.size(), zugbuchGrenze) << "a game that long is stuck";
        spieleWurf(spiel, std::uniform_int_distribution<int>(1, 6)(wuerfel), p.stufe);
        unterwegs.push_back(spiel.getSpielStand());
    }
    const Zugbuch& buch = spiel.getZugbuch();
    ASSERT_EQ(buch.zuege.size() + 1, unterwegs.size());
    EXPECT_EQ(buch.anfang, unterwegs.front());
    EXPECT_EQ(Spiel(buch).getSpielStand(), spiel.getSpielStand());
    for (std::size_t bis : {std::size_t{1}, buch.zuege.size() / 3, buch.zuege.size() - 1}) {
        const Zugbuch teil{buch.anfang, {buch.zuege.begin(), buch.zuege.begin() + bis}};
        EXPECT_EQ(Spiel(teil).getSpielStand(), unterwegs[bis]) << "after " << bis << " rolls";
    }
    // Past the end nothing more can be played.
    Zugbuch weiter = buch;
    weiter.zuege.push_back({1, keineWahl});
    EXPECT_THROW(Spiel{weiter}, gameException);
}

INSTANTIATE_TEST_SUITE_P(Partien, ZugbuchEinerPartie, ::testing::ValuesIn(partien));

// A log played again is the scene's business only where the scene plays it: the rules
// engine's notes to the scene (a turn passed, the ranking complete) stay as they were.
TEST(Zugbuch, ReplayingLeavesTheScenesGlobalsAlone) {
    auto spiel = testsupport::neuesSpiel({GRUEN, BLAU});
    for (int i = 0; i < 3; ++i)
        delete spiel->ziehe(1, nullptr);  // three tries, then the turn passes
    ASSERT_EQ(spiel->getAktiveFarbe(), BLAU);
    Board::make = NONE;
    spielEnde = false;
    EXPECT_EQ(Spiel(spiel->getZugbuch()).getSpielStand(), spiel->getSpielStand());
    EXPECT_EQ(Board::make, NONE);
    EXPECT_FALSE(spielEnde);
}

// A choice taken back leaves the log: the same roll then asks again as if never answered.
TEST(Zugbuch, ATakenBackChoiceLeavesTheLog) {
    auto spiel = testsupport::neuesSpiel({GRUEN, BLAU});
    delete spiel->ziehe(6, nullptr);
    delete spiel->ziehe(6, testsupport::figurVon(*spiel, GRUEN, 2));
    const SpielStand vorher = spiel->getSpielStand();
    const std::size_t laenge = spiel->getZugbuch().zuege.size();
    delete spiel->ziehe(4, nullptr);
    delete spiel->ziehe(4, testsupport::figurVon(*spiel, GRUEN, 2));
    ASSERT_EQ(spiel->getZugbuch().zuege.back(), (Zug{4, 2}));

    spiel->stelleWiederHer(vorher);
    EXPECT_EQ(spiel->getZugbuch().zuege.size(), laenge);
    EXPECT_EQ(Spiel(spiel->getZugbuch()).getSpielStand(), vorher);
    // A state the game never passed through is no earlier state of its own.
    SpielStand nie = vorher;
    nie.spieler[1].positionen = {0, 1, 2, 30};
    EXPECT_THROW(spiel->stelleWiederHer(nie), gameException);
    EXPECT_EQ(spiel->getSpielStand(), vorher);
}

// Past its limit the log folds its oldest rolls into its start: it stays within the limit
// and still leads to the game. Ones alone never bring a piece out, so the game goes on.
TEST(Zugbuch, PastItsLimitTheOldestRollsFoldIntoTheStart) {
    auto spiel = testsupport::neuesSpiel({GRUEN, ORANGE});
    const SpielStand start = spiel->getSpielStand();
    for (std::size_t i = 0; i <= zugbuchGrenze; ++i) delete spiel->ziehe(1, nullptr);
    const Zugbuch& buch = spiel->getZugbuch();
    EXPECT_EQ(buch.zuege.size(), zugbuchGrenze + 1 - zugbuchFaltung);
    EXPECT_FALSE(buch.anfang == start);  // 1000 rolls on: orange's second try
    EXPECT_EQ(buch.anfang.aktiverSpieler, 1);
    EXPECT_EQ(Spiel(buch).getSpielStand(), spiel->getSpielStand());
}

}  // namespace
