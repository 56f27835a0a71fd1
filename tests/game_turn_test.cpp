#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "net/partie.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::Farbe;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;
using namespace testsupport;

std::vector<std::string> texte() {
    std::vector<std::string> t;
    for (const Hinweis& h : hinweisZeilen()) t.push_back(h.text);
    return t;
}

class Turn : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        schnellSpiel = false;
        ASSERT_TRUE(backToMenu());
    }
    void TearDown() override { schnellSpiel = false; }
};

// The roll hint appears the frame a space is accepted; before, the colour line stands alone
// and a space is dropped.
TEST_F(Turn, TheRollHintShowsOnlyOnceASpaceRolls) {
    ASSERT_TRUE(chooseAndStart({GRUEN, SCHWARZ}));
    int fliegend = 0;
    while (!readyToRoll() && fliegend < 2000) {
        if (b.getAngleBoardState() == 2) {
            ++fliegend;
            EXPECT_EQ(texte(), std::vector<std::string>{"Gruen ist am Zug"});
            press(' ');
        }
        display();
        ASSERT_FALSE(diceObject.getThrowState()) << "a space rolled during the flight";
    }
    ASSERT_TRUE(readyToRoll());
    EXPECT_GT(fliegend, 10);  // the camera's turn to the player was seen
    EXPECT_EQ(texte(), std::vector<std::string>{"Gruen: Leertaste zum Wuerfeln"});
    press(' ');
    display();
    EXPECT_TRUE(diceObject.getThrowState());
}

// All pieces at home: three tries, each failed one said in the corner for a counted number
// of drawn frames, fast play or not; then the turn passes.
TEST_F(Turn, FailedTriesAndARollWithoutAMoveAreSaidForAMoment) {
    ASSERT_TRUE(startGame({GRUEN, SCHWARZ}));
    ASSERT_TRUE(roll(3));
    EXPECT_EQ(eckMeldung.text, "Noch 2 Versuche");
    EXPECT_EQ(texte().front(), "Noch 2 Versuche");
    schnellSpiel = true;
    const int rest = eckMeldung.restFrames;
    frames(rest - 1);
    EXPECT_EQ(texte().front(), "Noch 2 Versuche");
    frames(1);
    EXPECT_TRUE(eckMeldung.text.empty());
    schnellSpiel = false;

    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(3));
    EXPECT_EQ(eckMeldung.text, "Noch 1 Versuch");
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(2));
    EXPECT_EQ(eckMeldung.text, "Keine Zugmoeglichkeit, weiter mit Schwarz");
    EXPECT_EQ(spiel->getAktiveFarbe(), SCHWARZ);
}

// GRUEN to roll in the given position against BLAU.
bool spieleWeiterMit(const std::array<int, 4>& gruen, const std::array<int, 4>& blau) {
    logic::SpielStand stand;
    stand.spieler = {logic::SpielerStand{GRUEN, gruen, {0, 1, 2, 3}},
                     logic::SpielerStand{BLAU, blau, {0, 1, 2, 3}}};
    return continueGame(stand);
}

std::vector<int> positionen(int spieler) {
    std::vector<int> p;
    for (int k = 0; k < 4; ++k) p.push_back(spiel->getFigurFromPlayer(spieler, k)->getRelativePosition());
    std::sort(p.begin(), p.end());
    return p;
}

// A try's message belongs to its turn: when the turn passes without a roll of this machine (a
// network host's game taken over), the message goes with it.
TEST_F(Turn, ATrysMessageGoesWhenTheTurnPassesAnotherWay) {
    ASSERT_TRUE(startGame({GRUEN, BLAU}));
    ASSERT_TRUE(roll(3));
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(3));
    ASSERT_EQ(eckMeldung.text, "Noch 1 Versuch");

    logic::Spiel beimGastgeber(spiel->getSpielStand());
    const boardaction vorher = Board::make;
    delete beimGastgeber.ziehe(2, nullptr);  // the third try fails there: blue's turn
    Board::make = vorher;
    ASSERT_EQ(beimGastgeber.getAktiveFarbe(), BLAU);
    net::Sitze sitze;
    sitze.maschine[GRUEN] = sitze.maschine[BLAU] = net::gastgeberMaschine;
    net::Partie partie;
    ASSERT_TRUE(partie.fahreFort(beimGastgeber.getSpielStand(), sitze));
    uebernimmPartie(partie);
    ASSERT_TRUE(untilReadyToRoll());
    EXPECT_EQ(texte(), std::vector<std::string>{"Blau: Leertaste zum Wuerfeln"});
}

// A click on the inset that picks nothing says why.
TEST_F(Turn, AClickOnAPieceThatCannotMoveSaysWhy) {
    ASSERT_TRUE(spieleWeiterMit({0, 1, 10, 20}, {0, 1, 2, 3}));
    ASSERT_TRUE(roll(3));
    ASSERT_EQ(b.getGameState(), figurChoice);
    ASSERT_TRUE(untilInsetOpen());
    const Pixel leer = gridPixel({0.0f, 0.0f});
    clickPixel(leer.x, leer.y);
    EXPECT_EQ(eckMeldung.text, "Dort steht keine Figur");
    const Pixel fremd = gridPixel(gridOf(spiel->getFigurFromPlayer(1, 0)));
    clickPixel(fremd.x, fremd.y);
    EXPECT_EQ(eckMeldung.text, "Diese Figur gehoert Blau");
    const Pixel daheim = gridPixel(gridOf(spiel->getFigurFromPlayer(0, 0)));
    clickPixel(daheim.x, daheim.y);
    EXPECT_EQ(eckMeldung.text, "Diese Figur kann keine 3 ziehen");
    EXPECT_EQ(b.getGameState(), figurChoice);
}

// Where every candidate leaves the same board the roll moves at once, as with one candidate;
// only a real choice asks. Home fields count alike, so which home piece comes out is open.
TEST_F(Turn, ARollAsksOnlyWhereTheCandidatesLeaveDifferentBoards) {
    struct Fall {
        const char* name;
        std::array<int, 4> gruen;
        int augen;
        bool fragt;
        std::vector<int> gruenDanach;  // sorted, each home piece where it stands
        std::array<int, 4> blau = {0, 1, 2, 3};
        std::vector<int> blauDanach = {0, 1, 2, 3};
    };
    const Fall faelle[] = {
        {"all at home, a six", {0, 1, 2, 3}, 6, false, {1, 2, 3, 4}},
        {"two at home, one on the track that cannot go on, a six", {0, 1, 42, 47}, 6, false,
         {1, 4, 42, 47}},
        {"one piece that can move, a three", {0, 1, 2, 20}, 3, false, {0, 1, 2, 23}},
        {"all at home and BLAU on the start field, a six", {0, 1, 2, 3}, 6, false,
         {1, 2, 3, 4}, {0, 1, 2, 34}, {0, 1, 2, 3}},
        {"two on the track, a three", {0, 1, 10, 20}, 3, true, {0, 1, 10, 20}},
        {"one on the track, one in the goal, a two", {0, 1, 40, 44}, 2, true, {0, 1, 40, 44}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(backToMenu());
        ASSERT_TRUE(spieleWeiterMit(f.gruen, f.blau));
        ASSERT_TRUE(roll(f.augen));
        EXPECT_EQ(b.getGameState() == figurChoice, f.fragt);
        if (!f.fragt) {
            ASSERT_TRUE(untilReadyToRoll());
        }
        EXPECT_EQ(positionen(0), f.gruenDanach);
        EXPECT_EQ(positionen(1), f.blauDanach);
    }
}

double leuchtdichte(const Rgb& c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Contrast of the corner's text against its plate, from the drawn pixels: the plate is the
// commonest colour of the corner, the text its darkest pixel.
double eckKontrast() {
    std::map<int, int> haeufigkeit;
    double dunkelste = 1.0;
    for (int y = 560; y < 596; ++y) {
        for (int x = 330; x < 596; ++x) {
            const Rgb c = readPixel(x, y);
            ++haeufigkeit[c.r << 16 | c.g << 8 | c.b];
            dunkelste = std::min(dunkelste, leuchtdichte(c));
        }
    }
    const auto tafel = std::max_element(haeufigkeit.begin(), haeufigkeit.end(),
                                        [](auto& a, auto& b) { return a.second < b.second; });
    const Rgb t{tafel->first >> 16, tafel->first >> 8 & 0xff, tafel->first & 0xff};
    return (leuchtdichte(t) + 0.05) / (dunkelste + 0.05);
}

// Contrast of the ranking's letters against the folded board, from the drawn pixels: the
// board is the median of the lines' area, the letters the pixel that stands out most.
double rangKontrast() {
    std::vector<double> werte;
    for (int y = 170; y < 280; ++y) {
        for (int x = 185; x < 425; ++x) werte.push_back(leuchtdichte(readPixel(x, y)));
    }
    std::nth_element(werte.begin(), werte.begin() + werte.size() / 2, werte.end());
    const double brett = werte[werte.size() / 2];
    const auto [dunkel, hell] = std::minmax_element(werte.begin(), werte.end());
    const auto kontrast = [](double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); };
    return std::max(kontrast(*dunkel, brett), kontrast(*hell, brett));
}

TEST_F(Turn, EveryColoursCornerTextHasAContrastOfAtLeastFourAndAHalf) {
    for (Farbe f : {GRUEN, BLAU, ORANGE, SCHWARZ}) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(backToMenu());
        ASSERT_TRUE(startGame({f, f == GRUEN ? BLAU : GRUEN}));
        eckMeldung = {};
        display();
        EXPECT_GE(eckKontrast(), 4.5);
    }
}

// Fast play shows its mark in the upper right; the ranking of computers alone stays as many
// drawn frames as without fast play and asks nobody to press m.
TEST_F(Turn, FastPlayIsMarkedAndKeepsTheComputersRankingReadable) {
    EXPECT_EQ(schnellZeichen(), "");
    press('f');
    EXPECT_EQ(schnellZeichen(), ">> schnell (f)");
    display();
    const Rgb tinte{26, 20, 15};
    EXPECT_GT(pixelsNear(tinte, 30, 400, 0, 600, 40), 20);

    for (Farbe f : {GRUEN, BLAU}) rightClickPixel(menuFieldPixel(f).x, menuFieldPixel(f).y);
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    if (startWartetAufZweitenKlick()) clickPixel(start.x, start.y);
    ASSERT_TRUE(spiel->istGestartet());
    // The computers' last moves are what this is about: the rules engine plays the game up to
    // them (one of them has three pieces home; the first to finish ends a game of two), and
    // the frames are drawn small, as only the ranking is read.
    ASSERT_TRUE(playAheadUntil(
        [] { return std::max(piecesInGoal(*spiel, 0), piecesInGoal(*spiel, 1)) >= 3; }, policyRoll));
    ASSERT_EQ(spiel->getSiegerCount(), 0);
    kleinesFenster();
    ASSERT_TRUE(framesUntil(
        [] { return spiel->getSiegerCount() == 2 && b.getAngleBoardState() == 1 && Board::make == NONE; },
        40000));
    reshape(600, 600);
    std::vector<std::string> zeilen;
    for (const RanglistenZeile& z : ranglistenZeilen(*spiel, 0.001f)) zeilen.push_back(z.text);
    EXPECT_EQ(std::count(zeilen.begin(), zeilen.end(), "M: Menue"), 0);
    int gezeigt = 0;
    while (spiel->istGestartet() && gezeigt < 1000) {
        display();
        ++gezeigt;
        if (gezeigt == 40) {
            EXPECT_GE(rangKontrast(), 4.5) << "the ranking's letters on the board";
        }
    }
    EXPECT_GE(gezeigt, 149);
    EXPECT_LE(gezeigt, 151);
}

}  // namespace
