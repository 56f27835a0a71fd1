// The opening of one game of four computers, from the start click through its first
// choices of piece, with fast play off and on, side by side in one run at 600 x 600. Both
// start from the same seed with a fresh die, so they play the same game (the positions'
// checksum shows it). Reports the drawn frames, the wall time spent drawing them back to
// back, and the time the program takes at its 40 ms clock (a frame takes the longer of
// the clock and its drawing). Run from the build directory with a display.
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/shell.h"
#include "tests/support/game_driver.h"

namespace {

using namespace testsupport;

constexpr unsigned seed = 2026;
constexpr int choices = 30;
constexpr int maxFrames = 200000;
constexpr double clockMs = 40.0;

bool startFourComputers() {
    if (!untilMenu()) return false;
    for (int f = 0; f < 4; ++f) {
        const Pixel p = menuFieldPixel(f);
        rightClickPixel(p.x, p.y);
    }
    // The same game both times: the die and the random source start afresh.
    diceObject = dice::Dice();
    diceObject.init();
    dice::setzeSaat(seed);
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    return spiel->istGestartet();
}

int positionChecksum() {
    int sum = 0;
    for (int p = 0; p < spiel->getPlayerCount(); ++p)
        for (int k = 0; k < 4; ++k)
            sum = sum * 7 + spiel->getFigurFromPlayer(p, k)->getRelativePosition();
    return sum;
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
        int drawn = 0, chosen = 0;
        double wallMs = 0, atClockMs = 0;
        while (drawn < maxFrames && chosen < choices) {
            const bool choosing = b.getGameState() == figurChoice;
            const auto begin = std::chrono::steady_clock::now();
            display();
            glFinish();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - begin;
            ++drawn;
            wallMs += took.count();
            atClockMs += std::max(clockMs, took.count());
            if (choosing && b.getGameState() != figurChoice) ++chosen;
        }
        if (chosen < choices) state.SkipWithError("too few choices");
        state.counters["drawn_frames"] = drawn;
        state.counters["wall_s"] = wallMs / 1000.0;
        state.counters["at_40ms_clock_s"] = atClockMs / 1000.0;
        state.counters["frame_ms"] = wallMs / drawn;
        state.counters["checksum"] = positionChecksum() % 1000003;
        press('m');
        backToMenu();
    }
    schnellSpiel = false;
}
BENCHMARK(BM_FourComputerGame)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
