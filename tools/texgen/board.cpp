// The board's play faces, back and edge, and the box lid (which shows the board
// in miniature).
#include <cmath>
#include <string>

#include "pieces/merkmal.h"
#include "sprache/sprache.h"
#include "tools/texgen/noise.h"
#include "tools/texgen/pictures.h"

namespace texgen {

// The pieces' colours as the board prints them (see farbRegeln in pieces/gamefigur.cpp):
// apart in lightness as well as in hue, so that every pair differs with any colour vision.
const Rgb kFarbe[kFarben] = {
    {0.00, 0.43, 0.29},  // GRUEN
    {0.24, 0.63, 0.92},  // BLAU
    {0.94, 0.59, 0.08},  // ORANGE
    {0.07, 0.07, 0.07},  // SCHWARZ
};

namespace {

struct Step {
    int x, y;
};
// Per colour: quadrant signs, direction into the goal; home slot offsets.
constexpr Step kQuadrant[kFarben] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
constexpr Step kIntoGoal[kFarben] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
constexpr Step kHomeOffset[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The k-th of a colour's ten track fields, in an even colour's frame; odd colours
// swap the axes.
Step trackStep(int k) {
    if (k <= 4) return {1, 5 - k};
    if (k <= 8) return {k - 3, 1};
    return {5, 0};
}

const Rgb kBoardGround = {0.96, 0.87, 0.62};
const Rgb kTrackField = {0.99, 0.98, 0.93};
const Rgb kInk = {0.25, 0.16, 0.08};
const Rgb kWhite = {1, 1, 1};

void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Draws the whole board in world units (x right, z down) into the current transform.
void drawBoard(cairo_t* cr) {
    setColour(cr, kBoardGround);
    cairo_paint(cr);
    // Frame: a wide band and a thin line inside it.
    setColour(cr, kInk);
    cairo_set_line_width(cr, 0.05);
    cairo_rectangle(cr, -1.93, -1.93, 3.86, 3.86);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.015);
    cairo_rectangle(cr, -1.86, -1.86, 3.72, 3.72);
    cairo_stroke(cr);

    const std::vector<Field> fields = boardFields();
    // Lines joining the track fields in travel order, and each goal row.
    cairo_set_line_width(cr, 0.035);
    for (int i = 0; i < 40; ++i) {
        const Field& a = fields[i];
        const Field& b = fields[(i + 1) % 40];
        cairo_move_to(cr, a.gx * kFieldSpacing, a.gy * kFieldSpacing);
        cairo_line_to(cr, b.gx * kFieldSpacing, b.gy * kFieldSpacing);
    }
    cairo_stroke(cr);
    for (int f = 0; f < kFarben; ++f) {
        const Step q = kIntoGoal[f];
        setColour(cr, kFarbe[f]);
        cairo_move_to(cr, -5 * q.x * kFieldSpacing, -5 * q.y * kFieldSpacing);
        cairo_line_to(cr, -1 * q.x * kFieldSpacing, -1 * q.y * kFieldSpacing);
        cairo_stroke(cr);
    }

    const double r = 0.135;
    for (const Field& f : fields) {
        const double x = f.gx * kFieldSpacing, y = f.gy * kFieldSpacing;
        circle(cr, x, y, r);
        setColour(cr, f.farbe < 0 ? kTrackField : kFarbe[f.farbe]);
        cairo_fill_preserve(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 0.022);
        cairo_stroke(cr);
        if (f.kind == Field::Start || f.kind == Field::Goal) {
            // A white ring tells start and goal fields from home fields.
            circle(cr, x, y, 0.113);
            setColour(cr, kWhite);
            cairo_set_line_width(cr, 0.01);
            cairo_stroke(cr);
        }
        if (f.farbe >= 0) drawMark(cr, f.farbe, x, y, kMarkRadius, 0.012);
    }
    // The empty centre: four quarter discs in the players' colours.
    for (int f = 0; f < kFarben; ++f) {
        const double start = M_PI / 2 + f * M_PI / 2;
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, 0.08, start, start + M_PI / 2);
        cairo_close_path(cr);
        setColour(cr, kFarbe[f]);
        cairo_fill(cr);
    }
}

}  // namespace

// Not pure white, which in the scene's frames stands for a pixel nothing was drawn on.
const Rgb kMarkLight = {0.99, 0.97, 0.92};

void drawMark(cairo_t* cr, int farbe, double x, double y, double r, double edge) {
    cairo_new_path(cr);
    for (const merkmal::Punkt& p : merkmal::umriss(farbe)) cairo_line_to(cr, x + p.x * r, y - p.y * r);
    cairo_close_path(cr);
    setColour(cr, kMarkLight);
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, edge);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

std::vector<Field> boardFields() {
    std::vector<Field> fields;
    for (int f = 0; f < kFarben; ++f) {
        const Step q = kQuadrant[f];
        for (int k = 0; k < 10; ++k) {
            const Step s = trackStep(k);
            const Step p = f % 2 == 0 ? Step{s.x * q.x, s.y * q.y} : Step{s.y * q.x, s.x * q.y};
            fields.push_back({p.x, p.y, k == 0 ? Field::Start : Field::Track, k == 0 ? f : -1});
        }
    }
    for (int f = 0; f < kFarben; ++f) {
        const Step q = kQuadrant[f];
        for (const Step o : kHomeOffset) {
            const Step p = f % 2 == 0 ? Step{(o.x + 4) * q.x, (o.y + 4) * q.y}
                                      : Step{(o.y + 4) * q.y, (o.x + 4) * q.x};
            fields.push_back({p.x, p.y, Field::Home, f});
        }
        for (int j = 0; j < 4; ++j)
            fields.push_back({(j - 4) * kIntoGoal[f].x, (j - 4) * kIntoGoal[f].y, Field::Goal, f});
    }
    return fields;
}

void paintBoardFace(Canvas& c, int half) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // 4 world units across two pictures of c.width() each.
    const double pixelsPerUnit = c.width() / 2.0;
    cairo_translate(cr, pixelsPerUnit * (2 - 2 * half), c.height() / 2.0);
    cairo_scale(cr, pixelsPerUnit, c.height() / 4.0);
    drawBoard(cr);
    cairo_restore(cr);
}

void paintBoardBack(Canvas& c) {
    const Rgb cloth = {0.09, 0.24, 0.18};
    c.fillPixels([&](double x, double y) {
        // Fine woven cloth: two crossing thread patterns and some mottling.
        const double warp = 0.5 + 0.5 * std::sin(x * 1.9);
        const double weft = 0.5 + 0.5 * std::sin(y * 1.9);
        const double mottle = fbm(x / 60, y / 60, 4, 11);
        return scale(cloth, 0.85 + 0.1 * warp * weft + 0.2 * mottle);
    });
    cairo_t* cr = c.cr();
    setColour(cr, {0.75, 0.62, 0.30});
    cairo_set_line_width(cr, 4);
    cairo_rectangle(cr, 20, 20, c.width() - 40, c.height() - 40);
    cairo_stroke(cr);
}

void paintBoardEdge(Canvas& c) {
    const Rgb edge = {0.30, 0.13, 0.07};
    c.fillPixels([&](double x, double y) {
        const double grain = valueNoise(x / 3, y / 40, 5);
        return scale(edge, 0.85 + 0.3 * grain);
    });
}

namespace {

const Rgb kLidGround = {0.46, 0.07, 0.12};
const Rgb kGold = {0.93, 0.76, 0.33};
const Rgb kCream = {0.98, 0.94, 0.84};

// Where the menu's click areas fall on the lid, in texture coordinates
// (s0, t0, s1, t1): the four colours, start, help.
struct Area {
    double s0, t0, s1, t1;
};
constexpr Area kColourAreas[kFarben] = {{0.183, 0.378, 0.331, 0.451},
                                        {0.354, 0.378, 0.502, 0.451},
                                        {0.526, 0.378, 0.674, 0.451},
                                        {0.691, 0.378, 0.839, 0.451}};
constexpr Area kStartArea = {0.684, 0.542, 0.923, 0.622};
constexpr Area kHelpArea = {0.872, 0.023, 0.953, 0.063};
const char* const kFarbName[kFarben] = {N_("Grün"), N_("Blau"), N_("Orange"), N_("Schwarz")};

struct PixelRect {
    double x, y, w, h;
};
// The printed field lies a little inside its click area.
PixelRect inside(const Canvas& c, Area a, double inset) {
    return {a.s0 * c.width() + inset, a.t0 * c.height() + inset,
            (a.s1 - a.s0) * c.width() - 2 * inset, (a.t1 - a.t0) * c.height() - 2 * inset};
}

void drawTick(cairo_t* cr, PixelRect r) {
    // In the upper right corner, so the field's middle keeps its colour.
    cairo_move_to(cr, r.x + r.w * 0.56, r.y + r.h * 0.28);
    cairo_line_to(cr, r.x + r.w * 0.68, r.y + r.h * 0.42);
    cairo_line_to(cr, r.x + r.w * 0.90, r.y + r.h * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, {0, 0, 0});
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void drawColourField(Canvas& c, int farbe, bool chosen) {
    cairo_t* cr = c.cr();
    const PixelRect r = inside(c, kColourAreas[farbe], 5);
    roundedRect(cr, r.x, r.y, r.w, r.h, 8);
    setColour(cr, chosen ? kFarbe[farbe] : mix(kFarbe[farbe], kWhite, 0.72));
    cairo_fill_preserve(cr);
    setColour(cr, chosen ? kGold : kCream);
    cairo_set_line_width(cr, chosen ? 4 : 2);
    cairo_stroke(cr);
    if (chosen) drawTick(cr, r);
    // In the lower right, clear of the tick, the computer badge and the field's middle.
    drawMark(cr, farbe, r.x + 0.80 * r.w, r.y + 0.74 * r.h, 0.17 * r.h, 1.5);
    selectFont(cr, 15, chosen);
    setColour(cr, kCream);
    drawCentred(cr, sprache::uebersetzt(kFarbName[farbe]), r.x + r.w / 2, r.y + r.h + 22);
}

void drawButton(Canvas& c, Area a, double inset, const std::string& text, double fontSize) {
    cairo_t* cr = c.cr();
    const PixelRect r = inside(c, a, inset);
    roundedRect(cr, r.x, r.y, r.w, r.h, std::min(r.w, r.h) / 4);
    setColour(cr, kGold);
    cairo_fill_preserve(cr);
    setColour(cr, kCream);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Darker than the lid's ground, so the lettering still reads as part of the field.
    selectFont(cr, fontSize, true);
    setColour(cr, {0.12, 0.03, 0.03});
    drawCentred(cr, text, r.x + r.w / 2, r.y + r.h / 2 + fontSize * 0.36);
}

void drawMiniBoard(Canvas& c, double cx, double cy, double size) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 4.0, size / 4.0);
    cairo_rectangle(cr, -2, -2, 4, 4);
    cairo_clip(cr);
    drawBoard(cr);
    cairo_restore(cr);
    setColour(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, cx - size / 2, cy - size / 2, size, size);
    cairo_stroke(cr);
}

}  // namespace

void paintLid(Canvas& c, unsigned colourSet) {
    using sprache::uebersetzt;
    const double w = c.width(), h = c.height();
    c.fillPixels([&](double x, double y) {
        const double grain = fbm(x / 90, y / 90, 4, 23);
        return scale(kLidGround, 0.88 + 0.22 * grain - 0.08 * (y / h));
    });
    cairo_t* cr = c.cr();
    setColour(cr, kGold);
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, 12, 12, w - 24, h - 24);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 22, 22, w - 44, h - 44);
    cairo_stroke(cr);

    selectFont(cr, 70, true);
    setColour(cr, kGold);
    drawCentred(cr, "Brettspiel", w / 2, 0.17 * h);
    selectFont(cr, 22, false);
    setColour(cr, kCream);
    drawCentred(cr, uebersetzt("Das Rennen der vier Farben"), w / 2, 0.215 * h);
    drawCentred(cr, uebersetzt("für 2 bis 4 Spieler"), w / 2, 0.245 * h);

    selectFont(cr, 21, true);
    setColour(cr, kCream);
    drawCentred(cr, uebersetzt("Farben wählen:"), w / 2, 0.36 * h);
    for (int f = 0; f < kFarben; ++f) drawColourField(c, f, (colourSet >> f & 1u) != 0);

    selectFont(cr, 15, false);
    setColour(cr, kCream);
    drawCentred(cr, uebersetzt("Rechtsklick: Computer stark, mittel, leicht"), w / 2, 0.50 * h);

    drawButton(c, kStartArea, 6, uebersetzt("Start"), 32);
    selectFont(cr, 15, false);
    setColour(cr, kCream);
    cairo_move_to(cr, 0.12 * w, 0.575 * h);
    cairo_show_text(cr, uebersetzt("Zwei Farben wählen,"));
    cairo_move_to(cr, 0.12 * w, 0.597 * h);
    cairo_show_text(cr, uebersetzt("dann auf Start klicken."));

    drawButton(c, kHelpArea, 3, "?", 26);
    selectFont(cr, 15, true);
    setColour(cr, kCream);
    const char* const hilfe = uebersetzt("Hilfe");
    cairo_move_to(cr, kHelpArea.s0 * w - textWidth(cr, hilfe) - 8, 0.05 * h);
    cairo_show_text(cr, hilfe);

    drawMiniBoard(c, w / 2, 0.81 * h, 0.62 * w);
}

void paintComputerBadge(Canvas& c, int level) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    c.fillPixels([](double, double) { return kGold; });
    roundedRect(cr, 0.08 * w, 0.08 * h, 0.84 * w, 0.84 * h, 0.12 * w);
    setColour(cr, {0.10, 0.08, 0.08});
    cairo_fill(cr);
    // A screen in the lid's cream reads as a computer at any size; below it three bars
    // rising to the right, as many lit as the level is strong, the others dim.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, kCream);
    cairo_set_line_width(cr, 0.06 * w);
    cairo_rectangle(cr, 0.30 * w, 0.15 * h, 0.40 * w, 0.20 * h);
    cairo_stroke(cr);
    for (int bar = 0; bar < 3; ++bar) {
        const double top = (0.66 - 0.12 * bar) * h;
        cairo_rectangle(cr, (0.14 + 0.26 * bar) * w, top, 0.20 * w, 0.86 * h - top);
        setColour(cr, bar < level ? kGold : Rgb{0.30, 0.26, 0.22});
        cairo_fill(cr);
    }
}

}  // namespace texgen
