#pragma once

#include <cstdint>

namespace texgen {

// Smooth value noise in [0, 1] on a unit lattice; the same seed gives the same field.
double valueNoise(double x, double y, uint32_t seed);
// Sum of octaves of value noise, each twice as fine and half as strong; in [0, 1].
double fbm(double x, double y, int octaves, uint32_t seed);
// A ridge line around the horizon in [0, 1], periodic in the angle (radians), so a
// panorama built from it closes without a seam.
double periodicRidge(double angle, uint32_t seed);

}  // namespace texgen
