/*
 * Draws sixteen pieces twice for each of four cameras, once through GameFigur::draw and once
 * through a plain reference, and demands that both pictures agree byte for byte. zeichneMitGlut
 * builds the reference from the piece's getters plus the step counts kept in Zustand. The window
 * must exist before init and reshape set the GL state, and the Partie must outlast the reads of
 * the global game. bild copies the back buffer after each pass, before the next clear.
 */
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "grafik/grafik.h"
#include "pieces/gamefigur.h"
#include "tests/pieces_spiel_test.h"
#include "tests/support/gl_window.h"

using gamefigur::GameFigur;

namespace {

constexpr int seite = 600;

std::vector<unsigned char> bild() {
    std::vector<unsigned char> pixel(seite * seite * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, seite, seite, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

// The piece drawn step by step as its state says, with GLUT's solids and the mark on its
// head drawn directly.
// `frame` and `hub` are the walk and lift steps the test has made.
void zeichneMitGlut(GameFigur& g, int frame, int hub, const GLfloat* farbe) {
    // a is the field the piece is drawn on, l the field of its logical piece. With a below l the
    // piece walks to the next field, with a above l it flies straight to l, and with both equal it
    // rests and f has no effect.
    const int a = g.getRelativePosition(), l = g.getFigur()->getRelativePosition();
    const gamefigur::coord von = g.getAbsolutePosition(a);
    const gamefigur::coord nach = a < l   ? g.getAbsolutePosition(a + 1)
                                  : a > l ? g.getAbsolutePosition(l)
                                          : von;
    const float f = frame / 15.0f;
    grafik::sichere();
    // The stretch comes before the shift, so it scales the height too: grow 0 lays the piece flat
    // at y 0, and grow -0.3 puts it upside down at -0.063.
    grafik::skaliere(1.0f, g.getGrow(), 1.0f);
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::verschiebe(von.x + (nach.x - von.x) * f, 0.21f, von.y + (nach.y - von.y) * f);
    if (a <= l) {
        // Each lift step is 6 degrees of a sine: hub 5 gives 30 degrees and 0.42 * 0.5 = 0.21 of
        // extra height.
        const int grad = hub * 90 / 15;
        grafik::verschiebe(0.0f, static_cast<float>(0.42 * std::sin(grad * M_PI / 180.0)), 0.0f);
    }
    grafik::skaliere(0.1f, 0.1f, 0.1f);
    grafik::drehe(-90.0f, 1.0f, 0.0f, 0.0f);
    gamefigur::setzeMerkmalFarbe(g.getFigur()->getFarbe(), farbe[3]);
    gamefigur::zeichneMerkmal(g.getFigur()->getFarbe());
    grafik::farbe(farbe[0], farbe[1], farbe[2], farbe[3]);
    gamefigur::zeichneKoerper();
    grafik::schalte(grafik::Schalter::mischen, false);
    grafik::stelleWiederHer();
}

// frame and hub repeat the number of tick and upAndDown calls made in herstellen; when one
// changes, the other has to follow.
struct Zustand {
    std::function<void(GameFigur&)> herstellen;
    int frame = 0;
    int hub = 0;
};

TEST(PiecesBild, ThePiecesLookAsIfGlutDrewEverySolidAnew) {
    testsupport::ensureGlWindow();
    init();  // the program's GL state, as the pieces are drawn in the game
    reshape(seite, seite);
    piecestest::Partie partie({logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ});

    // Opaque, see-through, stretched, lifted, flying home, flattened and mirrored pieces;
    // pieces 2 and 3 of each colour stand on the track (their logical pieces are at home).
    const std::vector<Zustand> zustaende = {
        {[](GameFigur&) {}},
        {[](GameFigur& g) {
            for (int i = 0; i < 8; ++i) g.fadeFigur(true);
        }},
        {[](GameFigur& g) { g.whoop(true); }},
        {[](GameFigur& g) {
             for (int i = 0; i < 9; ++i) g.upAndDown(true);
         },
         0, 9},
        {[](GameFigur& g) {
             for (int i = 0; i < 7; ++i) g.tick();
         },
         7},
        {[](GameFigur& g) { g.setGrow(0.0f); }},
        {[](GameFigur& g) { g.setGrow(-0.3f); }},
    };
    std::vector<std::unique_ptr<GameFigur>> figuren;
    std::vector<const Zustand*> figurZustand;
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 4; ++k) {
            auto g = std::make_unique<GameFigur>(spiel->getFigurFromPlayer(p, k));
            g->setGrow(1.0f);
            if (k >= 2) g->setRelativePosition(4 + 10 * p + 3 * k);
            // The states repeat after seven pieces. Piece 11 (p 2, k 3) gets state 4, the seven
            // ticks, while it stands on 4 + 20 + 9 = 33, so it is drawn 7/15 of the way home.
            figurZustand.push_back(&zustaende[(p * 4 + k) % zustaende.size()]);
            figurZustand.back()->herstellen(*g);
            figuren.push_back(std::move(g));
        }
    }

    struct Kamera {
        std::string name;
        std::array<double, 9> blick;
        float xang, yang;
    };
    const Kamera kameras[] = {
        {"Spieler", {0, 4, 0, 0, 0, 0, 0, 0, -1}, -70, 55},
        {"Einblick", {4.39, 9.78, 4.39, 4.39, 0, 4.39, 0, 0, -1}, 0, 0},
        {"Nah", {0, 1.2, 0, 0, 0, 0, 0, 0, -1}, -50, 200},
        {"von unten", {0, -2, 0.5, 0, 0, 0, 0, 0, -1}, 0, 0},
    };
    for (const Kamera& k : kameras) {
        SCOPED_TRACE(k.name);
        auto kamera = [&k] {
            grafik::einheit();
            const auto& b = k.blick;
            grafik::blicke(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
            grafik::drehe(k.xang, 1, 0, 0);
            grafik::drehe(k.yang, 0, 1, 0);
        };
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kamera();
        std::vector<std::array<GLfloat, 4>> farben;
        for (const auto& g : figuren) {
            grafik::sichere();
            g->draw(0);
            farben.emplace_back();
            // The reference reuses the colour that draw leaves current, opacity included, so this
            // test compares form, place and blending, not the colour values.
            glGetFloatv(GL_CURRENT_COLOR, farben.back().data());
            grafik::stelleWiederHer();
        }
        const std::vector<unsigned char> spiel = bild();

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kamera();
        // Same order as in the first pass, because see-through pieces blend with what is already
        // drawn behind them.
        for (std::size_t i = 0; i < figuren.size(); ++i) {
            zeichneMitGlut(*figuren[i], figurZustand[i]->frame, figurZustand[i]->hub,
                           farben[i].data());
        }
        const std::vector<unsigned char> glut = bild();

        int verschieden = 0, bemalt = 0;
        for (std::size_t i = 0; i < spiel.size(); ++i) {
            verschieden += spiel[i] != glut[i];
            bemalt += spiel[i] != 255;
        }
        EXPECT_EQ(verschieden, 0);
        // Two empty pictures would also be equal. The count is of colour bytes that differ from
        // the white background, so one painted pixel can add up to three.
        EXPECT_GT(bemalt, 1000) << "die Figuren sind im Bild";
        // A negative height reverses the winding of the faces, so culling left on could drop the
        // wrong ones in later drawing.
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
}

}  // namespace
