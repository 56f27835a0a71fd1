#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/overlay.h"
#include "app/partiendeckel.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "app/wiederholung.h"
#include "tests/support/game_driver.h"

namespace {

using logic::BLAU;
using logic::GRUEN;
using namespace testsupport;

// Green needs ten fields to finish, blue has two pieces on the track: green's five moves by
// itself, blue's three asks which piece, and green's next five ends the game.
logic::SpielStand kurzVorDemEnde() {
    logic::SpielStand stand;
    stand.spieler = {logic::SpielerStand{GRUEN, {45, 46, 47, 34}, {0, 1, 2, 3}},
                     logic::SpielerStand{BLAU, {0, 1, 10, 20}, {0, 1, 2, 3}}};
    return stand;
}

bool rangListeVoll() {
    return spiel->getSiegerCount() >= spiel->getPlayerCount();
}

std::size_t gespielt() {
    return spiel->getZugbuch().zuege.size();
}

bool ruhigeRangliste() {
    return nochmalAngeboten() && Board::make == NONE;
}

// Half a minute of fast play at most for anything the replay has to show.
constexpr int geduld = 6000;

class Wiederholung : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        schnellSpiel = false;
        ASSERT_TRUE(backToMenu());
        ASSERT_TRUE(continueGame(kurzVorDemEnde()));
        kleinesFenster();
        for (int augen : {5, 3, 5}) {
            ASSERT_TRUE(untilReadyToRoll());
            ASSERT_TRUE(rollAndChooseFirst(augen)) << augen;
        }
        ASSERT_TRUE(framesUntil(ruhigeRangliste, geduld));
        ende = spiel->getSpielStand();
        buch = spiel->getZugbuch();
        ASSERT_EQ(buch.zuege.size(), 3u);
        ASSERT_NE(buch.zuege[1].figur, logic::keineWahl);  // blue's choice is in the log
        ASSERT_FALSE(spielstand::lade().has_value());      // a finished game leaves no save
    }
    void TearDown() override { reshape(600, 600); }

    logic::SpielStand ende;
    logic::Zugbuch buch;
};

// Tab shows the frame on "Nochmal ansehen", Enter starts the replay; it plays the whole log
// on the board and ends in the ranking's state, writing no save; m leads back to the ranking.
TEST_F(Wiederholung, PlaysTheWholeGameAgainToTheRankingAndMLeadsBack) {
    press('\t');
    EXPECT_TRUE(nochmalImFokus());
    press('\r');
    ASSERT_TRUE(wiederholung::laeuft());
    EXPECT_TRUE(schnellSpiel);
    EXPECT_EQ(gespielt(), 0u);
    EXPECT_EQ(spiel->getSpielStand(), buch.anfang);
    ASSERT_TRUE(framesUntil([] { return b.getAngleBoardState() == 2 && gespielt() == 1; }, geduld));
    ASSERT_TRUE(framesUntil(
        [] { return rangListeVoll() && ranglisteSichtbar() && Board::make == NONE; }, geduld));
    EXPECT_EQ(spiel->getSpielStand(), ende);
    EXPECT_EQ(spiel->getZugbuch(), buch);
    EXPECT_FALSE(nochmalAngeboten());  // not within the replay
    EXPECT_FALSE(spielstand::lade().has_value());

    press('m');
    ASSERT_TRUE(framesUntil(ruhigeRangliste, geduld));
    EXPECT_FALSE(wiederholung::laeuft());
    EXPECT_FALSE(schnellSpiel);
    EXPECT_EQ(spiel->getSpielStand(), ende);
    EXPECT_FALSE(spielstand::lade().has_value());
}

// A click starts it too. Space pauses: no roll follows; the right arrow plays one roll, the
// left one takes it back to the log's state before it; Esc ends the replay, not the program,
// and folds the open board back to the ranking.
TEST_F(Wiederholung, SpacePausesAndTheArrowsStepOneRollBackOrOn) {
    const Pixel mitte = {300, 300};
    clickPixel(mitte.x, mitte.y);  // beside the field: nothing
    EXPECT_FALSE(wiederholung::laeuft());
    // The field's centre, from the drawn square's centre, at the small window's scale.
    const int halbe = zeichenflaeche().seite / 2;
    const float massstab = static_cast<float>(zeichenflaeche().seite) / 600.0f;
    const int fx = zeichenflaeche().x + halbe +
                   static_cast<int>((nochmalFlaeche[0] + nochmalFlaeche[2]) / 2 * massstab);
    const int fy = zeichenflaeche().y + halbe +
                   static_cast<int>((nochmalFlaeche[1] + nochmalFlaeche[3]) / 2 * massstab);
    clickPixel(fx, fy);
    ASSERT_TRUE(wiederholung::laeuft());

    ASSERT_TRUE(framesUntil([] { return gespielt() == 1; }, geduld));
    press(' ');
    EXPECT_TRUE(wiederholung::pausiert());
    frames(400);
    EXPECT_EQ(gespielt(), 1u);

    pressSpecial(GLUT_KEY_RIGHT);
    ASSERT_TRUE(framesUntil([] { return gespielt() == 2 && szeneRuht(); }, geduld));
    frames(200);
    EXPECT_EQ(gespielt(), 2u);
    EXPECT_EQ(spiel->getSpielStand(), wiederholung::standNach(2));
    const logic::Figur* blaueWahl = spiel->getFigurFromPlayer(1, buch.zuege[1].figur);
    EXPECT_GT(blaueWahl->getRelativePosition(), 10);

    pressSpecial(GLUT_KEY_LEFT);
    EXPECT_EQ(gespielt(), 1u);
    EXPECT_EQ(spiel->getSpielStand(), wiederholung::standNach(1));
    ASSERT_TRUE(framesUntil([] { return szeneRuht(); }, geduld));
    // The piece's view has walked back to the field its piece stands on again.
    for (const gamefigur::GameFigur::Bild& g : fA->bild()) EXPECT_EQ(g.position, g.ziel);

    press(27);
    ASSERT_TRUE(framesUntil(ruhigeRangliste, geduld));
    EXPECT_FALSE(wiederholung::laeuft());
    EXPECT_EQ(spiel->getSpielStand(), ende);
}

// The finished game is in the lid's list: a click on "Partien" opens it, Tab reaches its
// line and Enter watches the game again from the lid; Esc leads back to the lid, the list
// still open.
TEST_F(Wiederholung, TheLidsListWatchesAFinishedGameAgain) {
    press('m');
    ASSERT_TRUE(framesUntil([] { return deckelInRuhe(); }, geduld));
    const Pixel feld = menuFieldPixel(partienFlaeche);
    clickPixel(feld.x, feld.y);
    ASSERT_TRUE(partiendeckel::offen());
    ASSERT_TRUE(flaecheAngeboten(ersteZeileFlaeche));
    for (int i = 0; i < menueFlaechenAnzahl && deckelFokusFeld() != ersteZeileFlaeche; ++i)
        press('\t');
    ASSERT_EQ(deckelFokusFeld(), ersteZeileFlaeche);
    press('\r');
    ASSERT_TRUE(wiederholung::laeuft());
    EXPECT_EQ(spiel->getSpielStand(), buch.anfang);
    ASSERT_TRUE(framesUntil(
        [] { return rangListeVoll() && ranglisteSichtbar() && Board::make == NONE; }, 2 * geduld));
    EXPECT_EQ(spiel->getSpielStand(), ende);

    press(27);
    ASSERT_TRUE(framesUntil([] { return deckelInRuhe(); }, geduld));
    EXPECT_FALSE(wiederholung::laeuft());
    EXPECT_FALSE(spiel->istGestartet());
    EXPECT_TRUE(partiendeckel::offen());
    EXPECT_FALSE(spielstand::lade().has_value());
}

}  // namespace
