#include "pieces/merkmal.h"

#include <cmath>

namespace merkmal {

namespace {

std::vector<Punkt> vieleck(int ecken, float radius, float ersterWinkel) {
    std::vector<Punkt> p;
    for (int i = 0; i < ecken; ++i) {
        const double w = ersterWinkel + 2 * M_PI * i / ecken;
        p.push_back({static_cast<float>(radius * std::cos(w)), static_cast<float>(radius * std::sin(w))});
    }
    return p;
}

// Arms of half width 0.3 reaching to the unit circle's edge.
std::vector<Punkt> kreuz() {
    const float a = 0.3f, l = 0.95f;
    return {{a, -a}, {l, -a}, {l, a},  {a, a},    {a, l},   {-a, l},
            {-a, a}, {-l, a}, {-l, -a}, {-a, -a}, {-a, -l}, {a, -l}};
}

}  // namespace

// GRUEN a triangle, BLAU a disc, ORANGE a square, SCHWARZ a cross: four shapes that differ
// in their outline even when seen small and at a slant.
const std::vector<Punkt>& umriss(int farbe) {
    static const std::vector<Punkt> formen[4] = {
        vieleck(3, 1.0f, static_cast<float>(M_PI / 2)),
        vieleck(24, 0.62f, 0.0f),
        vieleck(4, 1.0f, static_cast<float>(M_PI / 4)),
        kreuz(),
    };
    static const std::vector<Punkt> keine;
    return farbe >= 0 && farbe < 4 ? formen[farbe] : keine;
}

}  // namespace merkmal
