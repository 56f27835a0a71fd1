#pragma once

#include <vector>

// The mark of each colour, a shape that tells the colours apart without colour vision. The
// pieces wear it on their heads; the board's home, start and goal fields and the lid's colour
// fields show it too. Free of GL: the picture generator draws the same outlines.
namespace merkmal {

struct Punkt {
    float x = 0.0f;
    float y = 0.0f;
};

// The outline of the mark of a colour (logic::Farbe value), counter-clockwise with x to the
// right and y up, within the unit circle around its centre. Every point of it can be seen
// from the centre, so a fan of triangles from the centre fills it. Empty for no colour.
const std::vector<Punkt>& umriss(int farbe);

}  // namespace merkmal
