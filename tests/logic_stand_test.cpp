/*
 * Checks that a game can be written out as a SpielStand, built again from it and played on as if
 * nothing had happened. The tests take the opening state of anfang() or one written out in full
 * and hand it to the Spiel constructor, stelleWiederHer or Spiel::pruefe, which must refuse an
 * impossible state. In a SpielStand, positions are listed by piece index, and aktiverSpieler is an
 * index into the player list. The last test plays a game and its restored copy side by side; their
 * pieces are different objects, so it compares them by player and piece index.
 */
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "tests/support/logic_script.h"

using namespace logic;
using testsupport::Ergebnis;

namespace {

// GRUEN and BLAU, everything at home, GRUEN to roll.
SpielStand anfang() {
    SpielStand stand;
    // The first list gives the positions of pieces 0 to 3; the second names the pieces in pool
    // order and must hold each index once.
    stand.spieler = {SpielerStand{GRUEN, {0, 1, 2, 3}, {0, 1, 2, 3}},
                     SpielerStand{BLAU, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    return stand;
}

// A state using this also has to name the colour in sieger; finished pieces without a rank are
// refused.
SpielerStand fertig(Farbe farbe) {
    return SpielerStand{farbe, {44, 45, 46, 47}, {0, 1, 2, 3}};
}

// Keeps the game open when one of GRUEN and BLAU has finished: with two players the first finish
// already completes the ranking.
void dreiSpieler(SpielStand& s) {
    s.spieler.push_back(SpielerStand{ORANGE, {0, 1, 2, 3}, {0, 1, 2, 3}});
}

TEST(SpielAusStand, BuildsTheGameItDescribesAndReadsItBack) {
    SpielStand stand;
    // Both unfinished players list their home pieces out of index order, ORANGE 2 before 0 and
    // SCHWARZ 1 before 0, so sorting by index on the way would show in the final comparison.
    stand.spieler = {fertig(GRUEN), SpielerStand{ORANGE, {2, 24, 0, 45}, {2, 0, 1, 3}},
                     SpielerStand{SCHWARZ, {1, 0, 43, 10}, {1, 0, 3, 2}}};
    stand.aktiverSpieler = 2;
    stand.wuerfelVersuch = 0;
    stand.sieger = {GRUEN};

    Spiel spiel(stand);
    EXPECT_TRUE(spiel.istGestartet());
    EXPECT_EQ(spiel.getAktiveFarbe(), SCHWARZ);
    EXPECT_EQ(spiel.getSiegerByID(0), GRUEN);
    EXPECT_EQ(testsupport::positionen(spiel, ORANGE), (std::vector<int>{2, 24, 0, 45}));
    // ORANGE's start, relative 4, is absolute 20, so relative 24 is 20 fields on and wraps from 40
    // to 0.
    EXPECT_EQ(spiel.getFigurByAbsolutePostion(0), testsupport::figurVon(spiel, ORANGE, 1));
    EXPECT_EQ(spiel.getSpielStand(), stand);
}

// A game put back into an earlier state of its own keeps its pieces, which the views on the
// board refer to; a state of other players, or one the rules cannot reach, changes nothing.
TEST(SpielAusStand, PutBackIntoAnEarlierStateKeepsItsPieces) {
    SpielStand vorher = anfang();
    vorher.spieler[0].positionen = {0, 1, 2, 17};
    Spiel spiel(vorher);
    Figur* figur = testsupport::figurVon(spiel, GRUEN, 3);
    // The first call only asks and the second plays the move, 17 + 5 = 22. Both results belong to
    // the caller, hence the deletes.
    delete spiel.ziehe(5, nullptr);
    delete spiel.ziehe(5, figur);
    ASSERT_EQ(figur->getRelativePosition(), 22);
    const SpielStand danach = spiel.getSpielStand();

    spiel.stelleWiederHer(vorher);
    EXPECT_EQ(spiel.getSpielStand(), vorher);
    EXPECT_EQ(testsupport::figurVon(spiel, GRUEN, 3), figur);
    EXPECT_EQ(figur->getRelativePosition(), 17);

    SpielStand fremd = anfang();
    dreiSpieler(fremd);
    SpielStand unmoeglich = danach;
    unmoeglich.spieler[1].positionen = {0, 0, 2, 3};
    for (const SpielStand& falsch : {fremd, unmoeglich}) {
        EXPECT_THROW(spiel.stelleWiederHer(falsch), gameException);
        EXPECT_EQ(spiel.getSpielStand(), vorher);
    }
}

// The order of a pool list decides the order of the candidates, so it survives a save.
TEST(SpielAusStand, KeepsTheOrderOfThePoolLists) {
    SpielStand stand = anfang();
    // Pieces 2 and 3 are at home, 1 and 0 on the track. A roll of 1 moves only the track pieces,
    // so the candidates come as 1, 0, against index order.
    stand.spieler[0] = SpielerStand{GRUEN, {10, 20, 2, 3}, {2, 3, 1, 0}};
    Spiel spiel(stand);
    const Ergebnis frage = testsupport::ziehe(spiel, 1);
    ASSERT_EQ(frage->getErgebnis(), ZUGFRAGE);
    EXPECT_EQ(*frage->auswahlMoeglichkeiten, testsupport::figurenVon(spiel, GRUEN, {1, 0}));

    // Equal states keep the same order within each pool, however the pools are interleaved.
    EXPECT_EQ(spiel.getSpielStand().spieler[0],
              (SpielerStand{GRUEN, {10, 20, 2, 3}, {1, 2, 0, 3}}));
    // Here 0 stands before 1 within the track pool, which makes the states differ; above, {1, 2,
    // 0, 3} kept 1 before 0 and 2 before 3.
    EXPECT_FALSE(spiel.getSpielStand().spieler[0] ==
                 (SpielerStand{GRUEN, {10, 20, 2, 3}, {2, 3, 0, 1}}));
}

TEST(SpielAusStand, PlaysOnWithItsTriesAndItsRanking) {
    SpielStand stand = anfang();
    // Two tries are used up, so this roll is the third and the turn passes instead of giving
    // NEUERVERSUCH.
    stand.wuerfelVersuch = 2;
    Spiel spiel(stand);
    EXPECT_EQ(testsupport::ziehe(spiel, 3)->getErgebnis(), NICHTSMOEGLICH);
    EXPECT_EQ(spiel.getAktiveFarbe(), BLAU);

    // A player who finishes with a six keeps the turn for one more roll.
    SpielStand sechs = anfang();
    dreiSpieler(sechs);
    sechs.spieler[0] = fertig(GRUEN);
    sechs.sieger = {GRUEN};
    Spiel nachSechs(sechs);
    EXPECT_EQ(testsupport::ziehe(nachSechs, 3)->getErgebnis(), NICHTSMOEGLICH);
    EXPECT_EQ(nachSechs.getAktiveFarbe(), BLAU);

    // One piece from the goal in a game of three with BLAU ranked: GRUEN's last move ends it.
    SpielStand ende;
    // 42 + 2 = 44, the last free goal field. ORANGE has not finished but takes the remaining third
    // rank.
    ende.spieler = {SpielerStand{GRUEN, {45, 46, 47, 42}, {0, 1, 2, 3}}, fertig(BLAU),
                    SpielerStand{ORANGE, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    ende.sieger = {BLAU};
    Spiel letzte(ende);
    testsupport::ziehe(letzte, 2, testsupport::figurVon(letzte, GRUEN, 3));
    ASSERT_EQ(letzte.getSiegerCount(), 3);
    EXPECT_EQ(letzte.getSiegerByID(1), GRUEN);
    EXPECT_EQ(letzte.getSiegerByID(2), ORANGE);
}

// aendere spoils a fresh anfang() in place, and meldung is the error then expected; fall only
// labels the failure output.
struct Unmoeglich {
    const char* fall;
    std::function<void(SpielStand&)> aendere;
    const char* meldung;
};

const char* const spielerZahl = "Ein Spielstand braucht zwei bis vier Spieler.";
const char* const farbFolge =
    "Die Spieler eines Spielstands brauchen verschiedene Farben in Zugreihenfolge.";
const char* const reihenfolge = "Die Reihenfolge der Figuren nennt nicht jede Figur genau einmal.";
const char* const keinFeld = "Eine Figur des Spielstands steht auf keinem Feld.";
const char* const eigenesFeld = "Zwei Figuren eines Spielers stehen auf demselben Feld.";
const char* const bahnFeld = "Zwei Figuren stehen auf demselben Feld der Bahn.";
const char* const rangliste = "Die Rangliste des Spielstands ist nicht moeglich.";
const char* const keinAktiver = "Den aktiven Spieler des Spielstands gibt es nicht.";
const char* const versuch = "Der Wuerfelversuch des Spielstands ist nicht moeglich.";

const Unmoeglich unmoeglicheStaende[] = {
    {"one player", [](SpielStand& s) { s.spieler.pop_back(); }, spielerZahl},
    {"five players",
     [](SpielStand& s) {
         dreiSpieler(s);
         // SCHWARZ twice breaks the colour rule as well; expecting spielerZahl fixes that the
         // number of players is checked first.
         s.spieler.push_back(SpielerStand{SCHWARZ});
         s.spieler.push_back(SpielerStand{SCHWARZ});
     },
     spielerZahl},
    {"out of turn order", [](SpielStand& s) { std::swap(s.spieler[0], s.spieler[1]); }, farbFolge},
    {"a colour twice", [](SpielStand& s) { s.spieler[1].farbe = GRUEN; }, farbFolge},
    {"a piece named twice",
     [](SpielStand& s) {
         s.spieler[0].reihenfolge = {0, 1, 1, 3};
     },
     reihenfolge},
    {"no such piece",
     [](SpielStand& s) {
         s.spieler[0].reihenfolge = {0, 1, 2, 4};
     },
     reihenfolge},
    {"beyond the goal", [](SpielStand& s) { s.spieler[0].positionen[3] = 48; }, keinFeld},
    {"before home", [](SpielStand& s) { s.spieler[0].positionen[0] = -1; }, keinFeld},
    {"two on a home field",
     [](SpielStand& s) {
         s.spieler[1].positionen = {0, 0, 2, 3};
     },
     eigenesFeld},
    {"two on a goal field",
     [](SpielStand& s) {
         s.spieler[1].positionen = {45, 45, 2, 3};
     },
     eigenesFeld},
    {"two colours on one track field",
     [](SpielStand& s) {
         s.spieler[0].positionen[0] = 14;  // absolute 10, BLAU's start field
         // The relative positions 14 and 4 differ; the clash shows only once both are turned into
         // absolute fields.
         s.spieler[1].positionen[0] = 4;
     },
     bahnFeld},
    {"ranked without finishing", [](SpielStand& s) { s.sieger = {BLAU}; }, rangliste},
    {"finished without a rank",
     [](SpielStand& s) {
         dreiSpieler(s);
         s.spieler[1] = fertig(BLAU);
     },
     rangliste},
    {"ranked twice",
     [](SpielStand& s) {
         dreiSpieler(s);
         s.spieler.push_back(SpielerStand{SCHWARZ});
         s.spieler[1] = fertig(BLAU);
         s.sieger = {BLAU, BLAU};
     },
     rangliste},
    {"ranking of a colour that does not play",
     [](SpielStand& s) {
         dreiSpieler(s);
         s.sieger = {SCHWARZ};
     },
     rangliste},
    {"ranking already complete",
     [](SpielStand& s) {
         // BLAU's finish ends a game of two, so there is no turn left to play from this state.
         s.spieler[1] = fertig(BLAU);
         s.sieger = {BLAU};
     },
     rangliste},
    {"active player beyond the list", [](SpielStand& s) { s.aktiverSpieler = 2; }, keinAktiver},
    {"negative active player", [](SpielStand& s) { s.aktiverSpieler = -1; }, keinAktiver},
    {"a fourth try", [](SpielStand& s) { s.wuerfelVersuch = 3; }, versuch},
    {"negative tries", [](SpielStand& s) { s.wuerfelVersuch = -1; }, versuch},
};

TEST(SpielAusStand, RefusesEveryStateTheRulesCannotReach) {
    for (const Unmoeglich& u : unmoeglicheStaende) {
        SCOPED_TRACE(u.fall);
        SpielStand stand = anfang();
        u.aendere(stand);
        testsupport::erwarteFehler([&stand] { Spiel spiel(stand); }, u.meldung, false);
        testsupport::erwarteFehler([&stand] { Spiel::pruefe(stand); }, u.meldung, false);
    }
}

// ---------------------------------------------------------------- round trip in play

const int maxWuerfe = 20000;

// Where a piece is in its game: player index and piece index.
std::pair<int, int> kennung(const Spiel& spiel, const Figur* figur) {
    // A piece of one game is not found in another, so {-1, -1} marks a foreign pointer; indexes
    // are what two games can compare.
    for (int s = 0; s < spiel.getPlayerCount(); ++s)
        for (int i = 0; i < 4; ++i)
            if (spiel.getFigurFromPlayer(s, i) == figur) return {s, i};
    return {-1, -1};
}

// For question results only, since the list pointer is followed. The order is kept, so a
// comparison also covers the order of the candidates.
std::vector<std::pair<int, int>> kennungen(const Spiel& spiel, const ZugErgebnis& frage) {
    std::vector<std::pair<int, int>> liste;
    for (const Figur* f : *frage.auswahlMoeglichkeiten) liste.push_back(kennung(spiel, f));
    return liste;
}

bool istFrage(const ZugErgebnis& e) {
    return e.getErgebnis() == ZUGFRAGE || e.getErgebnis() == SCHMEISSFRAGE;
}

std::vector<Farbe> siegerListe(const Spiel& spiel) {
    std::vector<Farbe> liste;
    for (int i = 0; i < spiel.getSiegerCount(); ++i) liste.push_back(spiel.getSiegerByID(i));
    return liste;
}

bool rangListeVoll(const Spiel& spiel) {
    return spiel.getSiegerCount() == spiel.getPlayerCount();
}

// When a game is saved and continued: at a roll number, once someone has finished, or once
// a player has an extra try. A question changes nothing, so a save with a choice pending
// is the save before the roll.
struct Unterbrechung {
    // The flags come first: imVersuch outweighs nachErstemSieger, and abWurf counts only when both
    // are false.
    int abWurf;
    bool nachErstemSieger;
    bool imVersuch;

    bool jetzt(const Spiel& spiel, int wurf) const {
        // Extra tries come mostly at the start, while every piece is at home.
        if (imVersuch) return spiel.getSpielStand().wuerfelVersuch > 0;
        if (nachErstemSieger) return spiel.getSiegerCount() > 0;
        return wurf >= abWurf;
    }
};

// Random games, each saved once and continued from the save alongside the original with
// the same rolls and picks; both must agree on every answer, every state and the ranking.
TEST(SpielAusStand, AGameContinuedFromItsStateEndsLikeTheUninterruptedOne) {
    const std::vector<std::vector<Farbe>> besetzungen = {{GRUEN, BLAU},
                                                         {BLAU, SCHWARZ},
                                                         {GRUEN, BLAU, ORANGE},
                                                         {GRUEN, ORANGE, SCHWARZ},
                                                         {GRUEN, BLAU, ORANGE, SCHWARZ}};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 zufall(seed);
        const std::vector<Farbe>& farben = besetzungen[seed % besetzungen.size()];
        Spiel original;
        for (Farbe f : farben) original.addSpieler(f);
        original.start(farben.front());
        // Seed 3 has three players and is saved after the first finish, seed 1 in an extra try,
        // seed 2 at a roll from 0 to 119. Seed 6 has two players, where the first finish already
        // ends the loop, so it too goes by roll number.
        const Unterbrechung unterbrechung{static_cast<int>(zufall() % 120),
                                          farben.size() > 2 && seed % 3 == 0, seed % 3 == 1};
        std::unique_ptr<Spiel> kopie;

        for (int wurf = 0; wurf < maxWuerfe && !rangListeVoll(original); ++wurf) {
            const int augen = 1 + static_cast<int>(zufall() % 6);
            // Drawn even without a question, so the number stream does not depend on the answers;
            // both games use the same value.
            const unsigned wahl = zufall();
            if (!kopie && unterbrechung.jetzt(original, wurf))
                kopie = std::make_unique<Spiel>(original.getSpielStand());

            const Ergebnis frage(original.ziehe(augen, nullptr));
            if (kopie) {
                const Ergebnis kopieFrage(kopie->ziehe(augen, nullptr));
                ASSERT_EQ(kopieFrage->getErgebnis(), frage->getErgebnis());
                if (istFrage(*frage)) {
                    ASSERT_EQ(kennungen(*kopie, *kopieFrage), kennungen(original, *frage));
                    // The copy needs a piece of its own, taken from its own list; the equal lists
                    // above make the same index mean the same choice.
                    const auto& liste = *kopieFrage->auswahlMoeglichkeiten;
                    delete kopie->ziehe(augen, liste[wahl % liste.size()]);
                }
            }
            if (istFrage(*frage)) {
                const auto& liste = *frage->auswahlMoeglichkeiten;
                delete original.ziehe(augen, liste[wahl % liste.size()]);
            }
            if (kopie) {
                ASSERT_EQ(kopie->getSpielStand(), original.getSpielStand());
            }
        }
        // The loop also stops at maxWuerfe, so a stuck game fails here.
        ASSERT_TRUE(rangListeVoll(original));
        // Without a save the comparisons in the loop would never have run.
        ASSERT_TRUE(kopie != nullptr);
        EXPECT_EQ(siegerListe(*kopie), siegerListe(original));
    }
}

}  // namespace
