#pragma once

#include <string>
#include <vector>

// Letters of line strokes for the printable ASCII signs, from a glyph table of the Hershey
// Roman simplex (grafik/strichschrift_tabelle.cpp, written by tools/strichschrift). Every
// sign stands centred in a cell of the same width, so that a text's width is its length
// times that width; the baseline is y = 0, capitals are 100 high.
namespace grafik::strichschrift {

constexpr float zeichenBreite = 104.76f;  // a cell's width
constexpr float schriftHoehe = 119.05f;   // from the lowest descender to the capitals' top

// A glyph's left and right edge and its points in the table, in the font's own units
// (y down, the baseline at 9, capitals from -12).
struct Glyphe {
    signed char links, rechts;
    unsigned short erster, anzahl;
};
extern const signed char punkte[];  // x, y pairs; (-128, -128) lifts the pen
extern const Glyphe glyphen[95];

bool hatZeichen(char c);
// The text's strokes as line segments, two points (x, y) each, the first cell's left edge
// at x = 0; a sign without a glyph takes its cell and draws nothing.
std::vector<float> striche(const std::string& text);

}  // namespace grafik::strichschrift
