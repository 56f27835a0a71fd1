// One game of four computers from the start click back to the menu, with fast play off and
// on, side by side in one run at 600 x 600. Both start from the same seed with a fresh die,
// so they play the same game. Reports the drawn frames, the wall time spent drawing them
// back to back, and the time the program takes at its 40 ms clock (a frame takes the longer
// of the clock and its drawing). Run from the build directory with a display.
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/shell.h"
#include "tests/support/game_driver.h"

namespace {

using namespace testsupport;

constexpr unsigned seed = 2026;
constexpr int maxFrames = 400000;
constexpr double clockMs = 40.0;

bool startFourComputers() {
    if (!untilMenu()) return false;
    for (int f = 0; f < 4; ++f) {
        const Pixel p = menuFieldPixel(f);
        rightClickPixel(p.x, p.y);
    }
    // The same game both times: the die and the pseudo-random numbers start afresh.
    diceObject = dice::Dice();
    diceObject.init();
    std::srand(seed);
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    return spiel->istGestartet();
}

void BM_FourComputerGame(benchmark::State& state) {
    startProgram();
    reshape(600, 600);
    if (!backToMenu()) {
        state.SkipWithError("no menu");
        return;
    }
    for (auto _ : state) {
        schnellSpiel = state.range(0) != 0;
        if (!startFourComputers()) {
            state.SkipWithError("no start");
            return;
        }
        int drawn = 0;
        double wallMs = 0, atClockMs = 0;
        bool ranked = false;
        while (drawn < maxFrames && !(ranked && inMenu())) {
            const auto begin = std::chrono::steady_clock::now();
            display();
            glFinish();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - begin;
            ++drawn;
            wallMs += took.count();
            atClockMs += std::max(clockMs, took.count());
            ranked = ranked || (spiel->getPlayerCount() == 4 &&
                                spiel->getSiegerCount() == spiel->getPlayerCount());
        }
        if (!(ranked && inMenu())) state.SkipWithError("the game did not end in the menu");
        state.counters["drawn_frames"] = drawn;
        state.counters["wall_s"] = wallMs / 1000.0;
        state.counters["at_40ms_clock_s"] = atClockMs / 1000.0;
        state.counters["frame_ms"] = wallMs / drawn;
    }
    schnellSpiel = false;
}
BENCHMARK(BM_FourComputerGame)->ArgName("fast")->Arg(0)->Arg(1)->Iterations(1)->Unit(
    benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
