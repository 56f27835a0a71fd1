// Cost of the pieces in one frame: sixteen pieces drawn in both scene passes at 600 x 600,
// against an empty frame, and the drawing as GameFigur does it against the ways it could:
// GLUT's solids called anew for every piece, compiled once, and with hidden faces culled.
#include <GL/glu.h>
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "app/shell.h"
#include "logic/logic.h"
#include "pieces/figurAnimation.h"
#include "pieces/gamefigur.h"

namespace {

Figuranimation* animator = nullptr;
std::vector<gamefigur::GameFigur*> figuren;  // owned by the animator
GLuint koerper = 0;

void oeffneFenster() {
    int argc = 1;
    char name[] = "bench_pieces";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(600, 600);
    glutCreateWindow(name);

    // The program's lighting and blending.
    const GLfloat weiss[] = {1, 1, 1, 1};
    glClearColor(1, 1, 1, 1);
    glShadeModel(GL_SMOOTH);
    glMaterialfv(GL_FRONT, GL_SPECULAR, weiss);
    glMaterialf(GL_FRONT, GL_SHININESS, 50);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, weiss);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 600, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(67.6, 1.0, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
}

// Sixteen opaque pieces of a four-player game, half at home and half on the track.
void stelleAuf() {
    gamefigur::GameFigur::init();
    spiel = new logic::Spiel();
    for (auto f : {logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ}) spiel->addSpieler(f);
    spiel->start(logic::GRUEN);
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
    koerper = glGenLists(1);
    glNewList(koerper, GL_COMPILE);
    glPushMatrix();
    glTranslatef(0, 0, 2);
    glutSolidSphere(1.0, 25, 25);
    glPopMatrix();
    glutSolidCone(1.0, 2.0, 25, 25);
    glEndList();
}

// The inset pass looks straight down, the main pass from behind GRUEN; a swap and a
// finish make the renderer complete the frame inside the measurement.
template <typename Zeichne>
void frame(Zeichne zeichne) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int pass = 0; pass < 2; ++pass) {
        glLoadIdentity();
        if (pass == 0) {
            gluLookAt(4.39, 9.78, 4.39, 4.39, 0, 4.39, 0, 0, -1);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
            gluLookAt(0, 4, 0, 0, 0, 0, 0, 0, -1);
            glRotatef(-70, 1, 0, 0);
            glRotatef(55, 0, 1, 0);
        }
        zeichne();
    }
    glutSwapBuffers();
    glFinish();
}

// A resting opaque piece drawn step by step, its solids either from GLUT or from the list.
void zeichneSchlicht(gamefigur::GameFigur& g, bool liste, bool kull) {
    static const GLfloat farben[4][3] = {
        {58, 125, 0}, {0, 118, 142}, {184, 108, 0}, {30, 30, 30}};
    const GLfloat* farbe = farben[g.getFigur()->getFarbe()];
    const gamefigur::coord p = g.getAbsolutePosition(g.getRelativePosition());
    glPushMatrix();
    glScalef(1.0f, g.getGrow(), 1.0f);
    glEnable(GL_BLEND);
    glColor4f(farbe[0] / 255.0f, farbe[1] / 255.0f, farbe[2] / 255.0f, 1.0f);
    glTranslatef(p.x, 0.21f, p.y);
    glScalef(0.1f, 0.1f, 0.1f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    if (kull) glEnable(GL_CULL_FACE);
    if (liste) {
        glCallList(koerper);
    } else {
        glPushMatrix();
        glTranslatef(0, 0, 2);
        glutSolidSphere(1.0, 25, 25);
        glPopMatrix();
        glutSolidCone(1.0, 2.0, 25, 25);
    }
    if (kull) glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glPopMatrix();
}

void BM_LeererFrame(benchmark::State& state) {
    for (auto _ : state) frame([] {});
}
BENCHMARK(BM_LeererFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

// Arguments: compiled solids (0/1), culled back faces (0/1).
void BM_FigurenSchlicht(benchmark::State& state) {
    const bool liste = state.range(0), kull = state.range(1);
    for (auto _ : state) {
        frame([&] {
            for (gamefigur::GameFigur* g : figuren) zeichneSchlicht(*g, liste, kull);
        });
    }
}
BENCHMARK(BM_FigurenSchlicht)
    ->ArgNames({"liste", "kull"})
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
    oeffneFenster();
    stelleAuf();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
