#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "computer/computer.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::Farbe;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;
using namespace testsupport;

using Flags = std::array<bool, 4>;

// The window pixel at which the menu view shows a point of the lid picture: eye 3.5 above
// the table, the lid 0.44 high, 67.6 degrees of view; the lid spans world x 2.98..5.01
// (s) and z -2.01..2.01 (t).
Pixel lidPixel(double s, double t) {
    const double pixelsPerUnit = 300 / ((3.5 - 0.44) * std::tan(67.6 / 2 * M_PI / 180));
    const double x = 2.98 + 2.03 * s - 4, z = 4.02 * t - 2.01;
    const double r = height / 600.0;
    return {static_cast<int>(std::lround(width / 2 + r * x * pixelsPerUnit)),
            static_cast<int>(std::lround(height / 2 + r * z * pixelsPerUnit))};
}

// A point of a colour field's computer badge, (s, t) across the badge from its top left.
Pixel badgePixel(Farbe f, double s, double t) {
    const double s0[4] = {0.192, 0.363, 0.535, 0.700};
    return lidPixel(s0[f] + s * 0.08, 0.409 + t * 0.04);
}

bool dunkel(const Rgb& c) {
    return std::max({c.r, c.g, c.b}) < 70;
}

bool golden(const Rgb& c) {
    return c.r > 170 && c.g > 120 && c.b < 140;
}

// What the lid shows on a colour field: no badge (0), or the lit bars of the computer's
// level badge (1 leicht to 3 stark), read from the dark ground and each bar's foot.
int badgeAuf(Farbe f) {
    const Pixel grund = badgePixel(f, 0.30, 0.42);
    if (!dunkel(readPixel(grund.x, grund.y))) return 0;
    int lit = 0;
    for (double mitte : {0.24, 0.50, 0.76}) {
        const Pixel p = badgePixel(f, mitte, 0.78);
        const Rgb c = readPixel(p.x, p.y);
        if (!golden(c)) break;
        ++lit;
    }
    return lit;
}

bool spielt(Farbe f) {
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        if (spiel->getFigurFromPlayer(p, 0)->getFarbe() == f) return true;
    }
    return false;
}

class ComputerGame : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        reshape(600, 600);
        ASSERT_TRUE(backToMenu());
    }
    void TearDown() override {
        backToMenu();
        reshape(600, 600);
    }
};

TEST_F(ComputerGame, RightClickOnTheLidStepsAColourThroughTheLevelsAndBack) {
    if (xview != 4.0f) {  // after start-up the camera looks at the rules sheet
        press('m');
        ASSERT_TRUE(untilMenu());
    }
    // Per colour: '-' no computer, 's', 'm', 'l' the computer stark, mittel, leicht.
    struct Klick {
        bool rechts;
        Farbe farbe;
        std::vector<Farbe> spielen;
        const char* computer;
    };
    const Klick klicks[] = {
        {true, GRUEN, {GRUEN}, "s---"},  // joins as the computer's, at its strongest
        {true, GRUEN, {GRUEN}, "m---"},
        {true, GRUEN, {GRUEN}, "l---"},
        {true, GRUEN, {GRUEN}, "----"},  // a person's, still playing
        {true, GRUEN, {GRUEN}, "s---"},
        {true, GRUEN, {GRUEN}, "m---"},
        {false, GRUEN, {}, "----"},      // removed, and no longer the computer's
        {true, GRUEN, {GRUEN}, "s---"},  // comes back at the strongest, not where it was
        {false, GRUEN, {}, "----"},
        {false, BLAU, {BLAU}, "----"},
        {true, BLAU, {BLAU}, "-s--"},
        {true, ORANGE, {BLAU, ORANGE}, "-ss-"},
        {true, ORANGE, {BLAU, ORANGE}, "-sm-"},
        {true, BLAU, {BLAU, ORANGE}, "-mm-"},
        {true, BLAU, {BLAU, ORANGE}, "-lm-"},
        {false, ORANGE, {BLAU}, "-l--"},
        {false, ORANGE, {BLAU, ORANGE}, "-l--"},  // back as a person's
        {true, SCHWARZ, {BLAU, ORANGE, SCHWARZ}, "-l-s"},
    };
    const std::string stufenZeichen = "lms";  // by computer::Stufe
    int n = 0;
    for (const Klick& k : klicks) {
        SCOPED_TRACE("click " + std::to_string(n++));
        const Pixel p = menuFieldPixel(k.farbe);
        (k.rechts ? rightClickPixel : clickPixel)(p.x, p.y);
        frames(1);
        EXPECT_EQ(spiel->getPlayerCount(), static_cast<int>(k.spielen.size()));
        for (Farbe f : k.spielen) EXPECT_TRUE(spielt(f)) << f;
        for (Farbe f : {GRUEN, BLAU, ORANGE, SCHWARZ}) {
            const char erwartet = k.computer[f];
            EXPECT_EQ(computerFarben[f], erwartet != '-') << f;
            if (erwartet != '-') {
                EXPECT_EQ(stufenZeichen[static_cast<int>(computerStufen[f])], erwartet) << f;
            }
        }
        for (Farbe f : {GRUEN, BLAU, ORANGE}) {  // a black field hides a dark badge
            const std::size_t stufe = stufenZeichen.find(k.computer[f]);
            const int balken = stufe == std::string::npos ? 0 : 1 + static_cast<int>(stufe);
            EXPECT_EQ(badgeAuf(f), balken) << "colour " << f;
        }
    }

    // Beside the fields, and with any other button, a right click changes nothing.
    const Flags vorher = computerFarben;
    const auto stufenVorher = computerStufen;
    const Pixel start = menuFieldPixel(4);
    rightClickPixel(start.x, start.y);
    rightClickPixel(5, 5);
    const Pixel gruen = menuFieldPixel(GRUEN);
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, gruen.x, gruen.y);
    EXPECT_EQ(computerFarben, vorher);
    EXPECT_EQ(computerStufen, stufenVorher);
    EXPECT_EQ(spiel->getPlayerCount(), 3);
    EXPECT_FALSE(spiel->istGestartet());

    // A fresh game has no colours, so none is the computer's.
    press('m');
    ASSERT_TRUE(untilMenu());
    EXPECT_EQ(computerFarben, Flags({false, false, false, false}));
    for (Farbe f : {GRUEN, BLAU, ORANGE, SCHWARZ})
        EXPECT_EQ(computerStufen[f], computer::Stufe::stark);
}

// From the menu: the persons' colours by left click, the computer's by right click, start.
bool starteMitComputer(const std::vector<Farbe>& personen, const std::vector<Farbe>& computer) {
    if (!untilMenu()) return false;
    for (Farbe f : personen) {
        const Pixel p = menuFieldPixel(f);
        clickPixel(p.x, p.y);
    }
    for (Farbe f : computer) {
        const Pixel p = menuFieldPixel(f);
        rightClickPixel(p.x, p.y);
    }
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    return spiel->istGestartet();
}

bool rangListeGezeigt() {
    return spiel->istGestartet() && spiel->getSiegerCount() == spiel->getPlayerCount() &&
           b.getAngleBoardState() == 1 && Board::make == NONE;
}

// A whole game watched, not played: after the start click nothing but frames. Most frames
// are advanced without drawing, as fast play does, so that the game takes seconds.
TEST_F(ComputerGame, FourComputersPlayFromTheStartToTheRankingAndBackToTheMenu) {
    ASSERT_TRUE(starteMitComputer({}, {GRUEN, BLAU, ORANGE, SCHWARZ}));
    constexpr int gezeigtJede = 500;
    int gewaehlt = 0, wuerfe = 0, n = 0;
    bool warImMenue = false;
    for (; n < 400000 && !rangListeGezeigt(); ++n) {
        const bool waehlt = b.getGameState() == figurChoice;
        const bool rollte = diceObject.getThrowState();
        if (n % gezeigtJede == 0) {
            display();
        } else {
            advanceFrame();
        }
        if (waehlt && b.getGameState() == none) ++gewaehlt;
        if (!rollte && diceObject.getThrowState()) ++wuerfe;
        warImMenue = warImMenue || inMenu();
    }
    ASSERT_TRUE(rangListeGezeigt()) << n << " frames";
    std::printf("four computers: %d frames to the ranking, %d rolls, %d choices\n", n, wuerfe,
                gewaehlt);
    EXPECT_FALSE(warImMenue);
    EXPECT_GE(gewaehlt, 4 * 4);  // every piece has been moved at least once
    EXPECT_GT(wuerfe, gewaehlt);
    const std::vector<RanglistenZeile> zeilen = ranglistenZeilen(*spiel, scale_o);
    // Title, rule, four places; no "M: Menue", since nobody need press it.
    ASSERT_EQ(zeilen.size(), 2u + 4u);
    EXPECT_EQ(zeilen[2].text.substr(0, 3), "1. ");
    EXPECT_EQ(zeilen.back().text.substr(0, 3), "4. ");

    ASSERT_TRUE(untilMenu());
    EXPECT_EQ(spiel->getPlayerCount(), 0);
    EXPECT_FALSE(spiel->istGestartet());
    EXPECT_EQ(computerFarben, Flags({false, false, false, false}));
}

int aufDerBahn(int spieler) {
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        const int pos = spiel->getFigurFromPlayer(spieler, k)->getRelativePosition();
        n += pos >= 4 && pos <= 43;
    }
    return n;
}

// The rules engine plays on before the board has opened, until BLAU (player 1) has two
// pieces on the track and GRUEN is to roll; the piece views are made from there.
void bringeBlauAufDieBahn() {
    const boardaction szene = Board::make;
    const bool fertig = playUntil(
        *spiel, [] { return aufDerBahn(1) >= 2 && spiel->getAktiverSpieler() == 0; }, policyRoll);
    ASSERT_TRUE(fertig);
    Board::make = szene;
    delete fA;
    fA = new Figuranimation();
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        for (int k = 0; k < 4; ++k) {
            fA->setvectorGF(new gamefigur::GameFigur(spiel->getFigurFromPlayer(p, k)));
        }
    }
}

bool blauAmZug() {
    return spiel->getAktiveFarbe() == BLAU;
}

// What a person tries while the computer has the turn: every roll key and a click on each
// of the computer's pieces and on each candidate, the computer's own pick last.
void stoere(const logic::Figur* wahl) {
    for (unsigned char key : {' ', '1', '2', '3', '4', '5', '6', 'x', '\t', '\r', 'c'}) press(key);
    pressShiftTab();
    pressSpecial(GLUT_KEY_RIGHT);
    for (int k = 0; k < 4; ++k) {
        const logic::Figur* f = spiel->getFigurFromPlayer(1, k);
        if (f != wahl) clickPiece(f);
    }
    if (b.getGameState() == figurChoice && ergebnis->auswahlMoeglichkeiten != nullptr) {
        for (const logic::Figur* f : *ergebnis->auswahlMoeglichkeiten) {
            if (f != wahl) clickPiece(f);
        }
        if (wahl != nullptr) clickPiece(wahl);
    }
}

TEST_F(ComputerGame, APersonsKeysAndClicksDuringTheComputersTurnChangeNothing) {
    ASSERT_TRUE(starteMitComputer({GRUEN}, {BLAU}));
    bringeBlauAufDieBahn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_FALSE(blauAmZug());
    ASSERT_TRUE(roll(1));  // the person's roll: keys still work on the person's turn
    if (b.getGameState() == figurChoice) {
        ASSERT_TRUE(choose(ergebnis->auswahlMoeglichkeiten->front()));
    }
    ASSERT_TRUE(framesUntil(blauAmZug, 2000));

    // The computer's turn, with the person at the keys and the mouse in every frame.
    int wuerfe = 0, zuege = 0;
    for (int n = 0; n < 3000 && blauAmZug(); ++n) {
        if (readyToRoll()) {
            // It waits about 0.6 s at rest, and no key of the person rolls for it.
            int gewartet = 0;
            while (readyToRoll() && gewartet < 100) {
                stoere(nullptr);
                display();
                ++gewartet;
            }
            EXPECT_GE(gewartet, 14);
            EXPECT_LE(gewartet, 16);
            EXPECT_TRUE(diceObject.getThrowState());
            ++wuerfe;
        } else if (b.getGameState() == figurChoice) {
            const std::vector<logic::Figur*> auswahl = *ergebnis->auswahlMoeglichkeiten;
            logic::Figur* wahl = computer::waehleZug(*spiel, letzteWuerfelAugen, auswahl);
            const int augen = letzteWuerfelAugen;
            const int von = wahl->getRelativePosition();
            std::vector<std::string> hinweise;  // no call to choose: the computer does that
            for (const Hinweis& h : hinweisZeilen()) hinweise.push_back(h.text);
            EXPECT_EQ(hinweise, std::vector<std::string>{"Blau ist am Zug (Computer stark)"});
            // It lets the candidates blink in the open inset for two cycles, then picks.
            int offen = 0;
            while (b.getGameState() == figurChoice && offen < 100) {
                stoere(wahl);
                offen += pipFrameCount == pipFrameCountMax;
                display();
            }
            EXPECT_GE(offen, 24);
            EXPECT_LE(offen, 25);
            ASSERT_EQ(b.getGameState(), none);
            EXPECT_EQ(ergebnis->getFigurMove(), wahl);
            EXPECT_EQ(wahl->getRelativePosition(), von <= 3 ? 4 : von + augen);
            ++zuege;
        } else {
            stoere(nullptr);
            display();
        }
    }
    EXPECT_FALSE(blauAmZug());
    EXPECT_GE(wuerfe, 1);
    EXPECT_GE(zuege, 1);
}

struct Kamera {
    float xang, yang, xview, yview, xat, yat;
};
Kamera kamera() {
    return {xang, yang, xview, yview, xat, yat};
}

// The frames of the camera's way to the board view; the next b, pressed once it is there,
// sends it back to the player's view.
std::vector<Kamera> flugZumBrett() {
    std::vector<Kamera> flug;
    press('b');
    for (int n = 0; n < 2000 && Board::make != NONE; ++n) {
        display();
        flug.push_back(kamera());
    }
    press('b');
    return flug;
}

TEST_F(ComputerGame, FastPlayShowsEveryFifthFrameOfTheSameSequenceUntilFAgain) {
    ASSERT_TRUE(startGame({GRUEN, BLAU}));
    flugZumBrett();  // so that both flights below start from where such a flight ends
    ASSERT_TRUE(untilReadyToRoll());
    const std::vector<Kamera> normal = flugZumBrett();
    ASSERT_TRUE(untilReadyToRoll());

    press('f');
    EXPECT_TRUE(schnellSpiel);
    const std::vector<Kamera> schnell = flugZumBrett();
    ASSERT_TRUE(untilReadyToRoll());
    // Each drawn frame is the normal sequence's frame five steps on.
    ASSERT_GT(normal.size(), 15u);
    EXPECT_EQ(schnell.size(), (normal.size() + 4) / 5);
    for (std::size_t i = 0; i + 1 < schnell.size(); ++i) {
        const Kamera& n = normal[5 * i + 4];
        const Kamera& s = schnell[i];
        SCOPED_TRACE("drawn frame " + std::to_string(i));
        EXPECT_NEAR(s.xang, n.xang, 0.5f);
        EXPECT_NEAR(s.yang, n.yang, 0.5f);
        EXPECT_NEAR(s.xview, n.xview, 0.02f);
        EXPECT_NEAR(s.yview, n.yview, 0.02f);
    }

    // A roll mid-game: the inset opens five stages a drawn frame, the pieces walk on.
    ASSERT_EQ(pipFrameCount, 0);
    press('6');
    display();
    EXPECT_EQ(pipFrameCount, 5);
    ASSERT_TRUE(framesUntil([] { return !diceObject.getThrowState() && !wuerfelWuerfelt; }, 100));
    EXPECT_NE(b.getGameState(), figurChoice);  // all at home: the six moves at once
    ASSERT_TRUE(untilReadyToRoll());

    press('f');
    EXPECT_FALSE(schnellSpiel);
    press('3');
    for (int stufe = 1; stufe <= 5; ++stufe) {
        display();
        EXPECT_EQ(pipFrameCount, stufe);
    }
}

}  // namespace
