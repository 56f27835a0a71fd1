/*
 * Tests the game object around the moves: who sits where, when a game may start, which calls are
 * refused with which message, and how pieces are found by field. Positions are reached by playing
 * scripted rolls, not by setting them. A piece's relative position counts from its own colour: 0
 * to 3 at home, 4 to 43 on the track, 44 to 47 in the goal. The absolute position, 0 to 39, is
 * shared by all colours and exists only on the track.
 */
#include <functional>
#include <memory>
#include <vector>

#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "tests/support/logic_script.h"

using namespace logic;
using testsupport::erwarteFehler;
using testsupport::figurVon;
using testsupport::neuesSpiel;
using testsupport::Skript;

namespace {

// Reads the seating through each player's first piece, so it works before the start as well as
// after it.
std::vector<Farbe> reihenfolge(const Spiel& spiel) {
    std::vector<Farbe> farben;
    for (int i = 0; i < spiel.getPlayerCount(); ++i)
        farben.push_back(spiel.getFigurFromPlayer(i, 0)->getFarbe());
    return farben;
}

TEST(Aufstellung, SpielerStehenNachFarbeSortiert) {
    Spiel spiel;
    for (Farbe f : {SCHWARZ, GRUEN, ORANGE}) spiel.addSpieler(f);
    // The seats follow the colours, not the order of joining. BLAU, added last further down, is
    // slotted in between GRUEN and SCHWARZ.
    EXPECT_EQ(reihenfolge(spiel), (std::vector<Farbe>{GRUEN, ORANGE, SCHWARZ}));
    spiel.removeSpieler(ORANGE);
    spiel.addSpieler(BLAU);
    EXPECT_EQ(reihenfolge(spiel), (std::vector<Farbe>{GRUEN, BLAU, SCHWARZ}));
    EXPECT_FALSE(spiel.istGestartet());
    EXPECT_EQ(spiel.getSiegerCount(), 0);

    spiel.start(SCHWARZ);
    EXPECT_TRUE(spiel.istGestartet());
    // The index refers to the sorted seats, so SCHWARZ is 2 although it joined first.
    EXPECT_EQ(spiel.getAktiverSpieler(), 2);
    EXPECT_EQ(spiel.getAktiveFarbe(), SCHWARZ);
}

TEST(Aufstellung, DoppelteFarbeAendertDieListeNicht) {
    Spiel spiel;
    spiel.addSpieler(BLAU);
    spiel.addSpieler(ORANGE);
    erwarteFehler([&] { spiel.addSpieler(BLAU); }, "Es gibt bereits einen Spieler mit der Farbe.",
                  true);
    EXPECT_EQ(reihenfolge(spiel), (std::vector<Farbe>{BLAU, ORANGE}));
}

TEST(Aufstellung, AbgelehnteStartsLassenDasSpielUngestartet) {
    Spiel spiel;
    spiel.addSpieler(GRUEN);
    erwarteFehler([&] { spiel.start(BLAU); }, "Einen Spieler mit dieser Farbe gibt es nicht.",
                  true);
    EXPECT_FALSE(spiel.istGestartet());
    // The refused start must leave the game startable, and a single player is enough for it.
    spiel.start(GRUEN);
    erwarteFehler([&] { spiel.start(GRUEN); },
                  "Ein bereits gestartetes Spiel, kann nicht gestartet werden.", false);
}

TEST(Aufstellung, Ablehnungen) {
    Spiel offen;
    offen.addSpieler(GRUEN);
    const Spiel leer;
    const std::unique_ptr<Spiel> laufend = neuesSpiel({GRUEN, BLAU, ORANGE, SCHWARZ});
    struct Fall {
        std::function<void()> aufruf;
        const char* meldung;
        bool ungueltigerParameter;
    };
    // The calls capture the three games by reference and run only in the loop below. Player 9 with
    // piece 9 gets the message about the player, so that index is checked first. Position 48 is
    // one past the last goal field.
    const Fall faelle[] = {
        {[&] { laufend->addSpieler(GRUEN); }, "Das Spiel ist bereits gestartet worden.", false},
        {[&] { laufend->removeSpieler(GRUEN); }, "Das Spiel ist bereits gestartet worden.", false},
        {[&] { offen.removeSpieler(BLAU); },
         "Dieser Spieler kann nicht entfernt werden, da er nicht existiert.", true},
        {[&] { offen.getSiegerByID(0); }, "Es gibt noch keinen Sieger", false},
        {[&] { laufend->getFigurFromPlayer(4, 0); }, "Spieler existiert nicht!", true},
        {[&] { laufend->getFigurFromPlayer(-1, 0); }, "Spieler existiert nicht!", true},
        {[&] { laufend->getFigurFromPlayer(9, 9); }, "Spieler existiert nicht!", true},
        {[&] { laufend->getFigurFromPlayer(0, 4); }, "Figur existiert nicht!", true},
        {[&] { laufend->getFigurFromPlayer(0, -1); }, "Figur existiert nicht!", true},
        {[&] { laufend->getAnyFigurByColorAndRelativePosition(ORANGE, 48); },
         "Es gibt keine absolute Position an dieser Stelle, da sie im Ziel liegt.", false},
        {[&] { leer.getAktiveFarbe(); },
         "Schwerer Ausnahmefehler: Dieser aktive Spieler ist nicht moeglich!!!", false},
    };
    for (const Fall& f : faelle) erwarteFehler(f.aufruf, f.meldung, f.ungueltigerParameter);
    // A refused call must not have added or removed a player on the way.
    EXPECT_EQ(laufend->getPlayerCount(), 4);
    EXPECT_EQ(offen.getPlayerCount(), 1);
}

TEST(Suche, FindetFigurenNachFeld) {
    const std::unique_ptr<Spiel> spiel = neuesSpiel({GRUEN, BLAU});
    Figur* g0 = figurVon(*spiel, GRUEN, 0);
    Figur* b0 = figurVon(*spiel, BLAU, 0);
    // GRUEN's relative 14 is absolute 10, BLAU's start field.
    ASSERT_TRUE(Skript().setzeAuf(GRUEN, 0, 14).spiele(*spiel));
    // The other seven pieces are at home and have no place on the track, so just one field may
    // answer.
    for (int feld = 0; feld < 40; ++feld)
        EXPECT_EQ(spiel->getFigurByAbsolutePostion(feld), feld == 10 ? g0 : nullptr) << feld;
    // BLAU's 4 and GRUEN's 14 are both absolute 10. The search for any figure finds the foreign
    // piece there, the search by colour below does not.
    EXPECT_EQ(spiel->getAnyFigurByColorAndRelativePosition(BLAU, 4), g0);
    EXPECT_EQ(spiel->getFigurByColorAndRelativePosition(BLAU, 4), nullptr);
    EXPECT_EQ(spiel->getFigurByColorAndRelativePosition(GRUEN, 14), g0);
    EXPECT_EQ(spiel->getFigurByColorAndRelativePosition(GRUEN, 1), figurVon(*spiel, GRUEN, 1));
    EXPECT_EQ(spiel->getAnyFigurByColorAndRelativePosition(BLAU, 0), b0);
    // A colour that is not playing gives null rather than an error.
    EXPECT_EQ(spiel->getFigurByColorAndRelativePosition(ORANGE, 0), nullptr);

    // BLAU comes out onto its start field and throws g0 home.
    ASSERT_TRUE(Skript().raus(BLAU, 0).spiele(*spiel));
    EXPECT_EQ(spiel->getFigurByAbsolutePostion(10), b0);
    EXPECT_EQ(spiel->getAnyFigurByColorAndRelativePosition(GRUEN, 14), b0);
    // Thrown home, g0 is back on its home field 0, which the search by colour covers too.
    EXPECT_EQ(spiel->getFigurByColorAndRelativePosition(GRUEN, 0), g0);
}

TEST(Suche, ZielfigurenNurUeberIhreFarbe) {
    const std::unique_ptr<Spiel> spiel = neuesSpiel({GRUEN, BLAU});
    Figur* g0 = figurVon(*spiel, GRUEN, 0);
    ASSERT_TRUE(Skript().setzeAuf(GRUEN, 0, 45).spiele(*spiel));
    EXPECT_EQ(spiel->getAnyFigurByColorAndRelativePosition(GRUEN, 45), g0);
    EXPECT_EQ(spiel->getAnyFigurByColorAndRelativePosition(GRUEN, 46), nullptr);
    // Goal fields belong to one colour: BLAU's 45 is a different field from GRUEN's 45.
    EXPECT_EQ(spiel->getAnyFigurByColorAndRelativePosition(BLAU, 45), nullptr);
    // A piece in the goal must not turn up on any track field.
    for (int feld = 0; feld < 40; ++feld)
        EXPECT_EQ(spiel->getFigurByAbsolutePostion(feld), nullptr);
}

}  // namespace
