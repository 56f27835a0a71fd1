/*
 * Plays whole games with random colours, rolls and choices and checks the rules engine after every
 * roll. A Stand records the positions before the roll; the engine's answer goes to the checks for
 * a question and its move, or to those for a roll without a move, and then the whole board is
 * checked. The engine reports a turn passed without a move and the end of the game through the
 * globals Board::make and spielEnde, so both are reset before a game. A fatal assertion leaves
 * only its own function, so the loop wraps the helpers in ASSERT_NO_FATAL_FAILURE.
 */
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "app/shell.h"
#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "scene/board.h"
#include "tests/support/logic_script.h"

using namespace logic;

namespace {

const int spieleJeAnzahl = 300;
// Far above any real game; a game that runs this long is stuck.
const int maxWuerfe = 20000;

// Relative positions run 0 to 3 at home, 4 to 43 on the track and 44 to 47 in the goal, so 3 is
// still home and 4 is already the start field.
bool imHaus(const Figur* f) {
    return f->getRelativePosition() <= 3;
}
bool imZiel(const Figur* f) {
    return f->getRelativePosition() >= 44;
}

// Every piece of the game with its position, for comparing before and after a call.
struct Stand {
    // Both vectors share one index, player times four plus piece. The pointers are borrowed from
    // the game, while the positions are copies that stay as they were when the pieces move.
    std::vector<Figur*> figuren;
    std::vector<int> positionen;

    explicit Stand(const Spiel& spiel) {
        for (int s = 0; s < spiel.getPlayerCount(); ++s)
            for (int i = 0; i < 4; ++i) {
                figuren.push_back(spiel.getFigurFromPlayer(s, i));
                positionen.push_back(figuren.back()->getRelativePosition());
            }
    }
    // f must be a piece of the recorded game; for a stranger the search ends at figuren.size(), an
    // index with no position.
    int vorher(const Figur* f) const {
        return positionen[std::find(figuren.begin(), figuren.end(), f) - figuren.begin()];
    }
};

bool istFertig(const Spiel& spiel, int spieler) {
    for (int i = 0; i < 4; ++i)
        if (!imZiel(spiel.getFigurFromPlayer(spieler, i))) return false;
    return true;
}

// Four distinct pieces of the player's colour per player, players in colour order,
// no two pieces on one field, and the track lookup agreeing with the positions.
void pruefeSpieler(const Spiel& spiel) {
    // Occupant by absolute field 0 to 39, rebuilt from the positions alone and compared with the
    // engine's lookup at the end.
    std::vector<const Figur*> aufFeld(40, nullptr);
    for (int s = 0; s < spiel.getPlayerCount(); ++s) {
        const Farbe farbe = spiel.getFigurFromPlayer(s, 0)->getFarbe();
        if (s > 0) {
            ASSERT_LT(spiel.getFigurFromPlayer(s - 1, 0)->getFarbe(), farbe);
        }
        std::set<int> felder;
        std::set<const Figur*> eigene;
        for (int i = 0; i < 4; ++i) {
            const Figur* f = spiel.getFigurFromPlayer(s, i);
            const int r = f->getRelativePosition();
            ASSERT_EQ(f->getFarbe(), farbe);
            ASSERT_GE(r, 0);
            ASSERT_LE(r, 47);
            ASSERT_TRUE(felder.insert(r).second) << "two pieces on relative " << r;
            ASSERT_TRUE(eigene.insert(f).second);
            ASSERT_EQ(spiel.getFigurByColorAndRelativePosition(farbe, r), f);
            if (imHaus(f) || imZiel(f)) continue;
            ASSERT_EQ(aufFeld[f->getAbsolutePosition()], nullptr) << "two pieces on a track field";
            aufFeld[f->getAbsolutePosition()] = f;
        }
    }
    for (int feld = 0; feld < 40; ++feld)
        ASSERT_EQ(spiel.getFigurByAbsolutePostion(feld), aufFeld[feld]);
}

class Zufallsspiel : public ::testing::TestWithParam<int> {
protected:
    // The globals outlive a Spiel. With spielEnde left true from the last game, the loop in
    // spieleBisZumEnde would not roll once.
    void SetUp() override {
        Board::make = NONE;
        spielEnde = false;
    }

    // The seed depends only on the player count, so a failure repeats. SetUp leaves the generator
    // alone, which lets the games of one test differ.
    std::mt19937 zufall{20261218u + static_cast<unsigned>(GetParam())};

    int zufallsZahl(int von, int bis) {
        return std::uniform_int_distribution<int>(von, bis)(zufall);
    }

    // Cutting the shuffled list picks random colours and also a random order of joining;
    // pruefeSpieler still expects the players in colour order.
    std::unique_ptr<Spiel> neuesSpiel() {
        std::vector<Farbe> farben = {GRUEN, BLAU, ORANGE, SCHWARZ};
        std::shuffle(farben.begin(), farben.end(), zufall);
        farben.resize(GetParam());
        auto spiel = std::make_unique<Spiel>();
        for (Farbe f : farben) spiel->addSpieler(f);
        spiel->start(farben[zufallsZahl(0, GetParam() - 1)]);
        return spiel;
    }

    void pruefeFrage(const Spiel& spiel, const ZugErgebnis& frage);
    void pruefeZug(const Stand& vorher, int wuerfel, const ZugErgebnis& frage, Figur* gewaehlt,
                   const ZugErgebnis& zug);
    void pruefeKeinZug(const Spiel& spiel, const Stand& vorher, int vorherAktiv, int wuerfel,
                       const ZugErgebnis& e);
    void pruefeWechsel(const Spiel& spiel, int vorherAktiv, bool zugBleibt);
    void pruefeEnde(Spiel& spiel);
    void spieleBisZumEnde(Spiel& spiel);
};

void Zufallsspiel::pruefeFrage(const Spiel& spiel, const ZugErgebnis& frage) {
    ASSERT_NE(frage.auswahlMoeglichkeiten, nullptr);
    const std::vector<Figur*>& liste = *frage.auswahlMoeglichkeiten;
    ASSERT_FALSE(liste.empty());
    const std::set<Figur*> verschieden(liste.begin(), liste.end());
    ASSERT_EQ(verschieden.size(), liste.size());
    std::set<Figur*> haus;
    for (int i = 0; i < 4; ++i) {
        Figur* f = spiel.getFigurFromPlayer(spiel.getAktiverSpieler(), i);
        if (imHaus(f)) haus.insert(f);
    }
    for (Figur* f : liste) ASSERT_EQ(f->getFarbe(), spiel.getAktiveFarbe());
    // Home pieces are only ever offered all together, on a six.
    if (imHaus(liste.front())) {
        ASSERT_EQ(verschieden, haus);
    }
}

void Zufallsspiel::pruefeWechsel(const Spiel& spiel, int vorherAktiv, bool zugBleibt) {
    if (zugBleibt) {
        ASSERT_EQ(spiel.getAktiverSpieler(), vorherAktiv);
    } else {
        ASSERT_NE(spiel.getAktiverSpieler(), vorherAktiv);
        // A finished player is skipped. At the end of the game the turn lands on the last place,
        // the one player not finished.
        ASSERT_FALSE(istFertig(spiel, spiel.getAktiverSpieler()));
    }
}

void Zufallsspiel::pruefeZug(const Stand& vorher, int wuerfel, const ZugErgebnis& frage,
                             Figur* gewaehlt, const ZugErgebnis& zug) {
    const bool schmeissen = frage.getErgebnis() == SCHMEISSFRAGE;
    ASSERT_EQ(zug.getErgebnis(), schmeissen ? RAUSSCHMISS : SETZEFIGUR);
    ASSERT_EQ(zug.getFigurMove(), gewaehlt);
    ASSERT_EQ(zug.auswahlMoeglichkeiten, nullptr);
    const int von = vorher.vorher(gewaehlt);
    // A home piece goes to the start field 4 whatever the roll; otherwise 17 with a roll of 5
    // gives 22.
    const int ziel = von <= 3 ? 4 : von + wuerfel;
    ASSERT_EQ(gewaehlt->getRelativePosition(), ziel);

    const Figur* geschmissen = zug.getFigurSchmiss();
    if (schmeissen) {
        ASSERT_NE(geschmissen, nullptr);
        ASSERT_NE(geschmissen->getFarbe(), gewaehlt->getFarbe());
        ASSERT_TRUE(imHaus(geschmissen));
        // The captured piece is home by now, so its old field comes from the snapshot. Colours
        // count from different starts, so only absolute fields can be compared.
        const int feld = Spiel::getAbsolutePositionFromField(geschmissen->getFarbe(),
                                                             vorher.vorher(geschmissen));
        ASSERT_EQ(feld, gewaehlt->getAbsolutePosition());
    } else {
        ASSERT_EQ(geschmissen, nullptr);
    }
    for (std::size_t i = 0; i < vorher.figuren.size(); ++i) {
        const Figur* f = vorher.figuren[i];
        if (f != gewaehlt && f != geschmissen) {
            ASSERT_EQ(f->getRelativePosition(), vorher.positionen[i]);
        }
    }
    // A played move leaves no note here even when the turn passes; only a roll without a move sets
    // SWITCHPLAYER.
    ASSERT_EQ(Board::make, NONE);
}

void Zufallsspiel::pruefeKeinZug(const Spiel& spiel, const Stand& vorher, int vorherAktiv,
                                 int wuerfel, const ZugErgebnis& e) {
    ASSERT_TRUE(e.getErgebnis() == NEUERVERSUCH || e.getErgebnis() == NICHTSMOEGLICH)
        << e.getErgebnis();
    ASSERT_EQ(e.auswahlMoeglichkeiten, nullptr);
    ASSERT_EQ(Stand(spiel).positionen, vorher.positionen);
    // NICHTSMOEGLICH on a 3 passes the turn, on a 6 the player rolls again; NEUERVERSUCH keeps the
    // turn too.
    const bool wechsel = e.getErgebnis() == NICHTSMOEGLICH && wuerfel != 6;
    ASSERT_EQ(Board::make, wechsel ? SWITCHPLAYER : NONE);
    pruefeWechsel(spiel, vorherAktiv, !wechsel);
}

void Zufallsspiel::pruefeEnde(Spiel& spiel) {
    const int anzahl = spiel.getPlayerCount();
    ASSERT_EQ(spiel.getSiegerCount(), anzahl);
    std::set<Farbe> farben;
    for (int platz = 0; platz < anzahl; ++platz) {
        const Farbe farbe = spiel.getSiegerByID(platz);
        ASSERT_TRUE(farben.insert(farbe).second);
        int spieler = 0;
        while (spiel.getFigurFromPlayer(spieler, 0)->getFarbe() != farbe) ++spieler;
        // Everyone but the last place has all four pieces in the goal.
        ASSERT_EQ(istFertig(spiel, spieler), platz < anzahl - 1);
    }
    // The call is expected to throw; should it return, the result is still freed.
    testsupport::erwarteFehler([&] { delete spiel.ziehe(zufallsZahl(1, 6), nullptr); },
                               "Das Spiel wurde bereits beendet", false);
}

void Zufallsspiel::spieleBisZumEnde(Spiel& spiel) {
    int neueVersuche = 0;
    for (int wurf = 0; !spielEnde; ++wurf) {
        ASSERT_LT(wurf, maxWuerfe) << "game does not end";
        const int wuerfel = zufallsZahl(1, 6);
        const int aktiv = spiel.getAktiverSpieler();
        // Taken before the first call, because the question must leave the positions as they are
        // and the move is measured against them.
        const Stand vorher(spiel);
        Board::make = NONE;
        const testsupport::Ergebnis e = testsupport::ziehe(spiel, wuerfel);
        if (e->getErgebnis() == ZUGFRAGE || e->getErgebnis() == SCHMEISSFRAGE) {
            ASSERT_NO_FATAL_FAILURE(pruefeFrage(spiel, *e));
            ASSERT_EQ(Stand(spiel).positionen, vorher.positionen);
            const auto& liste = *e->auswahlMoeglichkeiten;
            Figur* gewaehlt = liste[zufallsZahl(0, static_cast<int>(liste.size()) - 1)];
            const testsupport::Ergebnis zug = testsupport::ziehe(spiel, wuerfel, gewaehlt);
            ASSERT_NO_FATAL_FAILURE(pruefeZug(vorher, wuerfel, *e, gewaehlt, *zug));
            // Only the end of the game gives the turn away after a six.
            ASSERT_NO_FATAL_FAILURE(pruefeWechsel(spiel, aktiv, wuerfel == 6 && !spielEnde));
        } else {
            ASSERT_NO_FATAL_FAILURE(pruefeKeinZug(spiel, vorher, aktiv, wuerfel, *e));
        }
        // Counts the NEUERVERSUCH answers within a turn: two of them raise it to 2, the third roll
        // must bring something else, and a change of player resets it to 0.
        neueVersuche = spiel.getAktiverSpieler() != aktiv ? 0
                       : e->getErgebnis() == NEUERVERSUCH ? neueVersuche + 1
                                                          : neueVersuche;
        ASSERT_LE(neueVersuche, 2) << "more than three tries in one turn";
        ASSERT_NO_FATAL_FAILURE(pruefeSpieler(spiel));
    }
    ASSERT_NO_FATAL_FAILURE(pruefeEnde(spiel));
}

TEST_P(Zufallsspiel, KomplettePartienHaltenDieRegeln) {
    for (int partie = 0; partie < spieleJeAnzahl; ++partie) {
        // gtest runs SetUp once per test, but this test plays many games, so the globals are reset
        // for each.
        SetUp();
        const std::unique_ptr<Spiel> spiel = neuesSpiel();
        ASSERT_NO_FATAL_FAILURE(pruefeSpieler(*spiel));
        ASSERT_NO_FATAL_FAILURE(spieleBisZumEnde(*spiel)) << "game " << partie;
    }
}

INSTANTIATE_TEST_SUITE_P(Spieler, Zufallsspiel, ::testing::Values(2, 3, 4));

}  // namespace
