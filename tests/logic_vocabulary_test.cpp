/*
 * Checks basic rules of the logic library: what its exceptions print and carry, where new pieces
 * stand, how a colour's own field numbers map to the shared ring of 40 fields, and how long a
 * piece pointer stays usable. Each test builds its own objects; only the two expected refusal
 * texts are shared.
 */
#include <exception>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "tests/support/logic_script.h"

using namespace logic;
using testsupport::erwarteFehler;

namespace {

const char* const imHome =
    "Es gibt keine absolute Position an dieser Stelle, da sie im Home liegt.";
const char* const imZiel =
    "Es gibt keine absolute Position an dieser Stelle, da sie im Ziel liegt.";

TEST(Ausnahme, PrintSchreibtEineZeileAufStderr) {
    const eInvalidParameter fehler("Figur existiert nicht!");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    fehler.print();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The prefix comes from a plain std::exception because its what() text differs between
    // standard libraries.
    EXPECT_EQ(err, std::string(std::exception().what()) + ": Figur existiert nicht!\n");
    EXPECT_EQ(out, "");
}

TEST(Ausnahme, BehaeltDenZeigerAufDieMeldung) {
    static const char meldung[] = "Es gibt noch keinen Sieger";
    try {
        throw eInvalidParameter(meldung);
    } catch (const gameException& e) {
        // Compares addresses, not characters: the exception keeps the caller's pointer, so the
        // message must outlive it, as the static array does.
        EXPECT_EQ(e.getMessage(), meldung);
        EXPECT_STREQ(e.what(), std::exception().what());
    }
}

TEST(Spieler, NeueSpielerStehenMitIhrerFarbeImHaus) {
    Spiel spiel;
    for (Farbe f : {GRUEN, BLAU, ORANGE, SCHWARZ}) spiel.addSpieler(f);
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 4; ++i) {
            const Figur* figur = spiel.getFigurFromPlayer(s, i);
            EXPECT_EQ(figur->getFarbe(), static_cast<Farbe>(s));
            EXPECT_EQ(figur->getRelativePosition(), i);
        }
    }
    for (int feld = 0; feld < 40; ++feld) EXPECT_EQ(spiel.getFigurByAbsolutePostion(feld), nullptr);
}

TEST(Position, RelativeUndAbsolute) {
    struct Fall {
        Farbe farbe;
        int relativ;
        int absolut;
    };
    // Fields 4 to 43 lie on the ring, and each colour enters ten fields after the one before.
    // SCHWARZ at 20 gives 20 - 4 + 30 = 46, which wraps to 6.
    const Fall faelle[] = {{GRUEN, 4, 0},    {BLAU, 4, 10},  {ORANGE, 4, 20},  {SCHWARZ, 4, 30},
                           {GRUEN, 43, 39},  {BLAU, 43, 9},  {ORANGE, 43, 19}, {SCHWARZ, 43, 29},
                           {SCHWARZ, 20, 6}, {BLAU, 33, 39}, {BLAU, 34, 0}};
    for (const Fall& f : faelle)
        EXPECT_EQ(Spiel::getAbsolutePositionFromField(f.farbe, f.relativ), f.absolut)
            << f.farbe << " " << f.relativ;
}

TEST(Position, HausUndZielHabenKeineAbsolutePosition) {
    for (int r : {-1, 0, 3})
        erwarteFehler([r] { Spiel::getAbsolutePositionFromField(BLAU, r); }, imHome, false);
    // The goal is 44 to 47; 48 lies past it and still gets the goal's message, as -1 gets the
    // home's.
    for (int r : {44, 47, 48})
        erwarteFehler([r] { Spiel::getAbsolutePositionFromField(BLAU, r); }, imZiel, false);
    Spiel spiel;
    spiel.addSpieler(ORANGE);
    erwarteFehler([&] { spiel.getFigurFromPlayer(0, 3)->getAbsolutePosition(); }, imHome, false);
}

TEST(Figuren, BleibenGueltigWennSpielerVerschobenWerdenUndDasSpielEndet) {
    auto spiel = std::make_unique<Spiel>();
    spiel->addSpieler(SCHWARZ);
    Figur* figur = spiel->getFigurFromPlayer(0, 2);
    // Both land before SCHWARZ, so the player value is moved twice.
    spiel->addSpieler(GRUEN);
    spiel->addSpieler(BLAU);
    // The index changed from 0 to 2, but the piece must keep its address.
    EXPECT_EQ(spiel->getFigurFromPlayer(2, 2), figur);
    spiel->removeSpieler(SCHWARZ);
    spiel.reset();
    EXPECT_EQ(figur->getFarbe(), SCHWARZ);
    EXPECT_EQ(figur->getRelativePosition(), 2);
}

}  // namespace
