#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "app/shell.h"
#include "computer/computer.h"
#include "computer/stellung.h"
#include "gtest/gtest.h"
#include "logic/logic.h"
#include "scene/board.h"

using namespace logic;
using computer::Stellung;

namespace {

// Far above any real game; a game that runs this long is stuck.
const int maxWuerfe = 20000;

using Zufall = std::mt19937;

int zufallsZahl(Zufall& zufall, int von, int bis) {
    return std::uniform_int_distribution<int>(von, bis)(zufall);
}

std::unique_ptr<Spiel> neuesSpiel(std::vector<Farbe> farben, Farbe beginnt) {
    Board::make = NONE;
    spielEnde = false;
    auto spiel = std::make_unique<Spiel>();
    for (Farbe f : farben) spiel->addSpieler(f);
    spiel->start(beginnt);
    return spiel;
}

bool istFrage(const ZugErgebnis& e) {
    return e.getErgebnis() == ZUGFRAGE || e.getErgebnis() == SCHMEISSFRAGE;
}

bool vorbei(const Spiel& spiel) {
    return spiel.getSiegerCount() == spiel.getPlayerCount();
}

std::set<int> indizes(const Spiel& spiel, const std::vector<Figur*>& figuren) {
    std::set<int> result;
    for (const Figur* f : figuren)
        for (int i = 0; i < 4; ++i)
            if (spiel.getFigurFromPlayer(spiel.getAktiverSpieler(), i) == f) result.insert(i);
    return result;
}

void erwarteGleich(const Stellung& modell, const Spiel& spiel) {
    const Stellung echt = computer::stellungVon(spiel);
    ASSERT_EQ(modell.anzahl, echt.anzahl);
    for (int s = 0; s < echt.anzahl; ++s) {
        ASSERT_EQ(modell.farbe[s], echt.farbe[s]);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(modell.position[s][i], echt.position[s][i]) << s << i;
    }
    ASSERT_EQ(modell.aktiv, echt.aktiv);
    ASSERT_EQ(modell.siegerCount, echt.siegerCount);
    ASSERT_EQ(modell.beendet, echt.beendet);
}

// The computer picks for the first player, everybody else at random; the model of
// the game follows every roll and must ask the same questions with the same
// candidates and end in the same state as the game.
class ComputerImSpiel : public ::testing::TestWithParam<int> {
protected:
    Zufall zufall{777u + static_cast<unsigned>(GetParam())};

    std::unique_ptr<Spiel> zufallsSpiel() {
        std::vector<Farbe> farben = {GRUEN, BLAU, ORANGE, SCHWARZ};
        std::shuffle(farben.begin(), farben.end(), zufall);
        farben.resize(GetParam());
        return neuesSpiel(farben, farben[zufallsZahl(zufall, 0, GetParam() - 1)]);
    }

    void wuerfle(Spiel& spiel, Stellung& modell);
};

void ComputerImSpiel::wuerfle(Spiel& spiel, Stellung& modell) {
    const int wuerfel = zufallsZahl(zufall, 1, 6);
    const computer::Kandidaten k = computer::kandidaten(modell, wuerfel);
    const std::unique_ptr<ZugErgebnis> e(spiel.ziehe(wuerfel, nullptr));
    if (!istFrage(*e)) {
        ASSERT_TRUE(k.figuren.empty()) << "the model offers a move the game does not";
        computer::keinZug(modell, wuerfel);
        return;
    }
    const std::vector<Figur*>& auswahl = *e->auswahlMoeglichkeiten;
    ASSERT_EQ(k.schmeissen, e->getErgebnis() == SCHMEISSFRAGE);
    ASSERT_EQ(std::set<int>(k.figuren.begin(), k.figuren.end()), indizes(spiel, auswahl));

    Figur* gewaehlt = auswahl[zufallsZahl(zufall, 0, static_cast<int>(auswahl.size()) - 1)];
    if (spiel.getAktiverSpieler() == 0) {
        gewaehlt = computer::waehleZug(spiel, wuerfel, auswahl);
        ASSERT_NE(std::find(auswahl.begin(), auswahl.end(), gewaehlt), auswahl.end());
        ASSERT_EQ(computer::waehleZug(spiel, wuerfel, auswahl), gewaehlt) << "not deterministic";
    }
    const computer::FigurIndex geschmissen =
        computer::ziehe(modell, wuerfel, *indizes(spiel, {gewaehlt}).begin());
    const std::unique_ptr<ZugErgebnis> zug(spiel.ziehe(wuerfel, gewaehlt));
    const Figur* echt = zug->getFigurSchmiss();
    ASSERT_EQ(geschmissen.spieler >= 0, echt != nullptr);
    if (echt) {
        ASSERT_EQ(spiel.getFigurFromPlayer(geschmissen.spieler, geschmissen.figur), echt);
    }
}

TEST_P(ComputerImSpiel, WaehltUnterDenKandidatenUndKenntDieRegeln) {
    for (int partie = 0; partie < 80; ++partie) {
        const std::unique_ptr<Spiel> spiel = zufallsSpiel();
        Stellung modell = computer::stellungVon(*spiel);
        for (int wurf = 0; !vorbei(*spiel); ++wurf) {
            ASSERT_LT(wurf, maxWuerfe) << "game does not end";
            ASSERT_NO_FATAL_FAILURE(wuerfle(*spiel, modell)) << "game " << partie << " roll " << wurf;
            ASSERT_NO_FATAL_FAILURE(erwarteGleich(modell, *spiel)) << "game " << partie;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Spieler, ComputerImSpiel, ::testing::Values(2, 3, 4));

// Situations with one clear best move for the first player (GRUEN) against ORANGE,
// whose start field is absolute 20 and whose relative r stands on absolute (r + 16) % 40.
struct Lage {
    const char* name;
    int gruen[4];
    int orange[4];
    int wuerfel;
    std::vector<int> kandidaten;
    int erwartet;
};

const Lage lagen[] = {
    {"closes up the goal before running on the track", {44, 20, 0, 1}, {0, 1, 2, 3}, 2, {0, 1}, 0},
    {"runs the leader home while nothing threatens", {10, 30, 0, 1}, {0, 1, 2, 3}, 3, {0, 1}, 1},
    {"keeps the leader out of an opponent's reach", {10, 30, 0, 1}, {11, 1, 2, 3}, 4, {0, 1}, 0},
    {"throws the opponent that has run farthest", {7, 21, 0, 1}, {30, 4, 2, 3}, 3, {0, 1}, 0},
};

TEST(ComputerLage, WaehltDenKlarBestenZug) {
    for (const Lage& lage : lagen) {
        Stellung s;
        s.anzahl = 2;
        s.farbe[0] = GRUEN;
        s.farbe[1] = ORANGE;
        std::copy(lage.gruen, lage.gruen + 4, s.position[0]);
        std::copy(lage.orange, lage.orange + 4, s.position[1]);
        const computer::Kandidaten k = computer::kandidaten(s, lage.wuerfel);
        ASSERT_EQ(k.figuren, lage.kandidaten) << lage.name;
        EXPECT_EQ(computer::waehleFigur(s, lage.wuerfel, k.figuren), lage.erwartet) << lage.name;
    }
}

// Four players, the computer's seat rotating, the others picking at random: random
// play wins a quarter of the games, the computer about 0.6.
TEST(ComputerStaerke, SchlaegtZufaelligesSpielDeutlich) {
    const int partien = 300;
    Zufall zufall(4242u);
    int siege = 0;
    for (int partie = 0; partie < partien; ++partie) {
        const int sitz = partie % 4;
        const std::unique_ptr<Spiel> spiel = neuesSpiel({GRUEN, BLAU, ORANGE, SCHWARZ}, GRUEN);
        for (int wurf = 0; !vorbei(*spiel); ++wurf) {
            ASSERT_LT(wurf, maxWuerfe) << "game does not end";
            const int wuerfel = zufallsZahl(zufall, 1, 6);
            const bool computerAmZug = spiel->getAktiverSpieler() == sitz;
            const std::unique_ptr<ZugErgebnis> e(spiel->ziehe(wuerfel, nullptr));
            if (!istFrage(*e)) continue;
            const std::vector<Figur*>& auswahl = *e->auswahlMoeglichkeiten;
            Figur* gewaehlt =
                computerAmZug ? computer::waehleZug(*spiel, wuerfel, auswahl)
                              : auswahl[zufallsZahl(zufall, 0, static_cast<int>(auswahl.size()) - 1)];
            delete spiel->ziehe(wuerfel, gewaehlt);
        }
        siege += spiel->getSiegerByID(0) == static_cast<Farbe>(sitz) ? 1 : 0;
    }
    EXPECT_GT(static_cast<double>(siege) / partien, 0.40) << siege << " of " << partien;
}

}  // namespace
