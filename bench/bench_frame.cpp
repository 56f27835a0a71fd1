// The cost of one frame of the shell at 600 x 600 and at 1000 x 1000 (a maximised window),
// per scene, against an empty frame (clear and swap only) measured side by side in the same
// iterations. Run from the build directory (the frame reads Texturen/) with a display whose
// screen holds 1000 x 1000; LP_NUM_THREADS and taskset choose the renderer's threads.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "pieces/figurAnimation.h"
#include "scene/board.h"
#include "tests/support/game_driver.h"

namespace {

using logic::BLAU;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;

// Resizes the test window and lets the shell adopt the size, as GLUT would deliver it.
void windowSide(int side) {
    glutReshapeFunc(reshape);
    glutDisplayFunc([] {});  // the benchmark draws its frames itself
    glutReshapeWindow(side, side);
    for (int i = 0; i < 400 && width != side; ++i) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void emptyFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

// Wall time of one call including the renderer's work.
double millisecondsOf(void (*frame)()) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// A frame drawn whatever the screen shows: at rest display() would draw nothing.
void drawnFrame() {
    fensterZeichnen();
}

// Samples one frame of the scene and one empty frame per iteration.
struct Samples {
    std::vector<double> frames, empties;

    void take() {
        empties.push_back(millisecondsOf(emptyFrame));
        frames.push_back(millisecondsOf(drawnFrame));
    }
    void report(benchmark::State& state) const {
        const double frameMedian = median(frames), emptyMedian = median(empties);
        state.counters["frame_ms"] = frameMedian;
        state.counters["empty_ms"] = emptyMedian;
        state.counters["ratio"] = frameMedian / emptyMedian;
    }
};

// ---------------------------------------------------------------------------
// Scenes: each brings the program from the menu to a view that later frames keep.

void menuView() {
    testsupport::startProgram();
    testsupport::backToMenu();
}

void openBoard(const std::vector<logic::Farbe>& farben) {
    menuView();
    testsupport::startGame(farben);
}

// A roll of six offers the pieces at home; the inset opens fully for the choice.
void choicePending() {
    openBoard({GRUEN, BLAU, ORANGE, SCHWARZ});
    testsupport::roll(6);
    testsupport::untilInsetOpen();
}

void BM_Frame(benchmark::State& state, const std::function<void()>& scene, int side) {
    scene();
    windowSide(side);
    if (width != side) state.SkipWithError("the window did not take the size");
    Samples samples;
    for (auto _ : state) samples.take();
    samples.report(state);
}

// Frames in which a piece walks: each turn a six brings a piece out and it walks from
// its home field to the start field; only the frames of the walk are sampled.
void BM_PieceWalks(benchmark::State& state, int side) {
    openBoard({GRUEN, BLAU, ORANGE, SCHWARZ});
    windowSide(side);
    if (width != side) state.SkipWithError("the window did not take the size");
    Samples samples;
    for (auto _ : state) {
        while (
            !(Figuranimation::zeichnet && pipFrameCount == 0 && b.getGameState() != figurChoice)) {
            if (testsupport::readyToRoll()) {
                testsupport::roll(6);
                if (ergebnis != nullptr && ergebnis->auswahlMoeglichkeiten != nullptr)
                    testsupport::choose(ergebnis->auswahlMoeglichkeiten->front());
            } else {
                display();
            }
        }
        samples.take();
    }
    samples.report(state);
}

const auto menu = &menuView;
const auto twoPlayers = [] { openBoard({GRUEN, ORANGE}); };
const auto sixteenPieces = [] { openBoard({GRUEN, BLAU, ORANGE, SCHWARZ}); };
const auto choice = &choicePending;

}  // namespace

#define FRAME_AT_BOTH_SIDES(name, scene)                  \
    BENCHMARK_CAPTURE(BM_Frame, name##_600, scene, 600)   \
        ->Iterations(300)                                 \
        ->Unit(benchmark::kMillisecond);                  \
    BENCHMARK_CAPTURE(BM_Frame, name##_1000, scene, 1000) \
        ->Iterations(300)                                 \
        ->Unit(benchmark::kMillisecond)

FRAME_AT_BOTH_SIDES(menu_view, menu);
FRAME_AT_BOTH_SIDES(board_open_two_players, twoPlayers);
FRAME_AT_BOTH_SIDES(board_open_sixteen_pieces, sixteenPieces);
FRAME_AT_BOTH_SIDES(inset_open_choice, choice);
BENCHMARK_CAPTURE(BM_PieceWalks, 600, 600)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PieceWalks, 1000, 1000)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
