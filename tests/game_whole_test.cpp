#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::Farbe;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;
using namespace testsupport;

const float farbWinkel[4] = {55.0f, 145.0f, 235.0f, 325.0f};
const char* const farbNamen[4] = {"Gruen", "Blau", "Orange", "Schwarz"};
constexpr int maxWuerfe = 2000;

struct Pools {
    bool home = false, track = false, goal = false;
};

// With the inset fully open every piece shows its own colour where a click picks it.
void pruefeFigurenImInset(Pools& gesehen) {
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        for (int k = 0; k < 4; ++k) {
            const logic::Figur* f = spiel->getFigurFromPlayer(p, k);
            const Pixel px = gridPixel(gridOf(f));
            const Rgb c = readPixel(px.x, px.y);
            EXPECT_EQ(farbeUm(px.x, px.y), f->getFarbe())
                << "piece " << k << " of " << farbNamen[f->getFarbe()] << " at "
                << f->getRelativePosition() << ", pixel (" << px.x << ", " << px.y << ") = " << c.r
                << " " << c.g << " " << c.b;
            const int pos = f->getRelativePosition();
            (pos <= 3 ? gesehen.home : pos >= 44 ? gesehen.goal : gesehen.track) = true;
        }
    }
}

int naechsterSpieler(int von) {
    const int n = spiel->getPlayerCount();
    for (int i = 1; i <= n; ++i) {
        const int p = (von + i) % n;
        if (!finished(*spiel, p)) return p;
    }
    return von;
}

struct Verlauf {
    std::vector<int> troedler;  // players who only step along, so that the others finish soon
    int zuege = 0;
    int rausschmisse = 0;
    std::vector<int> fertig;  // players in the order their last piece reached the goal
    std::vector<bool> kameraBeiFarbe = std::vector<bool>(4, false);
    Pools imInset;
};

bool rangListeVoll() {
    return spiel->getSiegerCount() == spiel->getPlayerCount();
}

void merkeFertige(Verlauf& v) {
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        if (finished(*spiel, p) && std::find(v.fertig.begin(), v.fertig.end(), p) == v.fertig.end())
            v.fertig.push_back(p);
    }
}

// Makes the chosen move of a question and checks where the rules engine puts the pieces.
void waehleErsteFigur(int augen, Verlauf& v, bool pixel) {
    const bool schmeissen = ergebnis->getErgebnis() == logic::SCHMEISSFRAGE;
    logic::Figur* f = ergebnis->auswahlMoeglichkeiten->front();
    const int von = f->getRelativePosition();
    // The pieces are looked at in the full window, whatever size the rest of the turn has.
    const int seite = width;
    if (pixel) reshape(600, 600);
    ASSERT_TRUE(untilInsetOpen());
    if (pixel) pruefeFigurenImInset(v.imInset);
    ASSERT_TRUE(clickPiece(f));
    reshape(seite, seite);
    EXPECT_EQ(f->getRelativePosition(), von <= 3 ? 4 : von + augen);
    ASSERT_EQ(ergebnis->getErgebnis(), schmeissen ? logic::RAUSSCHMISS : logic::SETZEFIGUR);
    EXPECT_EQ(ergebnis->getFigurMove(), f);
    if (schmeissen) {
        EXPECT_LE(ergebnis->getFigurSchmiss()->getRelativePosition(), 3);
        EXPECT_NE(ergebnis->getFigurSchmiss()->getFarbe(), f->getFarbe());
        ++v.rausschmisse;
    }
    ++v.zuege;
}

bool troedelt(const Verlauf& v, int spieler) {
    return std::find(v.troedler.begin(), v.troedler.end(), spieler) != v.troedler.end();
}

// A dawdler brings one piece out and then steps it on field by field.
int wurfFuer(const Verlauf& v, const logic::Spiel& game, bool sechsNutzlos) {
    const int spieler = game.getAktiverSpieler();
    if (!troedelt(v, spieler)) return policyRoll(game, sechsNutzlos);
    for (int k = 0; k < 4; ++k) {
        const int pos = game.getFigurFromPlayer(spieler, k)->getRelativePosition();
        if (pos >= 4 && pos <= 43) return 1;
    }
    return sechsNutzlos ? 1 : 6;
}

// One roll of the active player, from the view of the player to the hand-over.
void spieleWurf(Verlauf& v, bool& sechsNutzlos, bool pixel) {
    ASSERT_TRUE(untilReadyToRoll());
    const int aktiv = spiel->getAktiverSpieler();
    const Farbe farbe = spiel->getAktiveFarbe();
    EXPECT_NEAR(yang, farbWinkel[farbe], 0.1) << farbNamen[farbe];
    EXPECT_NEAR(xang, 290.0f, 0.1);
    v.kameraBeiFarbe[farbe] = true;

    const int augen = wurfFuer(v, *spiel, sechsNutzlos);
    ASSERT_TRUE(roll(augen));
    const logic::ZugErgebnisFall fall = ergebnis->getErgebnis();
    sechsNutzlos = augen == 6 && fall == logic::NICHTSMOEGLICH;
    if (fall == logic::ZUGFRAGE || fall == logic::SCHMEISSFRAGE) {
        ASSERT_TRUE(Figuranimation::zeichnet);
        ASSERT_EQ(b.getGameState(), figurChoice);
        waehleErsteFigur(augen, v, pixel);
    } else if (fall == logic::SETZEFIGUR || fall == logic::RAUSSCHMISS) {
        ++v.zuege;  // a roll with nothing to choose has moved by itself
        v.rausschmisse += fall == logic::RAUSSCHMISS;
    }
    merkeFertige(v);
    if (rangListeVoll()) return;
    const bool bleibt = augen == 6 || fall == logic::NEUERVERSUCH;
    EXPECT_EQ(spiel->getAktiverSpieler(), bleibt ? aktiv : naechsterSpieler(aktiv));
}

void spieleBisZurRangliste(Verlauf& v, bool pixel) {
    bool sechsNutzlos = false;
    int letzter = -1;
    for (int n = 0; n < maxWuerfe && !rangListeVoll(); ++n) {
        if (spiel->getAktiverSpieler() != letzter) sechsNutzlos = false;
        letzter = spiel->getAktiverSpieler();
        spieleWurf(v, sechsNutzlos, pixel);
        if (testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(rangListeVoll());
}

// After the last move: countdown, shrinking pieces, folding board, ranking list.
void pruefeEnde(const Verlauf& v) {
    EXPECT_TRUE(spielEnde);
    ASSERT_TRUE(framesUntil([] { return Board::make == END; }, 2000));
    EXPECT_TRUE(Figuranimation::shrink);
    EXPECT_FALSE(spielEnde);
    ASSERT_TRUE(
        framesUntil([] { return Board::make == NONE && b.getAngleBoardState() == 1; }, 2000));
    frames(20);
    EXPECT_NEAR(scale_o, 0.0015f, 1e-9);

    std::vector<int> rang = v.fertig;
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        if (!finished(*spiel, p)) rang.push_back(p);  // the one left over comes last
    }
    std::vector<std::string> erwartet = {"Rangliste", "---------"};
    for (std::size_t i = 0; i < rang.size(); ++i) {
        const Farbe f = spiel->getFigurFromPlayer(rang[i], 0)->getFarbe();
        erwartet.push_back(std::to_string(i + 1) + ". " + farbNamen[f]);
    }
    erwartet.push_back("M: Menue");
    std::vector<std::string> gezeigt;
    for (const RanglistenZeile& z : ranglistenZeilen(*spiel, scale_o)) gezeigt.push_back(z.text);
    EXPECT_EQ(gezeigt, erwartet);
}

void pruefeFrischesMenue() {
    ASSERT_TRUE(untilMenu());
    EXPECT_EQ(spiel->getPlayerCount(), 0);
    EXPECT_FALSE(spiel->istGestartet());
    EXPECT_EQ(ergebnis, nullptr);
    EXPECT_FALSE(Figuranimation::zeichnet);
}

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        reshape(600, 600);
        ASSERT_TRUE(untilMenu());
    }
    void TearDown() override { reshape(600, 600); }
};

TEST_F(WholeGame, TwoPlayersFromTheMenuToTheRankingAndBackWithM) {
    press('m');  // the camera flies from the rules sheet to the lid
    ASSERT_TRUE(untilMenu());
    const GLuint leer = box_top;
    const Pixel gruen = menuFieldPixel(GRUEN);
    clickPixel(gruen.x, gruen.y);
    const GLuint nurGruen = box_top;
    EXPECT_NE(nurGruen, leer);
    const Pixel blau = menuFieldPixel(BLAU);
    clickPixel(blau.x, blau.y);
    EXPECT_NE(box_top, nurGruen);
    clickPixel(blau.x, blau.y);
    EXPECT_EQ(box_top, nurGruen);  // the lid follows each click

    ASSERT_TRUE(startGame({BLAU}));
    ASSERT_EQ(spiel->getPlayerCount(), 2);
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);

    Verlauf v;
    v.troedler = {1};
    kleinesFenster();
    spieleBisZurRangliste(v, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(v.kameraBeiFarbe[GRUEN] && v.kameraBeiFarbe[BLAU]);
    EXPECT_TRUE(v.imInset.home && v.imInset.track && v.imInset.goal);
    EXPECT_GT(v.zuege, 16);
    pruefeEnde(v);
    ASSERT_FALSE(HasFatalFailure());

    press('m');
    pruefeFrischesMenue();
}

// GRUEN's six may throw either of two BLAU pieces: the first candidate throws one, which
// flies home, and the next choice shows it drawn there.
TEST_F(WholeGame, AThrownPieceFliesHomeAndIsDrawnThere) {
    logic::SpielStand stand;
    stand.spieler = {logic::SpielerStand{GRUEN, {10, 20, 44, 45}, {0, 1, 2, 3}},
                     logic::SpielerStand{BLAU, {6, 16, 0, 1}, {0, 1, 2, 3}}};
    ASSERT_TRUE(continueGame(stand));
    Verlauf v;
    const logic::Figur* blau = spiel->getFigurFromPlayer(1, 0);
    const std::vector<int> wuerfe = {6, 2};
    for (std::size_t i = 0; i < wuerfe.size(); ++i) {
        ASSERT_TRUE(untilReadyToRoll());
        EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);
        EXPECT_NEAR(yang, farbWinkel[GRUEN], 0.1);
        ASSERT_TRUE(roll(wuerfe[i]));
        ASSERT_EQ(b.getGameState(), figurChoice) << "roll " << i;
        waehleErsteFigur(wuerfe[i], v, true);  // the last choice shows the thrown piece at home
        ASSERT_FALSE(HasFatalFailure());
        if (i == 0) {
            EXPECT_EQ(ergebnis->getFigurSchmiss(), blau);
            EXPECT_LE(blau->getRelativePosition(), 3);
        }
    }
    EXPECT_EQ(v.rausschmisse, 1);
    EXPECT_TRUE(v.imInset.home && v.imInset.track);
    ASSERT_TRUE(backToMenu());
}

// Until every player but the dawdler has at least three pieces in the goal.
void spieleVor(const Verlauf& v) {
    const bool vorbereitet = playAheadUntil(
        [&v] {
            for (int p = 0; p < spiel->getPlayerCount(); ++p) {
                if (!troedelt(v, p) && piecesInGoal(*spiel, p) < 3) return false;
            }
            return true;
        },
        [&v](const logic::Spiel& game, bool sechsNutzlos) {
            return wurfFuer(v, game, sechsNutzlos);
        });
    ASSERT_TRUE(vorbereitet);
    ASSERT_FALSE(rangListeVoll());
}

// Played at 300 x 300, so picking is scaled too; back to the menu with the camera tour.
// The rules engine alone plays the first part of the game, before the board opens.
TEST_F(WholeGame, FourPlayersAtHalfSizeToTheRankingAndBackWithTheTour) {
    reshape(300, 300);
    Verlauf v;
    v.troedler = {0};
    ASSERT_TRUE(chooseAndStart({SCHWARZ, ORANGE, BLAU, GRUEN}));
    spieleVor(v);
    ASSERT_FALSE(HasFatalFailure());
    merkeFertige(v);
    ASSERT_TRUE(untilReadyToRoll());
    spieleBisZurRangliste(v, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(v.kameraBeiFarbe, std::vector<bool>(4, true));
    pruefeEnde(v);
    ASSERT_FALSE(HasFatalFailure());

    press('#');
    EXPECT_EQ(Board::make, ROUNDNROUND);
    pruefeFrischesMenue();
    ASSERT_TRUE(startGame({GRUEN, ORANGE}));
    ASSERT_TRUE(roll(6));  // all at home: one of them comes out at once
    EXPECT_EQ(ergebnis->getErgebnis(), logic::SETZEFIGUR);
}

}  // namespace
