#pragma once

#include "grafik/grafik.h"

// The solids the scene draws, as meshes of our own with the subdivisions and vertices of
// GLUT's solids of the same names: the sphere and cone around the z axis, the torus in the
// plane z = 0, the cube of unit side around the origin. Every triangle faces outward.
namespace grafik {

Netz kugel(float radius, int scheiben, int stapel);
Netz kegel(float radius, float hoehe, int scheiben, int stapel);
Netz torus(float innenRadius, float aussenRadius, int seiten, int ringe);
Netz wuerfel();

}  // namespace grafik
