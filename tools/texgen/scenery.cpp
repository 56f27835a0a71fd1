// Table wood, cardboard, the arctic skybox and the die faces.
#include <algorithm>
#include <cmath>

#include "tools/texgen/noise.h"
#include "tools/texgen/pictures.h"

namespace texgen {

void paintCardboard(Canvas& c, unsigned seed) {
    const Rgb board = {0.69, 0.54, 0.36};
    c.fillPixels([&](double x, double y) {
        const double mottle = fbm(x / 50, y / 50, 5, seed);
        const double fibre = valueNoise(x / 1.5, y / 9, seed + 7);
        return scale(board, 0.86 + 0.18 * mottle + 0.06 * fibre);
    });
}

void paintWood(Canvas& c, bool grainAlongS, unsigned seed) {
    const Rgb light = {0.80, 0.58, 0.35};
    const Rgb dark = {0.52, 0.32, 0.16};
    // Planks of 128 pixels side by side, each cut from a different part of the log.
    constexpr double kPlank = 128;
    c.fillPixels([&](double x, double y) {
        const double along = grainAlongS ? x : y;
        const double across = grainAlongS ? y : x;
        const double plank = std::floor(across / kPlank);
        const double inPlank = across - plank * kPlank;
        const double shift = valueNoise(plank * 7.3, 0.5, seed + 11) * 1000;
        const double warp = fbm((along + shift) / 220, inPlank / 60, 4, seed);
        const double ring = 0.5 + 0.5 * std::sin((inPlank / 5 + warp * 14) * 1.1);
        const double fibre = valueNoise((along + shift) / 25, across / 1.1, seed + 3);
        const double joint = std::min(inPlank, kPlank - inPlank) < 1.5 ? 0.6 : 1.0;
        return scale(mix(light, dark, std::pow(ring, 4) * 0.7), (0.92 + 0.12 * fibre) * joint);
    });
}

namespace {

struct Vec {
    double x, y, z;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double f) {
    return {a.x * f, a.y * f, a.z * f};
}

// The landscape is seen from one point near the table; every face picture is what
// lies behind that face from there, so neighbouring faces meet without seams.
const Vec kViewpoint = {0, 3, 0};
constexpr double kGroundY = -5;

const Rgb kHaze = {0.84, 0.89, 0.94};
const Rgb kSnow = {0.94, 0.96, 0.99};

Rgb ground(double x, double z) {
    const double drift = fbm(x / 6, z / 6, 5, 41);
    const double ripples = 0.5 + 0.5 * std::sin(x * 1.3 + z * 0.4 + drift * 6);
    Rgb snow = scale(kSnow, 0.91 + 0.07 * drift + 0.02 * ripples);
    // Frozen lakes: blue ice with white cracks.
    const double lake = smoothstep(0.56, 0.60, fbm(x / 45 + 3, z / 45 - 7, 4, 43));
    const double crack = 1 - smoothstep(0.004, 0.012, std::abs(fbm(x / 3, z / 3, 3, 47) - 0.5));
    const Rgb ice = mix({0.55, 0.76, 0.88}, {0.75, 0.88, 0.95}, fbm(x / 10, z / 10, 3, 53));
    return mix(snow, mix(ice, kSnow, crack * 0.8), lake);
}

// Two ranges of snowy mountains around the horizon, the far one paler.
Rgb mountains(double azimuth, double elevation, Rgb sky) {
    struct Range {
        double base, height;
        unsigned seed;
        double haze;
    };
    const Range ranges[] = {{0.03, 0.17, 61, 0.55}, {0.01, 0.11, 67, 0.2}};
    Rgb out = sky;
    for (const Range& r : ranges) {
        auto ridgeAt = [&](double a) {
            return r.base + r.height * std::pow(periodicRidge(a, r.seed), 1.6);
        };
        const double ridge = ridgeAt(azimuth);
        const double cover = 1 - smoothstep(ridge - 0.0015, ridge + 0.0015, elevation);
        if (cover <= 0) continue;
        // Light from the left: slopes rising to the right are lit, the others shaded.
        const double slope = (ridgeAt(azimuth + 0.004) - ridgeAt(azimuth - 0.004)) / 0.008;
        const double shade = 0.86 + 0.14 * std::tanh(slope * 3);
        const double height = std::clamp(elevation / ridge, 0.0, 1.0);
        const double streaks = fbm(azimuth * 80 + elevation * 40, elevation * 25, 4, r.seed + 1);
        const double rock = smoothstep(0.5, 0.62, streaks) * (0.3 + 0.5 * height);
        const Rgb face = scale(mix(kSnow, {0.40, 0.46, 0.56}, rock), shade);
        out = mix(out, mix(face, kHaze, r.haze * (1 - 0.5 * height)), cover);
    }
    return out;
}

Rgb sky(Vec d, double horizontal) {
    const double elevation = std::atan2(d.y, horizontal);
    const double azimuth = std::atan2(d.z, d.x);
    Rgb out = mix(kHaze, {0.28, 0.48, 0.80}, std::pow(std::max(elevation, 0.0) / (M_PI / 2), 0.6));
    // A low sun in the south-west: a warm glow, no disc.
    const Vec sun = {-0.6, 0.14, 0.79};
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double cosine = (d.x * sun.x + d.y * sun.y + d.z * sun.z) / len;
    out = mix(out, {1.0, 0.93, 0.80}, 0.45 * std::pow(std::max(cosine, 0.0), 24));
    if (d.y > 0) {
        // Clouds on a plane high above, fading into the distance.
        const double t = 250 / d.y;
        const double cloud = smoothstep(0.52, 0.72, fbm(d.x * t / 500, d.z * t / 500, 5, 71));
        const double fadeOut = std::exp(-horizontal * t / 4000);
        out = mix(out, {0.97, 0.97, 0.99}, cloud * 0.85 * fadeOut);
    }
    return mountains(azimuth, elevation, out);
}

Rgb environment(Vec point) {
    const Vec d = point - kViewpoint;
    const double horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    if (d.y >= 0) return sky(d, horizontal);
    const double t = (kGroundY - kViewpoint.y) / d.y;
    const Vec hit = kViewpoint + d * t;
    const double distance = horizontal * t;
    return mix(ground(hit.x, hit.z), kHaze, 1 - std::exp(-distance / 400));
}

// World positions of a face picture's corners at (s, t) = (0, 0), (1, 0) and
// (0, 1), as the scene draws the skybox.
struct FaceFrame {
    Vec origin, sEnd, tEnd;
};
FaceFrame frameOf(SkyFace face) {
    switch (face) {
        case SkyFace::Bottom:
            return {{25.01, -5, 25.01}, {-25.01, -5, 25.01}, {25.01, -5, -25.01}};
        case SkyFace::Top:
            return {{25.01, 20, -25.01}, {-25.01, 20, -25.01}, {25.01, 20, 25.01}};
        case SkyFace::West:
            return {{-25, 20.01, 25.01}, {-25, 20.01, -25.01}, {-25, -5.01, 25.01}};
        case SkyFace::East:
            return {{25, 20.01, -25.01}, {25, 20.01, 25.01}, {25, -5.01, -25.01}};
        case SkyFace::North:
            return {{-25.01, 20.01, -25}, {25.01, 20.01, -25}, {-25.01, -5.01, -25}};
        case SkyFace::South:
            return {{25.01, 20.01, 25}, {-25.01, 20.01, 25}, {25.01, -5.01, 25}};
    }
    return {};
}

}  // namespace

void paintSky(Canvas& c, SkyFace face) {
    const FaceFrame f = frameOf(face);
    const Vec ds = f.sEnd - f.origin, dt = f.tEnd - f.origin;
    c.fillPixels([&](double x, double y) {
        return environment(f.origin + ds * (x / c.width()) + dt * (y / c.height()));
    });
}

void paintDie(Canvas& c, int value) {
    cairo_t* cr = c.cr();
    const double size = c.width();
    setColour(cr, {0.80, 0.80, 0.78});
    cairo_paint(cr);
    roundedRect(cr, size * 0.03, size * 0.03, size * 0.94, size * 0.94, size * 0.12);
    setColour(cr, {0.99, 0.99, 0.97});
    cairo_fill(cr);
    // Pip positions on a 3 x 3 grid (column, row), per value.
    struct Pip {
        int col, row;
    };
    const std::vector<Pip> pips[6] = {
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    };
    setColour(cr, {0.08, 0.08, 0.10});
    for (const Pip& p : pips[value - 1]) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, size * (0.25 + 0.25 * p.col), size * (0.25 + 0.25 * p.row), size * 0.09, 0,
                  2 * M_PI);
    }
    cairo_fill(cr);
}

}  // namespace texgen
