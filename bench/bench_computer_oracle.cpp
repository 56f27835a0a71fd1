// How far a player gets that looks further than stark, in four-player games against three
// random pickers: at each choice, every candidate is played out to the first finish many
// times (the opponents as the random pickers they are, the own later choices by stark), and
// the candidate that wins most often is taken. Far too slow for the game. The candidates of
// a choice often lie only 0.01 to 0.02 apart, so with too few play-outs their noise decides
// and the player is weaker than stark, not stronger. Plays the seeds of bench_computer's
// four-player games, stark on the same seeds beside it. With "look", it plays one game by stark and
// shows, for the measured seat's choices, each candidate's share of won play-outs and stark's pick:
// how far apart the candidates lie, and whether stark takes the best.
//
//   bench_computer_oracle [games] [rollouts per candidate] [threads] [first game]
//   bench_computer_oracle look [game] [rollouts per candidate] [threads] [choices]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "computer/computer.h"
#include "computer/stellung.h"
#include "logic/logic.h"

using namespace logic;

namespace {

using Zufall = std::mt19937;
using computer::Stellung;

int wuerfle(Zufall& zufall) {
    return std::uniform_int_distribution<int>(1, 6)(zufall);
}

// Plays on until the first player finishes; true if that is ich.
bool spieleAus(Stellung s, int ich, Zufall& zufall) {
    while (!s.beendet && s.siegerCount == 0) {
        const int wuerfel = wuerfle(zufall);
        const computer::Kandidaten k = computer::kandidaten(s, wuerfel);
        if (k.figuren.empty()) {
            computer::keinZug(s, wuerfel);
            continue;
        }
        const int n = static_cast<int>(k.figuren.size());
        const int figur =
            s.aktiv == ich
                ? (n == 1 ? k.figuren.front() : computer::waehleFigur(s, wuerfel, k.figuren))
                : k.figuren[std::uniform_int_distribution<int>(0, n - 1)(zufall)];
        computer::ziehe(s, wuerfel, figur);
    }
    return computer::istFertig(s, ich);
}

struct Orakel {
    int rollouts = 200;
    int threads = 4;
    std::uint32_t entscheidung = 0;
    int zeigen = 0;  // choices still to show; while showing, stark decides

    // Wins per candidate; rollout r of every candidate uses the same die sequence.
    std::vector<int> siege(const Stellung& s, int wuerfel, const std::vector<int>& figuren) {
        const int n = static_cast<int>(figuren.size());
        std::vector<std::vector<int>> jeFaden(threads, std::vector<int>(n, 0));
        const std::uint32_t basis = ++entscheidung * 2654435761u;
        auto arbeite = [&](int faden) {
            for (int r = faden; r < rollouts; r += threads)
                for (int i = 0; i < n; ++i) {
                    Stellung t = s;
                    computer::ziehe(t, wuerfel, figuren[i]);
                    Zufall zufall(basis + static_cast<std::uint32_t>(r));
                    jeFaden[faden][i] += spieleAus(t, s.aktiv, zufall) ? 1 : 0;
                }
        };
        std::vector<std::thread> faeden;
        for (int f = 0; f < threads; ++f) faeden.emplace_back(arbeite, f);
        for (std::thread& f : faeden) f.join();
        std::vector<int> summe(n, 0);
        for (const auto& j : jeFaden)
            for (int i = 0; i < n; ++i) summe[i] += j[i];
        return summe;
    }
};

int figurIndex(const Spiel& spiel, const Figur* f) {
    for (int i = 0; i < 4; ++i)
        if (spiel.getFigurFromPlayer(spiel.getAktiverSpieler(), i) == f) return i;
    return 0;
}

struct Zaehler {
    long entscheidungen = 0;
    long andersAlsStark = 0;
};

void zeigeWahl(const Stellung& s, int augen, const std::vector<int>& figuren,
               const std::vector<int>& siege, int rollouts, int stark) {
    std::printf("roll %d, own pieces", augen);
    for (int p : s.position[s.aktiv]) std::printf(" %2d", p);
    std::printf(":");
    for (std::size_t i = 0; i < figuren.size(); ++i)
        std::printf("  from %2d %.3f%s", s.position[s.aktiv][figuren[i]],
                    static_cast<double>(siege[i]) / rollouts,
                    figuren[i] == stark ? " (stark)" : "");
    std::printf("\n");
}

// One game on the benchmark's seed; the measured seat chooses by the oracle (orakel set)
// or by stark. Returns whether the measured seat finished first.
bool partie(unsigned seed, int sitz, Orakel* orakel, Zaehler& z) {
    const std::vector<Farbe> farben = {GRUEN, BLAU, ORANGE, SCHWARZ};
    Zufall zufall(seed);
    std::uniform_int_distribution<int> wuerfel(1, 6);
    Spiel spiel;
    for (Farbe f : farben) spiel.addSpieler(f);
    spiel.start(farben.front());
    spielEnde = false;
    while (spiel.getSiegerCount() < spiel.getPlayerCount()) {
        const int augen = wuerfel(zufall);
        const int aktiv = spiel.getAktiverSpieler();
        std::unique_ptr<ZugErgebnis> e(spiel.ziehe(augen, nullptr));
        if (e->auswahlMoeglichkeiten == nullptr) continue;
        const std::vector<Figur*>& auswahl = *e->auswahlMoeglichkeiten;
        Figur* gewaehlt = nullptr;
        if (aktiv != sitz) {
            gewaehlt =
                auswahl[std::uniform_int_distribution<std::size_t>(0, auswahl.size() - 1)(zufall)];
        } else {
            gewaehlt = computer::waehleZug(spiel, augen, auswahl);
            if (orakel && auswahl.size() > 1) {
                const Stellung s = computer::stellungVon(spiel);
                std::vector<int> figuren;
                for (const Figur* f : auswahl) figuren.push_back(figurIndex(spiel, f));
                const std::vector<int> siege = orakel->siege(s, augen, figuren);
                const std::size_t beste =
                    std::max_element(siege.begin(), siege.end()) - siege.begin();
                if (orakel->zeigen > 0) {
                    --orakel->zeigen;
                    zeigeWahl(s, augen, figuren, siege, orakel->rollouts,
                              figurIndex(spiel, gewaehlt));
                    std::unique_ptr<ZugErgebnis> zug(spiel.ziehe(augen, gewaehlt));
                    continue;
                }
                ++z.entscheidungen;
                z.andersAlsStark += auswahl[beste] != gewaehlt ? 1 : 0;
                gewaehlt = auswahl[beste];
            }
        }
        std::unique_ptr<ZugErgebnis> zug(spiel.ziehe(augen, gewaehlt));
    }
    return spiel.getSiegerByID(0) == farben[sitz];
}

void zeile(const char* name, long spiele, long siege) {
    const double p = static_cast<double>(siege) / spiele;
    std::printf("%-44s %7ld %8.4f +- %.4f\n", name, spiele, p,
                1.96 * std::sqrt(p * (1.0 - p) / spiele));
}

}  // namespace

int main(int argc, char** argv) {
    const bool schauen = argc > 1 && std::string(argv[1]) == "look";
    const int a = schauen ? 2 : 1;
    const long spiele = argc > a ? std::atol(argv[a]) : (schauen ? 0 : 2000);
    Orakel orakel;
    orakel.rollouts = argc > a + 1 ? std::atoi(argv[a + 1]) : 200;
    orakel.threads = argc > a + 2 ? std::atoi(argv[a + 2]) : 4;
    const long erstes = argc > a + 3 ? std::atol(argv[a + 3]) : (schauen ? 12 : 0);
    if (spiele < (schauen ? 0 : 2) || orakel.rollouts < 1 || orakel.threads < 1 || erstes < 0) {
        std::fprintf(stderr,
                     "usage: %s [games] [rollouts per candidate] [threads] [first game]\n"
                     "       %s look [game] [rollouts per candidate] [threads] [choices]\n",
                     argv[0], argv[0]);
        return 2;
    }
    Zaehler z, ohne;
    if (schauen) {
        orakel.zeigen = static_cast<int>(erstes);
        std::printf(
            "game %ld, the measured seat's choices: each candidate's share of %d won "
            "play-outs\n",
            spiele, orakel.rollouts);
        partie(1000u + static_cast<unsigned>(spiele), static_cast<int>(spiele % 4), &orakel, z);
        return 0;
    }
    long siegeStark = 0, siegeOrakel = 0;
    for (long g = erstes; g < erstes + spiele; ++g) {
        const unsigned seed = 1000u + static_cast<unsigned>(g);
        const int sitz = static_cast<int>(g % 4);
        siegeStark += partie(seed, sitz, nullptr, ohne) ? 1 : 0;
        siegeOrakel += partie(seed, sitz, &orakel, z) ? 1 : 0;
    }
    std::printf("%-44s %7s %17s\n", "4 players vs 3 random pickers", "games", "win rate");
    zeile("stark", spiele, siegeStark);
    char name[64];
    std::snprintf(name, sizeof name, "oracle, %d rollouts per candidate", orakel.rollouts);
    zeile(name, spiele, siegeOrakel);
    std::printf("oracle choices of 2+ candidates: %ld, other than stark's: %ld (%.1f %%)\n",
                z.entscheidungen, z.andersAlsStark,
                100.0 * z.andersAlsStark / std::max(1L, z.entscheidungen));
    return 0;
}
