// The cost of one frame of the shell at 600 x 600, per scene, against an empty frame
// (clear and swap only) measured side by side in the same iterations.
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "app/shell.h"
#include "pieces/figurAnimation.h"
#include "scene/board.h"

namespace {

// main's start-up, with the window GLUT would otherwise open there.
void startUp() {
    static bool windowOpen = false;
    if (!windowOpen) {
        int argc = 1;
        char name[] = "bench_frame";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(600, 600);
        glutInitWindowPosition(100, 100);
        glutCreateWindow(name);
        windowOpen = true;
    }
    b = Board();
    Board::make = NONE;
    Figuranimation::zeichnet = Figuranimation::grow = Figuranimation::shrink = false;
    xang = yang = zang = 0.0f;
    delete fA;
    fA = new Figuranimation();
    delete spiel;
    spiel = new logic::Spiel();
    b.getNewBoxTexture();
    reshape(600, 600);
    init();
}

void runWhile(const std::function<bool()>& running) {
    for (int frame = 0; frame < 2000 && running(); ++frame) display();
}

void clickAt(int x, int y) {
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
}

// ---------------------------------------------------------------------------
// Scenes: each brings the program from start-up to a view where frames change nothing.

void menuView() {
    startUp();
    runWhile([] { return Board::make == ZOOMTOBOX; });
    Board::make = MENUE;
    runWhile([] { return Board::make != NONE; });
}

// Two players, the board open, the pieces grown in, at the first player's view.
void openBoard() {
    menuView();
    clickAt(227, 249);  // GRUEN
    clickAt(329, 249);  // ORANGE
    clickAt(389, 348);  // start
    runWhile([] { return Board::make != NONE || Figuranimation::grow; });
}

// ---------------------------------------------------------------------------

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

void BM_Frame(benchmark::State& state, void (*scene)()) {
    scene();
    std::vector<double> frames, empties;
    for (auto _ : state) {
        empties.push_back(millisecondsOf(emptyFrame));
        frames.push_back(millisecondsOf(display));
    }
    const double frameMedian = median(frames), emptyMedian = median(empties);
    state.counters["frame_ms"] = frameMedian;
    state.counters["empty_ms"] = emptyMedian;
    state.counters["ratio"] = frameMedian / emptyMedian;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Frame, menu_view, &menuView)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, board_open, &openBoard)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
