/*
 * Hashes grid points and a seed into repeatable pseudo-random numbers and builds smooth patterns
 * from them. Value noise blends the numbers at a cell's four corners, fbm layers that noise, and
 * the ridge takes its sine phases from the same hash. No state is kept between calls.
 */
#include "tools/texgen/noise.h"

#include <algorithm>
#include <cmath>

namespace texgen {

namespace {

uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double lattice(int32_t x, int32_t y, uint32_t seed) {
    return hash(x, y, seed) / 4294967295.0;
}

double fade(double t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

double valueNoise(double x, double y, uint32_t seed) {
    // floor rather than a plain cast keeps the cells continuous below zero: -0.3 falls in cell -1
    // with fraction 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    const double tx = fade(x - fx), ty = fade(y - fy);
    const double top =
        lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * tx;
    const double bottom = lattice(ix, iy + 1, seed) +
                          (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

double fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + 101u * i);
        total += weight;
        x = x * 2.03 + 17.1;
        y = y * 1.97 - 9.3;
        weight *= 0.5;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that restores the full range.
    // With no octave this would be 0 / 0.
    return sum / total;
}

double periodicRidge(double angle, uint32_t seed) {
    // Whole-number frequencies only: the sum repeats after one full turn.
    double sum = 0, total = 0;
    for (int k = 1; k <= 40; ++k) {
        const double amplitude = 1.0 / std::pow(k, 1.45);
        const double phase = lattice(k, 0, seed) * 2 * M_PI;
        sum += amplitude * std::sin(k * angle + phase);
        total += amplitude;
    }
    // The scaled sum could reach from -0.6 to 1.6, hence the clamp.
    return std::clamp(0.5 + 1.1 * sum / total, 0.0, 1.0);
}

}  // namespace texgen
