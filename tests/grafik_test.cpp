/*
 * Checks the grafik layer against GL, GLU and GLUT themselves instead of against stored numbers.
 * The fixture gives its tests a window, a basic state, a viewport, a projection and a fresh
 * modelview; they then make a matrix, a projected point or a picture twice, once with grafik and
 * once with the library, and compare within small tolerances. Both sides work on the same GL
 * state, so what one leaves behind can show up in the other. Two further tests need no window: one
 * measures the strokes of the line font, the other searches the game's sources for GL calls.
 */
#include "grafik/grafik.h"

#include <GL/glu.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "grafik/netz.h"
#include "grafik/strichschrift.h"
#include "tests/support/gl_window.h"

namespace {

namespace fs = std::filesystem;

class Grafik : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureGlWindow();
        grafik::grundzustand();
        // The square viewport fits the aspect ratio of 1 in the projection below, and its size is
        // the one bild reads back.
        grafik::setzeSichtfeld({0, 0, 600, 600});
        grafik::setzeProjektion(grafik::perspektive(67.6f, 1.0f, 0.1f, 1000.0f));
        // Emptying the stack drops the saved matrices but keeps the current one, so the identity
        // has to be loaded as a step of its own.
        grafik::leereStapel();
        grafik::einheit();
    }
};

using Werte = std::array<double, 16>;

// The matrix GL holds in that mode after the calls, read back from GL.
Werte glMatrix(GLenum modus, const std::function<void()>& aufrufe) {
    // The push and the pop further down frame the calls, so the matrix that grafik had loaded is
    // back in GL afterwards; the stack test reads it right after such a call.
    glMatrixMode(modus);
    glPushMatrix();
    glLoadIdentity();
    aufrufe();
    Werte m{};
    glGetDoublev(modus == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, m.data());
    glPopMatrix();
    // Later matrix calls act on the current mode, so a projection case must not leave GL in
    // projection mode.
    glMatrixMode(GL_MODELVIEW);
    return m;
}

// Compares in storage order, so both sides must be laid out as GL does it: column by column, with
// the translation in elements 12 to 14. The tolerance is absolute and leaves room for rounding.
void erwarteGleich(const grafik::Matrix& unsere, const Werte& gl) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(unsere.m[i], gl[i], 1e-5) << "element " << i;
}

TEST_F(Grafik, MatricesAreThoseGlAndGluMake) {
    struct Fall {
        const char* name;
        GLenum modus;
        grafik::Matrix unsere;
        std::function<void()> gl;
    };
    const float auge[3] = {1.5f, 4.0f, -2.0f}, ziel[3] = {-4.0f, 0.5f, 0.25f}, oben[3] = {0, 0, -1};
    // Each case pairs a grafik matrix with the library calls that should give the same one.
    // gluOrtho2D fixes near and far at -1 and 1, hence those two arguments to ortho. In the last
    // case the product reads left to right in the order of the GL calls, because GL multiplies
    // each new matrix on from the right.
    const Fall faelle[] = {
        {"lookAt", GL_MODELVIEW, grafik::blick(auge, ziel, oben),
         [] { gluLookAt(1.5, 4.0, -2.0, -4.0, 0.5, 0.25, 0, 0, -1); }},
        {"perspective", GL_PROJECTION, grafik::perspektive(67.6f, 1.0f, 0.1f, 1000.0f),
         [] { gluPerspective(67.6, 1.0, 0.1, 1000.0); }},
        {"ortho", GL_PROJECTION, grafik::ortho(0, 600, 0, 450, -1, 1),
         [] { gluOrtho2D(0, 600, 0, 450); }},
        {"rotate", GL_MODELVIEW, grafik::drehung(-70.0f, 1, 2, 0.5f),
         [] { glRotatef(-70.0f, 1, 2, 0.5f); }},
        {"translate, rotate, scale", GL_MODELVIEW,
         grafik::verschiebung(4, 0.26f, -1) * grafik::drehung(9, 0, 1, 0) *
             grafik::skalierung(2, 0.42f, 4),
         [] {
             glTranslatef(4, 0.26f, -1);
             glRotatef(9, 0, 1, 0);
             glScalef(2, 0.42f, 4);
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        erwarteGleich(f.unsere, glMatrix(f.modus, f.gl));
    }
}

TEST_F(Grafik, TheModelviewStackIsLoadedIntoGlAndComesBackAsItWas) {
    grafik::verschiebe(1, 2, 3);
    grafik::sichere();
    grafik::drehe(90, 0, 0, 1);
    grafik::skaliere(2, 2, 2);
    // Move, turn and scale combined: the x axis ends as (0, 2, 0), the y axis as (-2, 0, 0), and
    // the translation stays (1, 2, 3), since it was applied first.
    erwarteGleich(grafik::modelview(), glMatrix(GL_MODELVIEW, [] {
                      glTranslatef(1, 2, 3);
                      glRotatef(90, 0, 0, 1);
                      glScalef(2, 2, 2);
                  }));
    // Read without any load in between, this is what the grafik calls themselves put into GL, not
    // just what grafik keeps on its own side.
    Werte geladen{};
    glGetDoublev(GL_MODELVIEW_MATRIX, geladen.data());
    erwarteGleich(grafik::modelview(), geladen);
    grafik::sichere();
    // One current matrix plus two saved ones makes three.
    EXPECT_EQ(grafik::stapelTiefe(), 3u);
    // The first restore brings back the copy with turn and scale, the second the one saved right
    // after the translation.
    grafik::stelleWiederHer();
    grafik::stelleWiederHer();
    erwarteGleich(grafik::modelview(), glMatrix(GL_MODELVIEW, [] { glTranslatef(1, 2, 3); }));
    // A frame that threw leaves its saved copies; they are dropped, the current one stays.
    grafik::sichere();
    grafik::sichere();
    grafik::leereStapel();
    EXPECT_EQ(grafik::stapelTiefe(), 1u);
    erwarteGleich(grafik::modelview(), glMatrix(GL_MODELVIEW, [] { glTranslatef(1, 2, 3); }));
}

TEST_F(Grafik, PointsProjectAsGluProjectSeesThem) {
    // An offset and two unequal sides, so that a swapped width and height or a forgotten origin
    // shows. The origin lies on the line of sight and must land in the middle: x = 20 + 500 / 2 =
    // 270, y = 10 + 400 / 2 = 210.
    grafik::setzeSichtfeld({20, 10, 500, 400});
    const float auge[3] = {0, 4.5f, 0.5f}, ziel[3] = {0, 0, 0}, oben[3] = {0, 0, -1};
    const grafik::Matrix mv = grafik::blick(auge, ziel, oben) * grafik::drehung(-70, 1, 0, 0);
    Werte m{}, p{};
    // gluProject takes its matrices as doubles, so both are copied element by element.
    for (int i = 0; i < 16; ++i) m[i] = mv.m[i], p[i] = grafik::projektion().m[i];
    const GLint v[4] = {20, 10, 500, 400};
    for (const auto& punkt : {std::array<double, 3>{0, 0, 0}, {-4, 0.01, 2}, {1.2, 0.5, -0.7}}) {
        GLdouble x = 0, y = 0, z = 0;
        ASSERT_EQ(gluProject(punkt[0], punkt[1], punkt[2], m.data(), p.data(), v, &x, &y, &z),
                  GL_TRUE);
        const auto unser = grafik::projiziere(punkt, mv);
        EXPECT_NEAR(unser[0], x, 1e-3);
        EXPECT_NEAR(unser[1], y, 1e-3);
        // Depth runs from 0 to 1 and crowds towards 1 with a near plane of 0.1 and a far one of
        // 1000; the origin is about 4.53 from the eye and already has about 0.978. Hence a much
        // finer tolerance than for pixels.
        EXPECT_NEAR(unser[2], z, 1e-6);
    }
}

TEST_F(Grafik, AStateTakenIsSetAgainInGl) {
    grafik::schalte(grafik::Schalter::mischen, false);
    grafik::schalte(grafik::Schalter::textur, true);
    grafik::farbe(0.25f, 0.5f, 0.75f, 0.5f);
    grafik::linienBreite(3.0f);
    // The snapshot is a value of its own; the calls that follow change each setting so that the
    // restore has something to do.
    const grafik::Zustand vorher = grafik::zustand();
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::schalte(grafik::Schalter::textur, false);
    // Light and gloss are not set before the snapshot, so the checks on them below rely on the
    // basic state from SetUp having both on.
    grafik::schalte(grafik::Schalter::licht, false);
    grafik::farbe(1, 0, 0);
    grafik::linienBreite(1.0f);
    grafik::glanz(false);
    grafik::stelleHer(vorher);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat farbe[4], material[4], glanz[4], breite = 0;
    glGetFloatv(GL_CURRENT_COLOR, farbe);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, glanz);
    glGetFloatv(GL_LINE_WIDTH, &breite);
    for (int i = 0; i < 4; ++i) {
        // Exact comparison works because 0.25, 0.5 and 0.75 have exact binary forms.
        EXPECT_EQ(farbe[i], vorher.farbe[i]);
        EXPECT_EQ(material[i], vorher.farbe[i]);  // lit faces take the colour as their material
    }
    EXPECT_EQ(glanz[0], 1.0f);
    EXPECT_EQ(breite, 3.0f);
    // The restore has just turned texturing on, and GL keeps a switch until it is changed.
    grafik::schalte(grafik::Schalter::textur, false);
}

// The solid drawn lit from a slant and read back.
std::vector<unsigned char> bild(const std::function<void()>& zeichne, bool rueckseitenWeg) {
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The previous picture left its camera and turns in the modelview, so each one starts again
    // from the identity. GLUT's solids are placed by the matrix that grafik has loaded into GL.
    grafik::einheit();
    grafik::blicke(0, 2.2f, 3.2f, 0, 0, 0, 0, 1, 0);
    grafik::drehe(-60, 1, 0, 0);
    grafik::drehe(20, 0, 0, 1);
    grafik::farbe(0.2f, 0.6f, 0.4f);
    grafik::schalte(grafik::Schalter::rueckseiten, rueckseitenWeg);
    zeichne();
    // Culling goes off again so that the next picture is not drawn with it by accident.
    grafik::schalte(grafik::Schalter::rueckseiten, false);
    std::vector<unsigned char> pixel(600 * 600 * 3);
    glFinish();
    // Nothing swaps the buffers here, so the picture is still in the back one. With a pack
    // alignment of 1 the rows follow each other without padding, which the buffer size of 600 *
    // 600 * 3 bytes assumes.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 600, 600, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

// Counts pixels, not channels: one channel more than 2 apart is enough, so 100 against 102 passes
// and 100 against 103 counts once. Both pictures must have the same size, as only the first one's
// length is looked at.
int abweichend(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 3)
        n += std::abs(a[i] - b[i]) > 2 || std::abs(a[i + 1] - b[i + 1]) > 2 ||
             std::abs(a[i + 2] - b[i + 2]) > 2;
    return n;
}

// Counts the pixels that are not background. The three numbers are the clear colour of bild in
// bytes: 0.2 * 255 = 51, 0.3 * 255 = 76.5 taken as 76, and 0.4 * 255 = 102. They have to change
// together with it.
int gefaerbt(const std::vector<unsigned char>& a) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 3)
        n += a[i] != 51 || a[i + 1] != 76 || a[i + 2] != 102;
    return n;
}

// Our meshes stand in for GLUT's solids: the same picture, and every face turned outward,
// so that culling the back faces (as the pieces do) takes nothing that is seen.
TEST_F(Grafik, OurSolidsDrawAsGlutsAndFaceOutward) {
    struct Fall {
        const char* name;
        grafik::Netz netz;
        std::function<void()> glut;
    };
    const Fall faelle[] = {
        {"sphere", grafik::kugel(1.0f, 25, 25), [] { glutSolidSphere(1.0, 25, 25); }},
        {"cone", grafik::kegel(1.0f, 2.0f, 25, 5), [] { glutSolidCone(1.0, 2.0, 25, 5); }},
        {"torus", grafik::torus(0.18f, 1.55f, 8, 32), [] { glutSolidTorus(0.18, 1.55, 8, 32); }},
        {"cube", grafik::wuerfel(), [] { glutSolidCube(1.0); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto glut = bild(f.glut, false);
        const auto unser = bild([&f] { grafik::zeichne(f.netz); }, false);
        // Two empty pictures would agree as well, so the solid must first cover a fair area. The
        // bound below is half a percent of that area: 60000 coloured pixels allow fewer than 300
        // to differ.
        ASSERT_GT(gefaerbt(glut), 5000);
        EXPECT_LT(abweichend(glut, unser), gefaerbt(glut) / 200);
        // Culled, a closed solid loses at most a pixel or two on its outline, where a back face
        // had won the depth test against the front face beside it.
        EXPECT_LT(abweichend(unser, bild([&f] { grafik::zeichne(f.netz); }, true)), 10);
    }
}

// The box the strokes of a text fill: x from, x to, y from, y to.
std::array<float, 4> umfang(const std::vector<float>& s) {
    // Starts inside out, so the first point replaces all four bounds. An empty list would return
    // this inverted box, which is why the caller skips the blank.
    std::array<float, 4> u{1e9f, -1e9f, 1e9f, -1e9f};
    for (std::size_t i = 0; i < s.size(); i += 2) {
        u[0] = std::min(u[0], s[i]), u[1] = std::max(u[1], s[i]);
        u[2] = std::min(u[2], s[i + 1]), u[3] = std::max(u[3], s[i + 1]);
    }
    return u;
}

TEST(Strichschrift, EveryPrintableSignStandsInItsOwnCellAndCapitalsAreAHundredHigh) {
    using grafik::strichschrift::striche;
    using grafik::strichschrift::zeichenBreite;
    // The strokes come as a flat list of x and y, so this length is also the index at which the
    // third sign's strokes begin.
    const std::size_t vor = striche("xx").size();
    // The tilde is 126, so the counter stops at 127 and still fits a signed char.
    for (char c = ' '; c <= '~'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        ASSERT_TRUE(grafik::strichschrift::hatZeichen(c));
        const std::vector<float> allein = striche(std::string(1, c));
        EXPECT_EQ(allein.empty(), c == ' ');
        if (allein.empty()) continue;
        const auto u = umfang(allein);
        EXPECT_GE(u[0], -0.01f);
        EXPECT_LE(u[1], zeichenBreite + 0.01f);
        EXPECT_GE(u[2], -34.0f);  // the descenders
        EXPECT_LE(u[3], grafik::strichschrift::schriftHoehe + 0.01f);
        // After two signs its strokes are its own, two cells on.
        const std::vector<float> s = striche(std::string("xx") + c);
        ASSERT_EQ(s.size(), vor + allein.size());
        for (std::size_t i = 0; i < allein.size(); i += 2) {
            EXPECT_FLOAT_EQ(s[vor + i], allein[i] + 2 * zeichenBreite);
            EXPECT_FLOAT_EQ(s[vor + i + 1], allein[i + 1]);
        }
    }
    // H: from the baseline to the capitals' height, centred in its cell.
    const auto h = umfang(striche("H"));
    EXPECT_NEAR(h[2], 0.0f, 1e-4);
    EXPECT_NEAR(h[3], 100.0f, 1e-3);
    EXPECT_NEAR((h[0] + h[1]) / 2, zeichenBreite / 2, 1e-3);
    // A sign the table lacks (each byte of an umlaut) takes its cell and draws nothing.
    EXPECT_FALSE(grafik::strichschrift::hatZeichen("\xc3\xbc"[0]));
    // The umlaut is two bytes in UTF-8 and so moves the H on by two cells, exactly as two blanks
    // do.
    EXPECT_EQ(striche("\xc3\xbcH"), striche("  H"));
}

// The one room for GL: no file of the game outside grafik/ calls GL or GLU, nor draws with
// GLUT (its window and event calls stay in app/).
TEST(GrafikRaum, NoFileOfTheGameOutsideItsRoomSpeaksGl) {
    // Wants a capital after gl or glu and an opening bracket after the name: glBegin( matches, the
    // constant GL_TRUE does not, and glutMainLoop( passes while glutSolidCube( is caught. It runs
    // over plain lines, so a call named in a comment counts too.
    const std::regex gl(R"(\b(gl|glu)[A-Z]\w*\s*\(|\bglut(Solid|Wire|Stroke|Bitmap)\w*\s*\()");
    int gelesen = 0;
    for (const char* ordner : {"app", "scene", "pieces", "dice", "texture", "logic", "computer",
                               "sound", "sprache", "net", "router"}) {
        // A folder that does not exist throws here and fails the test, so a renamed one has to be
        // renamed in the list as well.
        for (const auto& e :
             fs::recursive_directory_iterator(fs::path(BRETTSPIEL_QUELLE) / ordner)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path());
            std::string zeile;
            for (int n = 1; std::getline(in, zeile); ++n) {
                std::smatch m;
                // glX names the window to the window system, not a drawing call.
                if (std::regex_search(zeile, m, gl) && m.str().rfind("glX", 0) != 0)
                    ADD_FAILURE() << e.path().string() << ":" << n << ": " << zeile;
            }
            ++gelesen;
        }
    }
    // Without this, a search that found hardly any files would pass unnoticed.
    EXPECT_GT(gelesen, 20);
}

}  // namespace
