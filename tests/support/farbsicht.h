#pragma once

#include <array>

// How colours look to people with a missing cone type, and how far apart two colours are.
// Pure functions over 8-bit sRGB, shared by the colour tests and tools/farbsicht.
namespace farbsicht {

using Rgb8 = std::array<int, 3>;
using Lab = std::array<double, 3>;

enum class Sicht { normal, protanopie, deuteranopie, tritanopie };
constexpr Sicht alleSichten[] = {Sicht::normal, Sicht::protanopie, Sicht::deuteranopie,
                                 Sicht::tritanopie};
const char* name(Sicht sicht);

// The colour as seen with that vision: the simulation matrices of Machado, Oliveira and
// Fernandes (2009) at full severity, applied to linear RGB.
Rgb8 simuliere(Sicht sicht, Rgb8 farbe);
// CIE L*a*b* (D65) of an sRGB colour.
Lab lab(Rgb8 farbe);
// CIEDE2000 (Sharma, Wu and Dalal 2005, with kL = kC = kH = 1): how different two colours
// look, weighing lightness, chroma and hue as people see them; about 2 is just noticeable.
double ciede2000(Lab a, Lab b);
// CIEDE2000 between two sRGB colours.
double abstand(Rgb8 a, Rgb8 b);

}  // namespace farbsicht
