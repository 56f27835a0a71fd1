// The computer's strength and speed: seeded complete games through the rules
// engine alone, the computer against simple pickers, with 95 % intervals.
//
//   bench_computer [games in four-player play] [games in each two-player match]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "app/shell.h"
#include "computer/computer.h"
#include "logic/logic.h"

using namespace logic;

namespace {

using Zufall = std::mt19937;
using Waehler = std::function<Figur*(const Spiel&, int, const std::vector<Figur*>&, Zufall&)>;

// Microseconds per real choice of the computer, and its slowest choice timed again, by level.
std::vector<double> entscheidungsZeiten[3];
double langsamsteEntscheidung[3] = {0.0, 0.0, 0.0};

Figur* zufallsZug(const Spiel&, int, const std::vector<Figur*>& auswahl, Zufall& zufall) {
    return auswahl[std::uniform_int_distribution<std::size_t>(0, auswahl.size() - 1)(zufall)];
}

Figur* ersterZug(const Spiel&, int, const std::vector<Figur*>& auswahl, Zufall&) {
    return auswahl.front();
}

// Into the goal and as deep as it goes first; else the piece that has run farthest.
Figur* gierigerZug(const Spiel&, int wuerfel, const std::vector<Figur*>& auswahl, Zufall&) {
    const auto ziel = [wuerfel](const Figur* f) {
        const int von = f->getRelativePosition();
        const int nach = von <= 3 ? 4 : von + wuerfel;
        return nach >= 44 ? 100 + nach : nach;
    };
    return *std::max_element(auswahl.begin(), auswahl.end(),
                             [&](const Figur* a, const Figur* b) { return ziel(a) < ziel(b); });
}

// The processor time of the calling thread, so that a busy machine's preemptions
// do not count as thinking.
double rechenzeitMikro() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

Figur* computerZug(const Spiel& spiel, int wuerfel, const std::vector<Figur*>& auswahl,
                   computer::Stufe stufe) {
    const double anfang = rechenzeitMikro();
    Figur* f = computer::waehleZug(spiel, wuerfel, auswahl, stufe);
    // A single candidate needs no thought; only real choices are timed.
    if (auswahl.size() <= 1) return f;
    std::vector<double>& zeiten = entscheidungsZeiten[static_cast<int>(stufe)];
    double& langsamste = langsamsteEntscheidung[static_cast<int>(stufe)];
    zeiten.push_back(rechenzeitMikro() - anfang);
    // A slow call is timed again: the best of several shows the work, not a busy machine.
    if (zeiten.back() > langsamste) {
        double beste = zeiten.back();
        for (int wiederholung = 0; wiederholung < 20; ++wiederholung) {
            const double neu = rechenzeitMikro();
            computer::waehleZug(spiel, wuerfel, auswahl, stufe);
            beste = std::min(beste, rechenzeitMikro() - neu);
        }
        langsamste = std::max(langsamste, beste);
    }
    return f;
}

Waehler computerMit(computer::Stufe stufe) {
    return [stufe](const Spiel& spiel, int wuerfel, const std::vector<Figur*>& auswahl, Zufall&) {
        return computerZug(spiel, wuerfel, auswahl, stufe);
    };
}

// One complete game, a picker per seat (players in colour order); returns the
// finishing place of each seat, 0 for the winner.
std::vector<int> spielePartie(const std::vector<Farbe>& farben, const std::vector<Waehler>& waehler,
                              unsigned seed) {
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
        Figur* gewaehlt = waehler[aktiv](spiel, augen, *e->auswahlMoeglichkeiten, zufall);
        std::unique_ptr<ZugErgebnis> zug(spiel.ziehe(augen, gewaehlt));
    }
    std::vector<int> platz(farben.size());
    for (int p = 0; p < spiel.getSiegerCount(); ++p) {
        const Farbe f = spiel.getSiegerByID(p);
        platz[std::find(farben.begin(), farben.end(), f) - farben.begin()] = p;
    }
    return platz;
}

struct Messung {
    long spiele = 0;
    long siege = 0;
    double platzSumme = 0.0;
    double platzQuadrate = 0.0;

    void zaehle(int platz) {
        ++spiele;
        siege += platz == 0 ? 1 : 0;
        platzSumme += platz + 1;
        platzQuadrate += (platz + 1.0) * (platz + 1.0);
    }
    double siegQuote() const { return static_cast<double>(siege) / spiele; }
    double siegBreite() const {
        const double p = siegQuote();
        return 1.96 * std::sqrt(p * (1.0 - p) / spiele);
    }
    double mittlererPlatz() const { return platzSumme / spiele; }
    double platzBreite() const {
        const double m = mittlererPlatz();
        const double varianz = (platzQuadrate / spiele - m * m) * spiele / (spiele - 1.0);
        return 1.96 * std::sqrt(varianz / spiele);
    }
};

// The measured picker in the seat that rotates with the game number (so with two colours it
// takes the first seat, and the first roll, every other game), the others played by gegner.
Messung reihe(const std::vector<Farbe>& farben, unsigned saatBasis, long spiele,
              const Waehler& gemessen, const Waehler& gegner) {
    const int n = static_cast<int>(farben.size());
    Messung m;
    for (long g = 0; g < spiele; ++g) {
        const int sitz = static_cast<int>(g % n);
        std::vector<Waehler> waehler(n, gegner);
        waehler[sitz] = gemessen;
        m.zaehle(spielePartie(farben, waehler, saatBasis + static_cast<unsigned>(g))[sitz]);
    }
    return m;
}

Messung vierSpieler(long spiele, const Waehler& gemessen, const Waehler& gegner) {
    return reihe({GRUEN, BLAU, ORANGE, SCHWARZ}, 1000u, spiele, gemessen, gegner);
}

// Two opposite colours.
Messung zweiSpieler(long spiele, const Waehler& gemessen, const Waehler& gegner) {
    return reihe({GRUEN, ORANGE}, 500000u, spiele, gemessen, gegner);
}

double quantil(std::vector<double> werte, double q) {
    if (werte.empty()) return 0.0;
    const std::size_t i = static_cast<std::size_t>(q * (werte.size() - 1));
    std::nth_element(werte.begin(), werte.begin() + i, werte.end());
    return werte[i];
}

}  // namespace

int main(int argc, char** argv) {
    const long viererSpiele = argc > 1 ? std::atol(argv[1]) : 20000;
    const long zweierSpiele = argc > 2 ? std::atol(argv[2]) : 10000;
    if (viererSpiele < 2 || zweierSpiele < 2) {
        std::fprintf(stderr, "usage: %s [four-player games] [two-player games]\n", argv[0]);
        return 2;
    }

    using computer::Stufe;
    const Waehler stark = computerMit(Stufe::stark), mittel = computerMit(Stufe::mittel),
                  leicht = computerMit(Stufe::leicht);
    std::printf("%-44s %7s %17s %17s\n", "match", "games", "win rate", "mean rank");
    const std::vector<std::pair<const char*, Waehler>> vierer = {
        {"(a) 4 players, stark vs 3 random pickers", stark},
        {"    4 players, mittel vs 3 random pickers", mittel},
        {"    4 players, leicht vs 3 random pickers", leicht},
    };
    for (const auto& [name, gemessen] : vierer) {
        const Messung m = vierSpieler(viererSpiele, gemessen, zufallsZug);
        std::printf("%-44s %7ld %8.4f +- %.4f %8.4f +- %.4f\n", name, m.spiele, m.siegQuote(),
                    m.siegBreite(), m.mittlererPlatz(), m.platzBreite());
    }
    const std::vector<std::tuple<const char*, Waehler, Waehler>> zweikaempfe = {
        {"(b) 2 players, stark vs first candidate", stark, ersterZug},
        {"(c) 2 players, stark vs greedy goal rule", stark, gierigerZug},
        {"    2 players, stark vs random picker", stark, zufallsZug},
        {"(d) 2 players, stark vs mittel", stark, mittel},
        {"(e) 2 players, mittel vs leicht", mittel, leicht},
        {"    2 players, leicht vs random picker", leicht, zufallsZug},
    };
    for (const auto& [name, gemessen, gegner] : zweikaempfe) {
        const Messung m = zweiSpieler(zweierSpiele, gemessen, gegner);
        std::printf("%-44s %7ld %8.4f +- %.4f   margin %+.4f +- %.4f\n", name, m.spiele,
                    m.siegQuote(), m.siegBreite(), m.siegQuote() - 0.5, m.siegBreite());
    }
    for (int stufe = 0; stufe < 3; ++stufe)
        std::printf(
            "decision time of %-6s (thread CPU) over %zu choices of 2+ candidates: median "
            "%.2f us, 99th percentile %.2f us, slowest choice %.2f us (best of 21 "
            "timings)\n",
            computer::stufenNamen[stufe], entscheidungsZeiten[stufe].size(),
            quantil(entscheidungsZeiten[stufe], 0.5), quantil(entscheidungsZeiten[stufe], 0.99),
            langsamsteEntscheidung[stufe]);
    return 0;
}
