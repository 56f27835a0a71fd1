#pragma once

#include <array>
#include <string>
#include <vector>

// The layout of the corner's lines (the hints in the lower right, the fast play mark in the
// upper right) for a drawn square of a given side, in pixels of that square with the origin
// in its lower left corner, as the overlay draws them. A pure function of the lines, the
// square's side and the rectangles the lines must keep clear of (the fields that can be
// clicked at that moment, the rules sheet); no GL here.
//
// The letters grow with the square as the scene does, but never below three quarters of
// their size at 600 pixels, so that they stay readable in a small window. A line wider than
// the room is broken at its spaces; only a word that alone is too wide is drawn smaller.
// Where the block would cover a rectangle to keep clear, the lower block first grows
// narrower (more, shorter lines) and, where that does not help, moves up above it and tries
// its full width again; the upper block moves down below it. Where a block finds no room at
// its size, smaller letters are tried; with none at all, the fast play mark is left out (it
// comes back when there is room) and the hints stand in their corner at the smallest size.

// A line of the hint in the corner: its text and colour.
struct Hinweis {
    std::string text;
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

namespace eckzeilen {

struct Rechteck {
    float links = 0.0f, unten = 0.0f, rechts = 0.0f, oben = 0.0f;
    bool schneidet(const Rechteck& o) const;
};

// One drawn line: its text and colour, the left end of its baseline and its letter scale
// (the stroke font's units per pixel).
struct Zeile {
    Hinweis hinweis;
    float x = 0.0f, y = 0.0f;
    float groesse = 0.0f;
};

// The lines of one corner, top line first, and the plate behind them.
struct Block {
    std::vector<Zeile> zeilen;
    Rechteck tafel;
};

enum class Ecke { unten, oben };

Block lege(const std::vector<Hinweis>& hinweise, int seite, Ecke ecke,
           const std::vector<Rechteck>& freiHalten);

// The width a text takes at a letter scale: the stroke font is monospaced.
float textBreite(const std::string& text, float groesse);

// The rectangles, one per horizontal band of the given height, that together cover a
// convex quadrilateral (a sheet seen at an angle) more closely than its bounding box does.
std::vector<Rechteck> streifen(const std::array<std::array<float, 2>, 4>& ecken, float bandHoehe);

}  // namespace eckzeilen
