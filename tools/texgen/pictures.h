#pragma once

#include <vector>

#include "tools/texgen/canvas.h"

namespace texgen {

// The four player colours in the game's order GRUEN, BLAU, ORANGE, SCHWARZ.
constexpr int kFarben = 4;
extern const Rgb kFarbe[kFarben];

// The colour's mark (the outline the pieces wear), light with a dark edge, centred on (x, y)
// with radius r; its up is the picture's up.
void drawMark(cairo_t* cr, int farbe, double x, double y, double r, double edge);

// One field of the board at grid point (gx, gy); world x = 0.34 gx, z = 0.34 gy.
struct Field {
    enum Kind { Home, Goal, Track, Start };
    int gx, gy;
    Kind kind;
    int farbe;  // owning colour, or -1 for plain track fields
};
// The 72 fields, the 40 track fields first in the order pieces travel.
std::vector<Field> boardFields();
constexpr double kFieldSpacing = 0.34;
// A coloured field's mark lies within this radius of its centre (its edge within 0.091), as
// large as the field's colour around it allows, so that its shape reads in the top view;
// start and goal fields carry a white ring from 0.108 to 0.118, every field its outline
// from 0.124 to 0.146.
constexpr double kMarkRadius = 0.085;

// Board play face: half 0 covers world x -2..0, half 1 covers 0..2 (s along x,
// t along z from -2 at the top row to +2 at the bottom).
void paintBoardFace(Canvas& c, int half);
void paintBoardBack(Canvas& c);
void paintBoardEdge(Canvas& c);

// Box lid with the colours of the set (bit i for colour i) marked as chosen.
void paintLid(Canvas& c, unsigned colourSet);
void paintCardboard(Canvas& c, unsigned seed);
// The badge the game lays on the lid over each colour field that the computer plays, with
// one, two or three lit bars for its level (1 leicht, 2 mittel, 3 stark).
void paintComputerBadge(Canvas& c, int level);

void paintRulesFront(Canvas& c);
void paintRulesBack(Canvas& c);

// Wood with its grain along s (the picture's width) or along t.
void paintWood(Canvas& c, bool grainAlongS, unsigned seed);

// The skybox faces as the scene maps them.
enum class SkyFace { Bottom, Top, West, East, North, South };
void paintSky(Canvas& c, SkyFace face);

void paintDie(Canvas& c, int value);

}  // namespace texgen
