/*
 * Checks the computer player and its model of the rules against the real game. Seeded random games
 * are played on a Spiel and a Stellung side by side, and after each roll both must agree; a table
 * of positions then fixes single choices, and series of whole games compare the levels by their
 * share of wins. Dice and random picks come from seeded generators, so a failing run can be
 * repeated.
 */
#include "computer/computer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "app/shell.h"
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

// Both ends are included, so 1 and 6 make a die.
int zufallsZahl(Zufall& zufall, int von, int bis) {
    return std::uniform_int_distribution<int>(von, bis)(zufall);
}

// Board::make and spielEnde live outside the Spiel and would carry over from the game before, so
// they are reset before the new one is built. The colours' order is the seating order.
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

// A game goes on until every player has finished, not just until the first one wins.
bool vorbei(const Spiel& spiel) {
    return spiel.getSiegerCount() == spiel.getPlayerCount();
}

// Turns the game's pointers into piece numbers 0 to 3, the form the model uses. It looks only at
// the active player's pieces, so it must be called before a move passes the turn on.
std::set<int> indizes(const Spiel& spiel, const std::vector<Figur*>& figuren) {
    std::set<int> result;
    for (const Figur* f : figuren)
        for (int i = 0; i < 4; ++i)
            if (spiel.getFigurFromPlayer(spiel.getAktiverSpieler(), i) == f) result.insert(i);
    return result;
}

// A failed ASSERT leaves only this function; the caller wraps the call in ASSERT_NO_FATAL_FAILURE
// to stop the test as well.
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
    // Each number of players has its own fixed sequence: 779 seeds the games of two, 780 those of
    // three.
    Zufall zufall{777u + static_cast<unsigned>(GetParam())};

    std::unique_ptr<Spiel> zufallsSpiel() {
        std::vector<Farbe> farben = {GRUEN, BLAU, ORANGE, SCHWARZ};
        std::shuffle(farben.begin(), farben.end(), zufall);
        farben.resize(GetParam());
        return neuesSpiel(farben, farben[zufallsZahl(zufall, 0, GetParam() - 1)]);
    }

    void wuerfle(Spiel& spiel, Stellung& modell);
};

// Plays one roll in both worlds. The model names its candidates first, then the game is asked, and
// the chosen piece is moved in both; the model has to take each roll exactly once or the two drift
// apart.
void ComputerImSpiel::wuerfle(Spiel& spiel, Stellung& modell) {
    const int wuerfel = zufallsZahl(zufall, 1, 6);
    const computer::Kandidaten k = computer::kandidaten(modell, wuerfel);
    // The search asks all six rolls at once; they must be the same questions.
    computer::Auswahl alle[6];
    computer::alleAuswahlen(modell, alle);
    // Rolls 1 to 6 lie at 0 to 5.
    const computer::Auswahl& a = alle[wuerfel - 1];
    ASSERT_EQ(a.schmeissen, k.schmeissen);
    ASSERT_EQ(std::vector<int>(a.figuren, a.figuren + a.anzahl), k.figuren);
    // Without a piece the game either asks a question and waits for a second call with the answer,
    // or has already dealt with the roll. In the second case the model catches up through keinZug
    // and no further call may follow.
    const std::unique_ptr<ZugErgebnis> e(spiel.ziehe(wuerfel, nullptr));
    if (!istFrage(*e)) {
        ASSERT_TRUE(k.figuren.empty()) << "the model offers a move the game does not";
        computer::keinZug(modell, wuerfel);
        return;
    }
    // This refers into e, which must therefore stay alive until the move is made.
    const std::vector<Figur*>& auswahl = *e->auswahlMoeglichkeiten;
    ASSERT_EQ(k.schmeissen, e->getErgebnis() == SCHMEISSFRAGE);
    ASSERT_EQ(std::set<int>(k.figuren.begin(), k.figuren.end()), indizes(spiel, auswahl));

    // Drawn for the computer's turns too, where the choice below replaces it.
    Figur* gewaehlt = auswahl[zufallsZahl(zufall, 0, static_cast<int>(auswahl.size()) - 1)];
    if (spiel.getAktiverSpieler() == 0) {
        using computer::Stufe;
        // The strongest level stands last on purpose: its choice is the one played, and the one
        // the call without a level is compared with.
        for (Stufe stufe : {Stufe::leicht, Stufe::mittel, Stufe::stark}) {
            gewaehlt = computer::waehleZug(spiel, wuerfel, auswahl, stufe);
            ASSERT_NE(std::find(auswahl.begin(), auswahl.end(), gewaehlt), auswahl.end());
            ASSERT_EQ(computer::waehleZug(spiel, wuerfel, auswahl, stufe), gewaehlt)
                << "not deterministic at level " << static_cast<int>(stufe);
        }
        ASSERT_EQ(computer::waehleZug(spiel, wuerfel, auswahl), gewaehlt) << "stark is the default";
    }
    // The piece's number is looked up before the game moves, while its owner is still the active
    // player. A negative spieler in the answer means that nobody was thrown.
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
            ASSERT_NO_FATAL_FAILURE(wuerfle(*spiel, modell))
                << "game " << partie << " roll " << wurf;
            // Comparing after each roll, not just at the end, makes a failure name the first game
            // in which model and game part.
            ASSERT_NO_FATAL_FAILURE(erwarteGleich(modell, *spiel)) << "game " << partie;
        }
    }
}

// The parameter is the number of players.
INSTANTIATE_TEST_SUITE_P(Spieler, ComputerImSpiel, ::testing::Values(2, 3, 4));

// Situations with one clear best move for the first player (GRUEN) against ORANGE,
// whose start field is absolute 20 and whose relative r stands on absolute (r + 16) % 40.
struct Lage {
    const char* name;
    // Positions are relative to each player's own start. The two colours stand 20 fields apart on
    // a track of 40, so GRUEN's 10 and ORANGE's 30 are the same field.
    int gruen[4];
    int orange[4];
    int wuerfel;
    std::vector<int> kandidaten;
    // The number of the piece to move, 0 to 3, not its position.
    int erwartet;
};

// In the last case piece 0 goes from 7 to 10 and meets ORANGE's 30, while piece 1 goes from 21 to
// 24 and meets ORANGE's 4. Both throw, but the first costs ORANGE far more, so 0 is expected.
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
        // The candidates are checked first, because a choice among the wrong ones would say
        // nothing.
        ASSERT_EQ(k.figuren, lage.kandidaten) << lage.name;
        EXPECT_EQ(computer::waehleFigur(s, lage.wuerfel, k.figuren), lage.erwartet) << lage.name;
    }
}

using Waehler = std::function<Figur*(const Spiel&, int, const std::vector<Figur*>&, Zufall&)>;

// Needs at least one candidate. It draws from the same generator as the dice, so the picks also
// shape the rolls that follow.
Figur* zufallsWahl(const Spiel&, int, const std::vector<Figur*>& auswahl, Zufall& zufall) {
    return auswahl[zufallsZahl(zufall, 0, static_cast<int>(auswahl.size()) - 1)];
}

Waehler stufe(computer::Stufe s) {
    return [s](const Spiel& spiel, int wuerfel, const std::vector<Figur*>& auswahl, Zufall&) {
        return computer::waehleZug(spiel, wuerfel, auswahl, s);
    };
}

// The share of seeded games that gemessen wins, its seat rotating, every other seat
// played by gegner.
double siegQuote(const std::vector<Farbe>& farben, const Waehler& gemessen, const Waehler& gegner,
                 int partien, unsigned saat) {
    Zufall zufall(saat);
    int siege = 0;
    for (int partie = 0; partie < partien; ++partie) {
        // The first colour begins each game, so the measured player changes seats to even that
        // out: 400 games with four colours give it each seat 100 times.
        const int sitz = partie % static_cast<int>(farben.size());
        const std::unique_ptr<Spiel> spiel = neuesSpiel(farben, farben.front());
        for (int wurf = 0; !vorbei(*spiel); ++wurf) {
            if (wurf >= maxWuerfe) {
                // ASSERT macros need a void function; this one records the failure and returns a
                // share that misses each threshold.
                ADD_FAILURE() << "game does not end";
                return 0.0;
            }
            const int wuerfel = zufallsZahl(zufall, 1, 6);
            const Waehler& amZug = spiel->getAktiverSpieler() == sitz ? gemessen : gegner;
            const std::unique_ptr<ZugErgebnis> e(spiel->ziehe(wuerfel, nullptr));
            if (!istFrage(*e)) continue;
            // The result belongs to the caller and is not needed here, so it is deleted at once.
            delete spiel->ziehe(wuerfel, amZug(*spiel, wuerfel, *e->auswahlMoeglichkeiten, zufall));
        }
        // Only the first place counts as a win, though the game is played to its end.
        siege += spiel->getSiegerByID(0) == farben[sitz] ? 1 : 0;
    }
    return static_cast<double>(siege) / partien;
}

// Four players against three random pickers: random play wins a quarter of the games,
// the strong computer about 0.6; in two-player games each level beats the next weaker one.
// The thresholds lie far below the shares these games give (0.60, 0.69, 0.64), so that only
// a level that has lost its order fails.
TEST(ComputerStaerke, DieStufenSindGeordnet) {
    using computer::Stufe;
    const std::vector<Farbe> vier = {GRUEN, BLAU, ORANGE, SCHWARZ}, zwei = {GRUEN, ORANGE};
    struct Vergleich {
        const char* name;
        // Refers to vier or zwei, which must outlive the table.
        const std::vector<Farbe>& farben;
        Waehler gemessen, gegner;
        double mindestens;
    };
    const Vergleich vergleiche[] = {
        {"stark vs 3 random", vier, stufe(Stufe::stark), zufallsWahl, 0.45},
        {"stark vs mittel", zwei, stufe(Stufe::stark), stufe(Stufe::mittel), 0.54},
        {"mittel vs leicht", zwei, stufe(Stufe::mittel), stufe(Stufe::leicht), 0.54},
    };
    for (const Vergleich& v : vergleiche) {
        const double quote = siegQuote(v.farben, v.gemessen, v.gegner, 400, 4242u);
        // The share must lie above the bound: of 400 games 0.45 asks for at least 181 wins, 0.54
        // for 217.
        EXPECT_GT(quote, v.mindestens) << v.name;
    }
}

}  // namespace
