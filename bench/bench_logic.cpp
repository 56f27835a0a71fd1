/*
 * Measures the rules engine by playing whole four-player games at random and reporting ziehe calls
 * per second.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "app/shell.h"
#include "logic/logic.h"

using namespace logic;

namespace {

// Plays one complete four-player game with random rolls and random picks and
// returns the number of ziehe calls it took.
long spielePartie(std::mt19937& zufall) {
    std::uniform_int_distribution<int> wuerfel(1, 6);
    Spiel spiel;
    for (Farbe f : {GRUEN, BLAU, ORANGE, SCHWARZ}) spiel.addSpieler(f);
    spiel.start(GRUEN);
    // The loop below ends only once this is true, so it is cleared before each game.
    spielEnde = false;
    long aufrufe = 0;
    while (!spielEnde) {
        const int augen = wuerfel(zufall);
        std::unique_ptr<ZugErgebnis> e(spiel.ziehe(augen, nullptr));
        ++aufrufe;
        if (e->auswahlMoeglichkeiten == nullptr) continue;
        const auto& liste = *e->auswahlMoeglichkeiten;
        Figur* gewaehlt =
            liste[std::uniform_int_distribution<std::size_t>(0, liste.size() - 1)(zufall)];
        // A roll with a choice takes two calls: the first, with nullptr, lists the pieces; this
        // one repeats the same roll with the piece picked.
        std::unique_ptr<ZugErgebnis> zug(spiel.ziehe(augen, gewaehlt));
        ++aufrufe;
    }
    return aufrufe;
}

void BM_ZieheVierSpieler(benchmark::State& state) {
    std::mt19937 zufall(42);
    long aufrufe = 0;
    for (auto _ : state) aufrufe += spielePartie(zufall);
    // Games differ in length, so the items are calls, not games.
    state.SetItemsProcessed(aufrufe);
}

BENCHMARK(BM_ZieheVierSpieler);

}  // namespace

BENCHMARK_MAIN();
