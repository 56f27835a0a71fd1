// Cost of the pieces in one frame at 600 x 600. First the whole frame (display()) of a
// four-player game with the board open, with and without its sixteen pieces; then the
// pieces alone in both scene passes, against an empty frame, drawn as GameFigur does it
// and the ways it could be: GLUT's solids called anew for every piece or our meshes built
// once, each with and without hidden faces culled. Run from the build directory (the frame reads
// Texturen/).
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "grafik/grafik.h"
#include "grafik/netz.h"
#include "logic/logic.h"
#include "pieces/figurAnimation.h"
#include "pieces/gamefigur.h"
#include "scene/board.h"
#include "tests/support/gl_window.h"

namespace {

Figuranimation* animator = nullptr;
std::vector<gamefigur::GameFigur*> figuren;  // owned by the animator

// main's start-up, with the window GLUT would otherwise open there.
void starteProgramm() {
    testsupport::ensureGlWindow();
    spiel = new logic::Spiel();
    b.getNewBoxTexture();
    reshape(600, 600);
    init();
}

void bilderSolange(bool (*laeuft)()) {
    for (int i = 0; i < 3000 && laeuft(); ++i) display();
}

// All four colours from the menu; waits until the pieces have grown in.
void starteSpiel() {
    bilderSolange([] { return Board::make != NONE; });
    for (const int x : {227, 278, 329, 378}) mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, 250);
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 389, 348);
    bilderSolange([] { return Board::make != NONE || Figuranimation::grow; });
}

// Sixteen opaque pieces of the game, half at home and half on the track.
void stelleAuf() {
    animator = new Figuranimation();
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 4; ++k) {
            auto* g = new gamefigur::GameFigur(spiel->getFigurFromPlayer(p, k));
            g->setGrow(1.0f);
            if (k >= 2) g->setRelativePosition(4 + 10 * p + 3 * k);
            figuren.push_back(g);
            animator->setvectorGF(g);
        }
    }
}

// The inset pass looks straight down, the main pass from behind GRUEN; a swap and a
// finish make the renderer complete the frame inside the measurement.
template <typename Zeichne>
void frame(Zeichne zeichne) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int pass = 0; pass < 2; ++pass) {
        grafik::einheit();
        if (pass == 0) {
            const float auge[3] = {4.39f, 9.78f, 4.39f}, ziel[3] = {4.39f, 0, 4.39f},
                        oben[3] = {0, 0, -1};
            grafik::blicke(auge, ziel, oben);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
            const float auge[3] = {0, 4, 0}, ziel[3] = {0, 0, 0}, oben[3] = {0, 0, -1};
            grafik::blicke(auge, ziel, oben);
            grafik::drehe(-70, 1, 0, 0);
            grafik::drehe(55, 0, 1, 0);
        }
        zeichne();
    }
    glutSwapBuffers();
    glFinish();
}

// A resting opaque piece drawn step by step, its solids either from GLUT or our meshes.
void zeichneSchlicht(gamefigur::GameFigur& g, bool netz, bool kull) {
    static const grafik::Netz kopf = grafik::kugel(1.0f, 25, 25);
    static const grafik::Netz rumpf = grafik::kegel(1.0f, 2.0f, 25, 25);
    static const GLfloat farben[4][3] = {{24, 94, 0}, {0, 118, 146}, {184, 112, 10}, {30, 30, 30}};
    const GLfloat* farbe = farben[g.getFigur()->getFarbe()];
    const gamefigur::coord p = g.getAbsolutePosition(g.getRelativePosition());
    grafik::sichere();
    grafik::skaliere(1.0f, g.getGrow(), 1.0f);
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::farbe(farbe[0] / 255.0f, farbe[1] / 255.0f, farbe[2] / 255.0f, 1.0f);
    grafik::verschiebe(p.x, 0.21f, p.y);
    grafik::skaliere(0.1f, 0.1f, 0.1f);
    grafik::drehe(-90.0f, 1.0f, 0.0f, 0.0f);
    if (kull) grafik::schalte(grafik::Schalter::rueckseiten, true);
    grafik::sichere();
    grafik::verschiebe(0, 0, 2);
    if (netz) {
        grafik::zeichne(kopf);
    } else {
        glutSolidSphere(1.0, 25, 25);
    }
    grafik::stelleWiederHer();
    if (netz) {
        grafik::zeichne(rumpf);
    } else {
        glutSolidCone(1.0, 2.0, 25, 25);
    }
    if (kull) grafik::schalte(grafik::Schalter::rueckseiten, false);
    grafik::schalte(grafik::Schalter::mischen, false);
    grafik::stelleWiederHer();
}

double millisekunden(void (*bild)()) {
    const auto start = std::chrono::steady_clock::now();
    bild();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The game's frame with its pieces and with an empty animator in its place, alternately.
void BM_Display(benchmark::State& state) {
    Figuranimation* mitFiguren = fA;
    Figuranimation ohneFiguren;
    std::vector<double> mit, ohne;
    for (auto _ : state) {
        fA = mitFiguren;
        mit.push_back(millisekunden(display));
        fA = &ohneFiguren;
        ohne.push_back(millisekunden(display));
    }
    fA = mitFiguren;
    state.counters["mit_ms"] = median(mit);
    state.counters["ohne_ms"] = median(ohne);
    state.counters["anteil"] = (median(mit) - median(ohne)) / median(mit);
}
BENCHMARK(BM_Display)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_LeererFrame(benchmark::State& state) {
    for (auto _ : state) frame([] {});
}
BENCHMARK(BM_LeererFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

// Arguments: our meshes (0/1), culled back faces (0/1).
void BM_FigurenSchlicht(benchmark::State& state) {
    const bool netz = state.range(0), kull = state.range(1);
    for (auto _ : state) {
        frame([&] {
            for (gamefigur::GameFigur* g : figuren) zeichneSchlicht(*g, netz, kull);
        });
    }
}
BENCHMARK(BM_FigurenSchlicht)
    ->ArgNames({"netz", "kull"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// The pieces as the game draws them.
void BM_Figuren(benchmark::State& state) {
    for (auto _ : state) frame([] { animator->draw(0); });
}
BENCHMARK(BM_Figuren)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    starteProgramm();
    starteSpiel();
    stelleAuf();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
