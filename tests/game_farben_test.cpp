// The four colours as a player sees them in the running game: the pieces and the coloured
// fields, lit and textured as the frame draws them, on the board from the player's seat and
// in the top view, with normal vision and without each cone type.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "grafik/grafik.h"
#include "pieces/gamefigur.h"
#include "tests/support/farbpaare.h"
#include "tests/support/farbsicht.h"
#include "tests/support/game_driver.h"

namespace {

using farbsicht::Rgb8;
using gamefigur::coord;

using testsupport::erwarteUnterscheidbar;
using testsupport::farbNamen;
constexpr float feldAbstand = 0.34f;  // world units from one grid point to the next

// A field's picture, in world units from its centre: the mark within markRand, the white
// ring of start and goal fields from ringInnen, every field's outline from umrissInnen. A
// little is kept off each edge, where the picture blends one ink into the next.
constexpr float markRand = 0.091f, ringInnen = 0.108f, umrissInnen = 0.124f, saum = 0.004f;
// The piece's body: its radius around the field's centre.
constexpr float figurRadius = 0.1f;

// One pass of the frame drawn alone, with what each pixel shows: its colour and the point of
// the scene it shows (in the frame of the board, whose fields lie at grid * feldAbstand).
struct Punkt {
    Rgb8 farbe;
    double x, y, z;
};

std::vector<Punkt> pass(int mode) {
    grafik::einheit();
    mode == 1 ? insetCamera() : mainCamera();
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    grafik::farbe(1.0f, 1.0f, 1.0f);
    grafik::einheit();
    zeichneSzene(mode, scale_o);
    glFinish();

    const int w = viewport[2], h = viewport[3];
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    std::vector<float> tiefe(static_cast<std::size_t>(w) * h);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glReadPixels(viewport[0], viewport[1], w, h, GL_DEPTH_COMPONENT, GL_FLOAT, tiefe.data());

    // The top view is what the inset's rectangle shows, the player's view the rest.
    const InsetRechteck inset = insetRechteck();
    auto imInset = [&](int x, int y) {
        return x >= inset.x && x < inset.x + inset.breite && y >= inset.y &&
               y < inset.y + inset.hoehe;
    };
    std::vector<Punkt> punkte;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (tiefe[i] >= 1.0f || imInset(x + viewport[0], y + viewport[1]) != (mode == 1))
                continue;
            Punkt p{{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}, 0, 0, 0};
            gluUnProject(x + viewport[0] + 0.5, y + viewport[1] + 0.5, tiefe[i], modelview,
                         projection, viewport, &p.x, &p.y, &p.z);
            punkte.push_back(p);
        }
    }
    return punkte;
}

double waagrechterAbstand(const Punkt& p, coord feld) {
    return std::hypot(p.x - feld.x * feldAbstand, p.z - feld.y * feldAbstand);
}

// The colour most of a set of pixels shows: the median of each channel.
Rgb8 median(std::vector<Rgb8> pixel) {
    Rgb8 m{};
    for (int c = 0; c < 3 && !pixel.empty(); ++c) {
        std::nth_element(pixel.begin(), pixel.begin() + pixel.size() / 2, pixel.end(),
                         [c](const Rgb8& a, const Rgb8& b) { return a[c] < b[c]; });
        m[c] = pixel[pixel.size() / 2][c];
    }
    return m;
}

// The board's top: where the points seen at the track's plain fields lie.
double brettHoehe(const std::vector<Punkt>& punkte) {
    std::vector<double> hoehen;
    for (const Punkt& p : punkte)
        for (const coord& feld : gamefigur::absolutePositionen)
            if (waagrechterAbstand(p, feld) < 0.1) hoehen.push_back(p.y);
    if (hoehen.empty()) return 0;
    std::nth_element(hoehen.begin(), hoehen.begin() + hoehen.size() / 2, hoehen.end());
    return hoehen[hoehen.size() / 2];
}

struct Messung {
    Rgb8 figur[4], feld[4];
    std::size_t figurPixel[4] = {}, feldPixel[4] = {};
};

// Where a field shows its colour: around its centre from the mark's edge to the ring (start
// and goal fields) or to the outline (home fields).
struct Farbring {
    coord mitte;
    float aussen;
};
std::vector<Farbring> farbringe(int farbe) {
    std::vector<Farbring> ringe;
    for (int slot = 0; slot < 8; ++slot)
        ringe.push_back(
            {gamefigur::relativePositionen[farbe][slot], slot < 4 ? umrissInnen : ringInnen});
    ringe.push_back({gamefigur::absolutePositionen[10 * farbe], ringInnen});
    return ringe;
}

// The median colour of each colour's pieces (all at home) and of the coloured part of its
// home, start and goal fields (the latter two empty). A piece's pixels show points above the
// board within its radius, a field's points on the board.
Messung miss(const std::vector<Punkt>& punkte) {
    const double brett = brettHoehe(punkte);
    Messung m;
    for (int f = 0; f < 4; ++f) {
        const std::vector<Farbring> ringe = farbringe(f);
        std::vector<Rgb8> figur, feld;
        for (const Punkt& p : punkte) {
            const bool aufDemBrett = std::fabs(p.y - brett) < 0.005;
            for (int slot = 0; slot < 4; ++slot)
                if (!aufDemBrett && p.y > brett &&
                    waagrechterAbstand(p, ringe[slot].mitte) < figurRadius)
                    figur.push_back(p.farbe);
            for (const Farbring& r : ringe) {
                const double d = waagrechterAbstand(p, r.mitte);
                if (aufDemBrett && d > markRand + saum && d < r.aussen - saum)
                    feld.push_back(p.farbe);
            }
        }
        m.figur[f] = median(figur), m.feld[f] = median(feld);
        m.figurPixel[f] = figur.size(), m.feldPixel[f] = feld.size();
    }
    return m;
}

void messeAnsicht(const std::string& name, const std::vector<Punkt>& punkte) {
    SCOPED_TRACE(name);
    const Messung m = miss(punkte);
    for (int f = 0; f < 4; ++f) {
        EXPECT_GT(m.figurPixel[f], 200u) << farbNamen[f] << "'s pieces are not in the picture";
        EXPECT_GT(m.feldPixel[f], 100u) << farbNamen[f] << "'s fields are not in the picture";
    }
    erwarteUnterscheidbar(name + ", pieces", m.figur);
    erwarteUnterscheidbar(name + ", fields", m.feld);
}

TEST(GameFarben, PiecesAndFieldsOfEveryPairOfColoursStayApartWithEveryKindOfVision) {
    testsupport::startProgram();
    ASSERT_TRUE(testsupport::startGame({logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ}));
    // The player's view while the top view is still small, with all the board in sight;
    // then, after a roll without a six has used a try, the top view wide open, where no
    // piece blinks.
    messeAnsicht("Spieler", pass(0));
    ASSERT_TRUE(testsupport::roll(3));
    ASSERT_TRUE(testsupport::untilInsetOpen());
    messeAnsicht("Draufsicht", pass(1));
}

}  // namespace
