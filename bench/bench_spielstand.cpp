// Writing one save: the text alone, and the whole atomic write (temporary file, fsync,
// rename, fsync of the folder) into a temporary folder, side by side. The save is written
// in the frame in which a move is made, so its time comes out of that frame's budget.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/spielstand.h"
#include "tests/support/temp_folder.h"

namespace {

// Four players in the middle of a game, the largest save there is.
spielstand::Stand vierSpieler() {
    spielstand::Stand stand;
    stand.spiel.spieler = {logic::SpielerStand{logic::GRUEN, {0, 2, 17, 45}, {0, 1, 2, 3}},
                           logic::SpielerStand{logic::BLAU, {1, 13, 2, 3}, {0, 2, 3, 1}},
                           logic::SpielerStand{logic::ORANGE, {24, 1, 2, 3}, {1, 2, 3, 0}},
                           logic::SpielerStand{logic::SCHWARZ, {0, 1, 30, 46}, {0, 1, 2, 3}}};
    stand.spiel.aktiverSpieler = 2;
    stand.computerFarben = {false, true, true, false};
    return stand;
}

struct TempState {
    TempState() { setenv("XDG_STATE_HOME", ordner.path().c_str(), 1); }
    testsupport::TempFolder ordner{"brettspiel-bench"};
};

void BM_SpielstandText(benchmark::State& state) {
    const spielstand::Stand stand = vierSpieler();
    for (auto _ : state) benchmark::DoNotOptimize(spielstand::alsJson(stand));
}

void BM_SpielstandSchreiben(benchmark::State& state) {
    TempState ordner;
    const spielstand::Stand stand = vierSpieler();
    for (auto _ : state) {
        if (!spielstand::speichere(stand)) state.SkipWithError("cannot write the save");
    }
}

void BM_SpielstandLesen(benchmark::State& state) {
    TempState ordner;
    spielstand::speichere(vierSpieler());
    for (auto _ : state) benchmark::DoNotOptimize(spielstand::lade());
}

BENCHMARK(BM_SpielstandText)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpielstandSchreiben)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpielstandLesen)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
