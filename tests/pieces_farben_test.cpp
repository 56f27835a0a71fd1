// The four colours as the pieces are drawn, seen with normal vision and without each cone
// type, and the marks that tell the colours apart without any colour vision.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "grafik/grafik.h"
#include "pieces/gamefigur.h"
#include "tests/pieces_spiel_test.h"
#include "tests/support/farbpaare.h"
#include "tests/support/farbsicht.h"
#include "tests/support/gl_window.h"
#include "texture/tga.h"

using farbsicht::Rgb8;
using gamefigur::GameFigur;

namespace {

constexpr int seite = 600;
using testsupport::farbNamen;
// Cleared to a colour no piece shows, so every other pixel is the piece's.
constexpr Rgb8 hintergrund = {255, 0, 255};

struct Kamera {
    const char* name;
    float xang, yang;
};
// A player's view of their own side and a view from low over the board, close up. (From
// straight above the mark covers most of the head; what shows around it is lit as the
// part of the body turned to the light.)
constexpr Kamera kameras[] = {{"Spieler", -70, 55}, {"flach", -84, 145}};

// The window's pixels, origin top left.
struct Bild {
    int w = 0, h = 0;
    std::vector<Rgb8> pixel;
    const Rgb8& at(int x, int y) const { return pixel[static_cast<std::size_t>(y) * w + x]; }
};

// One piece, standing at the origin, drawn as the game draws it.
Bild figurBild(GameFigur& g, const Kamera& k) {
    glClearColor(hintergrund[0] / 255.0f, hintergrund[1] / 255.0f, hintergrund[2] / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    grafik::einheit();
    grafik::blicke(0, 1.3f, 0, 0, 0, 0, 0, 0, -1);
    grafik::drehe(k.xang, 1, 0, 0);
    grafik::drehe(k.yang, 0, 1, 0);
    const gamefigur::coord feld = g.getAbsolutePosition(g.getRelativePosition());
    grafik::verschiebe(-feld.x, -0.3f, -feld.y);
    g.draw(0);
    glClearColor(1, 1, 1, 1);

    std::vector<unsigned char> rgb(seite * seite * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, seite, seite, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    Bild bild{seite, seite, {}};
    for (int y = 0; y < seite; ++y) {
        for (int x = 0; x < seite; ++x) {
            const unsigned char* p = &rgb[3 * (static_cast<std::size_t>(seite - 1 - y) * seite + x)];
            bild.pixel.push_back({p[0], p[1], p[2]});
        }
    }
    return bild;
}

std::vector<Rgb8> figurPixel(GameFigur& g, const Kamera& k) {
    std::vector<Rgb8> pixel;
    for (const Rgb8& p : figurBild(g, k).pixel)
        if (p != hintergrund) pixel.push_back(p);
    return pixel;
}

double helligkeit(const Rgb8& p) {
    return farbsicht::lab(p)[0];
}

// A set of pixels, moved so that its centre of mass is the origin.
using Form = std::set<std::pair<int, int>>;
Form form(const std::vector<std::pair<int, int>>& punkte) {
    double sx = 0, sy = 0;
    for (const auto& [x, y] : punkte) sx += x, sy += y;
    const int cx = static_cast<int>(std::lround(sx / std::max<std::size_t>(punkte.size(), 1)));
    const int cy = static_cast<int>(std::lround(sy / std::max<std::size_t>(punkte.size(), 1)));
    Form f;
    for (const auto& [x, y] : punkte) f.insert({x - cx, y - cy});
    return f;
}

// Intersection over union of two forms: 1 for the same shape, low for different ones.
double deckung(const Form& a, const Form& b) {
    std::size_t gemeinsam = 0;
    for (const auto& p : a) gemeinsam += b.count(p);
    const std::size_t vereint = a.size() + b.size() - gemeinsam;
    return vereint == 0 ? 0.0 : static_cast<double>(gemeinsam) / vereint;
}

// Four marks that a person without colour vision tells apart: each one there, and no two
// of them nearly the same shape.
void erwarteVierFormen(const Form (&formen)[4], std::size_t mindestens) {
    for (int a = 0; a < 4; ++a) {
        EXPECT_GE(formen[a].size(), mindestens) << farbNamen[a] << " shows no mark";
        for (int b = a + 1; b < 4; ++b)
            EXPECT_LT(deckung(formen[a], formen[b]), 0.7) << farbNamen[a] << " and " << farbNamen[b];
    }
}

// The colour most of the piece shows: the median of each channel, which the highlight and
// the mark on its head hardly move.
Rgb8 typischeFarbe(std::vector<Rgb8> pixel) {
    Rgb8 m{};
    if (pixel.empty()) return m;
    for (int c = 0; c < 3; ++c) {
        std::nth_element(pixel.begin(), pixel.begin() + pixel.size() / 2, pixel.end(),
                         [c](const Rgb8& a, const Rgb8& b) { return a[c] < b[c]; });
        m[c] = pixel[pixel.size() / 2][c];
    }
    return m;
}

class FarbenTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureGlWindow();
        init();
        reshape(seite, seite);
        partie = std::make_unique<piecestest::Partie>(
            std::initializer_list<logic::Farbe>{logic::GRUEN, logic::BLAU, logic::ORANGE,
                                                logic::SCHWARZ});
        for (int f = 0; f < 4; ++f) {
            figuren.push_back(std::make_unique<GameFigur>(spiel->getFigurFromPlayer(f, 0)));
            figuren.back()->setGrow(1.0f);
        }
    }
    void TearDown() override {
        figuren.clear();
        partie.reset();
    }

    std::unique_ptr<piecestest::Partie> partie;
    std::vector<std::unique_ptr<GameFigur>> figuren;  // one per colour, in colour order
};

// Pairs from the test data Sharma, Wu and Dalal published with the formula: near blue, where
// the hue rotation term matters, around grey, where the hue is undefined for one colour, hues
// on both sides of 0 degrees, and pairs far apart.
TEST(Farbabstand, Ciede2000GivesThePublishedValues) {
    struct Paar {
        farbsicht::Lab a, b;
        double abstand;
    };
    const Paar paare[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, -1, 2}, {50, 0, 0}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Paar& p : paare) EXPECT_NEAR(farbsicht::ciede2000(p.a, p.b), p.abstand, 1e-4);
    // Through sRGB: black and white are 100 apart, a colour none from itself.
    EXPECT_NEAR(farbsicht::abstand({0, 0, 0}, {255, 255, 255}), 100.0, 0.01);
    EXPECT_EQ(farbsicht::abstand({12, 200, 90}, {12, 200, 90}), 0.0);
}

TEST_F(FarbenTest, EveryPairOfPiecesStaysApartWithEveryKindOfColourVision) {
    for (const Kamera& k : kameras) {
        SCOPED_TRACE(k.name);
        Rgb8 farbe[4];
        for (int f = 0; f < 4; ++f) {
            const std::vector<Rgb8> pixel = figurPixel(*figuren[f], k);
            ASSERT_GT(pixel.size(), 2000u) << farbNamen[f] << " is not in the picture";
            farbe[f] = typischeFarbe(pixel);
        }
        testsupport::erwarteUnterscheidbar(k.name, farbe);
    }
}

}  // namespace

namespace {

// The mark on a piece's head: the pixels far lighter or darker than the piece's own colour,
// seen from straight above.
TEST_F(FarbenTest, EveryPieceWearsAMarkOfItsOwnShape) {
    const Kamera oben = {"von oben", 0, 0};
    Form formen[4];
    for (int f = 0; f < 4; ++f) {
        const Bild bild = figurBild(*figuren[f], oben);
        std::vector<Rgb8> koerper;
        for (const Rgb8& p : bild.pixel)
            if (p != hintergrund) koerper.push_back(p);
        const double eigene = helligkeit(typischeFarbe(koerper));
        std::vector<std::pair<int, int>> merkmal;
        for (int y = 0; y < bild.h; ++y)
            for (int x = 0; x < bild.w; ++x)
                if (bild.at(x, y) != hintergrund && std::fabs(helligkeit(bild.at(x, y)) - eigene) > 30)
                    merkmal.push_back({x, y});
        formen[f] = form(merkmal);
    }
    erwarteVierFormen(formen, 500);

    // A player sees it at a slant: still a good part of the piece.
    for (int f = 0; f < 4; ++f) {
        const std::vector<Rgb8> pixel = figurPixel(*figuren[f], kameras[0]);
        const double eigene = helligkeit(typischeFarbe(pixel));
        const auto anders = std::count_if(pixel.begin(), pixel.end(), [&](const Rgb8& p) {
            return std::fabs(helligkeit(p) - eigene) > 30;
        });
        EXPECT_GT(anders, static_cast<long>(pixel.size() / 30)) << farbNamen[f];
    }
}

// A generated picture as the game reads it, first row at the top.
struct Textur {
    int w = 0, h = 0, bpp = 0;
    std::vector<unsigned char> daten;
    bool laden(const std::string& datei) {
        TGAImg img;
        if (img.Load(datei.c_str()) != 1) return false;
        w = img.GetWidth(), h = img.GetHeight(), bpp = img.GetBPP() / 8;
        daten.assign(img.GetImg(), img.GetImg() + static_cast<std::size_t>(w) * h * bpp);
        return true;
    }
    Rgb8 at(int x, int y) const {
        const unsigned char* p = &daten[(static_cast<std::size_t>(y) * w + x) * bpp];
        return {p[0], p[1], p[2]};
    }
};

// The mark printed on a field: its light pixels within the circle around the centre.
Form gedruckt(const std::function<Rgb8(int, int)>& pixel, int cx, int cy, int radius) {
    std::vector<std::pair<int, int>> punkte;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
            const Rgb8 p = pixel(x, y);
            if (std::min({p[0], p[1], p[2]}) > 200) punkte.push_back({x, y});
        }
    }
    return form(punkte);
}

TEST(FarbMerkmale, HomeAndGoalFieldsShowTheirColoursMark) {
    Textur links, rechts;
    ASSERT_TRUE(links.laden("Texturen/board/top_l.tga"));
    ASSERT_TRUE(rechts.laden("Texturen/board/top_r.tga"));
    // Both halves side by side: world x -2..2 and z -2..2 across the two pictures.
    auto brett = [&](int x, int y) { return x < links.w ? links.at(x, y) : rechts.at(x - links.w, y); };
    const double proEinheitX = links.w / 2.0, proEinheitY = links.h / 4.0;
    GameFigur::init();
    auto feld = [&](int farbe, int slot) {
        const gamefigur::coord g = gamefigur::relativePositionen[farbe][slot];
        return gedruckt(brett, static_cast<int>((g.x * 0.34 + 2) * proEinheitX),
                        static_cast<int>((g.y * 0.34 + 2) * proEinheitY),
                        static_cast<int>(0.09 * proEinheitX));
    };
    Form formen[4];
    for (int f = 0; f < 4; ++f) {
        formen[f] = feld(f, 0);
        for (int slot = 1; slot < 8; ++slot)
            EXPECT_GT(deckung(feld(f, slot), formen[f]), 0.75) << farbNamen[f] << " slot " << slot;
    }
    erwarteVierFormen(formen, 150);
}

TEST(FarbMerkmale, TheLidsColourFieldsShowTheMarkChosenOrNot) {
    // The lower right of each colour field, in the lid picture's texture coordinates.
    const float ecke[4][2] = {{0.259f, 0.423f}, {0.430f, 0.423f}, {0.602f, 0.423f}, {0.767f, 0.423f}};
    for (const char* datei : {"Texturen/box/top.tga", "Texturen/box/top_all.tga"}) {
        SCOPED_TRACE(datei);
        Textur deckel;
        ASSERT_TRUE(deckel.laden(datei));
        auto pixel = [&](int x, int y) { return deckel.at(x, y); };
        Form formen[4];
        for (int f = 0; f < 4; ++f) {
            formen[f] = gedruckt(pixel, static_cast<int>((ecke[f][0] + 0.035f) * deckel.w),
                                 static_cast<int>((ecke[f][1] + 0.014f) * deckel.h), 13);
        }
        erwarteVierFormen(formen, 60);
    }
}

}  // namespace
