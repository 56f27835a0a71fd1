/*
 * Computes how a colour looks with a missing cone type and how different two colours appear. Both
 * paths start by undoing the sRGB curve in linear(): simuliere() then applies a matrix and encodes
 * back to 8 bits, while lab() goes on through XYZ to the space in which ciede2000() compares. No
 * function keeps state, so a simulated colour can go straight into abstand().
 */
#include "tests/support/farbsicht.h"

#include <algorithm>
#include <cmath>

namespace farbsicht {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Rows map linear (r, g, b) to the simulated linear (r, g, b).
constexpr Matrix kEins = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtan = {{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeutan = {{{0.367322, 0.860646, -0.227968},
                             {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritan = {{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};

const Matrix& matrix(Sicht sicht) {
    switch (sicht) {
        case Sicht::protanopie: return kProtan;
        case Sicht::deuteranopie: return kDeutan;
        case Sicht::tritanopie: return kTritan;
        default: return kEins;
    }
}

double linear(int wert) {
    const double v = std::clamp(wert, 0, 255) / 255.0;
    // The sRGB curve is a straight line near black: values 0 to 10 are divided by 12.92, from 11
    // on the power applies.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int kodiert(double v) {
    // The matrices can leave the range 0 to 1: pure green under protanopie gives red 1.052583, cut
    // to 255, and pure red gives a negative blue, cut to 0.
    v = std::clamp(v, 0.0, 1.0);
    v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(v * 255));
}

double f(double t) {
    const double d = 6.0 / 29.0;
    // A straight line replaces the cube root near zero, where that would be too steep. Black gives
    // 4/29, and 116 * 4/29 - 16 is lightness 0.
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

}  // namespace

const char* name(Sicht sicht) {
    switch (sicht) {
        case Sicht::protanopie: return "protanopie";
        case Sicht::deuteranopie: return "deuteranopie";
        case Sicht::tritanopie: return "tritanopie";
        default: return "normal";
    }
}

Rgb8 simuliere(Sicht sicht, Rgb8 farbe) {
    const double l[3] = {linear(farbe[0]), linear(farbe[1]), linear(farbe[2])};
    const Matrix& m = matrix(sicht);
    Rgb8 aus{};
    for (int i = 0; i < 3; ++i) aus[i] = kodiert(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    return aus;
}

Lab lab(Rgb8 farbe) {
    const double r = linear(farbe[0]), g = linear(farbe[1]), b = linear(farbe[2]);
    // sRGB primaries to XYZ, divided by the D65 white point.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double ciede2000(Lab a, Lab b) {
    constexpr double grad = M_PI / 180;
    const double hoch7 = std::pow(25.0, 7);
    const double cMittel = (std::hypot(a[1], a[2]) + std::hypot(b[1], b[2])) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cMittel, 7) / (std::pow(cMittel, 7) + hoch7)));
    // Chroma and hue angle (degrees, 0..360) after the correction of a* near the grey axis.
    auto chromaUndTon = [g](const Lab& f) {
        const double a1 = (1 + g) * f[1];
        const double c = std::hypot(a1, f[2]);
        double h = c == 0 ? 0 : std::atan2(f[2], a1) / grad;
        if (h < 0) h += 360;
        return std::array<double, 2>{c, h};
    };
    const auto [c1, h1] = chromaUndTon(a);
    const auto [c2, h2] = chromaUndTon(b);

    const double dL = b[0] - a[0], dC = c2 - c1;
    double dh = 0;
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        // Takes the short way round the hue circle: from 350 to 30 degrees the difference is -320,
        // which becomes 40.
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(dh / 2 * grad);

    const double lMittel = (a[0] + b[0]) / 2, cStrich = (c1 + c2) / 2;
    // A grey has hue 0 here, so with one in the pair the sum already is the other colour's hue and
    // must not be halved.
    double hMittel = h1 + h2;
    if (c1 * c2 != 0) {
        // Hues more than 180 apart have their mean across zero: 350 and 30 add up to 380, less 360
        // and halved gives 10, not 190.
        if (std::fabs(h1 - h2) > 180) hMittel += hMittel < 360 ? 360 : -360;
        hMittel /= 2;
    }
    const double t = 1 - 0.17 * std::cos((hMittel - 30) * grad) + 0.24 * std::cos(2 * hMittel * grad) +
                     0.32 * std::cos((3 * hMittel + 6) * grad) -
                     0.20 * std::cos((4 * hMittel - 63) * grad);
    const double sL = 1 + 0.015 * (lMittel - 50) * (lMittel - 50) /
                              std::sqrt(20 + (lMittel - 50) * (lMittel - 50));
    const double sC = 1 + 0.045 * cStrich, sH = 1 + 0.015 * cStrich * t;
    const double dTheta = 30 * std::exp(-((hMittel - 275) / 25) * ((hMittel - 275) / 25));
    // Couples the chroma and hue differences; the exponential peaks at a mean hue of 275, so this
    // term counts mainly for saturated blues.
    const double rT = -2 * std::sqrt(std::pow(cStrich, 7) / (std::pow(cStrich, 7) + hoch7)) *
                      std::sin(2 * dTheta * grad);
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double abstand(Rgb8 a, Rgb8 b) {
    return ciede2000(lab(a), lab(b));
}

}  // namespace farbsicht
