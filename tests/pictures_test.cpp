#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pieces/gamefigur.h"
#include "texture/tga.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// One generated picture, sampled by texture coordinates (t = 0 is the top row).
class Picture {
public:
    explicit Picture(const std::string& path) { loaded_ = img_.Load(path.c_str()) == 1; }
    bool loaded() const { return loaded_; }
    Rgb at(double s, double t) {
        const int x = std::min(img_.GetWidth() - 1, int(s * img_.GetWidth()));
        const int y = std::min(img_.GetHeight() - 1, int(t * img_.GetHeight()));
        const unsigned char* p =
            img_.GetImg() + (size_t(y) * img_.GetWidth() + x) * (img_.GetBPP() / 8);
        return {p[0], p[1], p[2]};
    }
    int width() const { return img_.GetWidth(); }
    int height() const { return img_.GetHeight(); }

private:
    TGAImg img_;
    bool loaded_ = false;
};

int distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
int darkest(Rgb c) {
    return std::min({c.r, c.g, c.b});
}

// Whether a pixel clearly shows colour GRUEN, BLAU, ORANGE or SCHWARZ.
bool shows(logic::Farbe f, Rgb c) {
    switch (f) {
        case logic::GRUEN:  // a bluish green: green leads, blue before red
            return c.g > c.r + 50 && c.g > c.b + 20 && c.b > c.r + 30;
        case logic::BLAU:
            return c.b > c.r + 80 && c.b > c.g + 50;
        case logic::ORANGE:
            return c.r > 200 && c.g > 80 && c.g < 190 && c.b < 90;
        case logic::SCHWARZ:
            return std::max({c.r, c.g, c.b}) < 60;
    }
    return false;
}

const logic::Farbe kFarben[] = {logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ};

// The open board: the left picture covers world x -2..0, the right one 0..2, both
// with t along z from -2 to 2. A field on the hinge is sampled in both halves.
class BoardFaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(left.loaded() && right.loaded());
        gamefigur::GameFigur::init();
        background = sample(3 * 0.34f, 3 * 0.34f).front();
    }
    std::vector<Rgb> sample(float x, float z) {
        const double t = (z + 2) / 4;
        if (x == 0) return {left.at(1 - 1.5 / left.width(), t), right.at(1.5 / right.width(), t)};
        if (x < 0) return {left.at((x + 2) / 2, t)};
        return {right.at(x / 2, t)};
    }
    std::vector<Rgb> field(gamefigur::coord grid) { return sample(grid.x * 0.34f, grid.y * 0.34f); }
    // A coloured field carries its colour's mark in the middle: its own colour shows
    // between the mark (within 0.091 since the marks grew to read in the top view) and the
    // ring of start and goal fields (from 0.108).
    std::vector<Rgb> colouredField(gamefigur::coord grid) {
        return sample(grid.x * 0.34f, grid.y * 0.34f + 0.0995f);
    }

    Picture left{"Texturen/board/top_l.tga"};
    Picture right{"Texturen/board/top_r.tga"};
    Rgb background;
};

TEST_F(BoardFaces, EveryTrackFieldCentreShowsAField) {
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE("track field " + std::to_string(k));
        const gamefigur::coord grid = gamefigur::absolutePositionen[k];
        for (Rgb c : k % 10 == 0 ? colouredField(grid) : field(grid)) {
            EXPECT_GT(distance(c, background), 60);
            if (k % 10 == 0) {
                EXPECT_TRUE(shows(kFarben[k / 10], c)) << "start field in its colour";
            } else {
                EXPECT_GT(darkest(c), 200) << "plain track fields are light";
            }
        }
    }
}

TEST_F(BoardFaces, HomeAndGoalFieldsCarryTheirColour) {
    for (logic::Farbe f : kFarben)
        for (int slot = 0; slot < 8; ++slot) {
            SCOPED_TRACE("colour " + std::to_string(f) + " slot " + std::to_string(slot));
            for (Rgb c : colouredField(gamefigur::relativePositionen[f][slot])) {
                EXPECT_GT(distance(c, background), 60);
                EXPECT_TRUE(shows(f, c));
            }
        }
}

TEST_F(BoardFaces, BetweenFieldsIsBackground) {
    // Grid points that hold no field, and the halfway points between two fields.
    const std::pair<float, float> empty[] = {{3, 3},  {-3, -3},   {-2, 4},
                                             {4, -2}, {-0.5f, 3}, {3, 0.5f}};
    for (auto [gx, gy] : empty)
        for (Rgb c : sample(gx * 0.34f, gy * 0.34f)) EXPECT_LT(distance(c, background), 40);
}

// The lid as the menu view shows it: eye 3.5 above the table, the lid 0.44 high,
// 67.6 degrees vertical field of view on a 600-pixel window; the lid spans world
// x 2.98..5.01 (s) and z -2.01..2.01 (t) around the box centre x = 4.
struct LidPoint {
    double s, t;
};
LidPoint fromMenu(double realX, double realY) {
    const double pixelsPerUnit = 300 / ((3.5 - 0.44) * std::tan(67.6 / 2 * M_PI / 180));
    const double x = 4 + realX / pixelsPerUnit, z = realY / pixelsPerUnit;
    return {(x - 2.98) / 2.03, (z + 2.01) / 4.02};
}

// The menu's click rectangles in menu coordinates: four colours, start, help.
const int klickbareFlaechen[6][4] = {{-95, -72, -51, -29}, {-44, -72, 0, -29},
                                     {7, -72, 51, -29},    {56, -72, 100, -29},
                                     {54, 25, 125, 72},    {110, -281, 134, -257}};

struct Lid {
    std::string file;
    unsigned set;  // bit per colour
};
std::vector<Lid> lids() {
    std::vector<Lid> out = {{"top.tga", 0}, {"top_all.tga", 15}};
    const char letters[] = "gbos";
    for (unsigned set = 1; set < 15; ++set) {
        std::string name = "top";
        for (int f = 0; f < 4; ++f)
            if (set >> f & 1) name += std::string("_") + letters[f];
        out.push_back({name + ".tga", set});
    }
    return out;
}

TEST(LidPictures, EveryClickAreaLiesOnItsPrintedFieldAndShowsTheSet) {
    for (const Lid& lid : lids()) {
        SCOPED_TRACE(lid.file);
        Picture p("Texturen/box/" + lid.file);
        ASSERT_TRUE(p.loaded());
        for (int i = 0; i < 6; ++i) {
            const auto& r = klickbareFlaechen[i];
            const LidPoint centre = fromMenu((r[0] + r[2]) / 2.0, (r[1] + r[3]) / 2.0);
            // The lid's ground just outside the rectangle's left edge.
            const LidPoint outside = fromMenu(r[0] - 6, (r[1] + r[3]) / 2.0);
            const Rgb c = p.at(centre.s, centre.t);
            SCOPED_TRACE("click area " + std::to_string(i));
            EXPECT_GT(distance(c, p.at(outside.s, outside.t)), 40);
            if (i < 4) {
                const bool chosen = (lid.set >> i & 1) != 0;
                EXPECT_EQ(shows(kFarben[i], c), chosen);
                if (!chosen) {
                    EXPECT_GT(darkest(c), 140) << "not chosen: pale";
                }
            }
        }
    }
}

// Mean difference per channel between two rows or columns of pixels.
double seam(Picture& a, Picture& b, bool aColumn, double aAt, bool bColumn, double bAt,
            bool reversed) {
    const int n = 200;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double u = (i + 0.5) / n, v = reversed ? 1 - u : u;
        const Rgb ca = aColumn ? a.at(aAt, u) : a.at(u, aAt);
        const Rgb cb = bColumn ? b.at(bAt, v) : b.at(v, bAt);
        sum += distance(ca, cb) / 3.0;
    }
    return sum / n;
}

TEST(SkyboxPictures, FacesJoinWithoutSeams) {
    auto face = [](const char* name) {
        return Picture(std::string("Texturen/skybox/arctic_") + name + ".tga");
    };
    Picture north = face("north"), east = face("east"), south = face("south"), west = face("west");
    Picture up = face("up"), down = face("down");
    const double first = 0.0, last = 0.9999;
    // Turning right from the north wall: each wall's right edge meets the next one's left.
    EXPECT_LT(seam(north, east, true, last, true, first, false), 4);
    EXPECT_LT(seam(east, south, true, last, true, first, false), 4);
    EXPECT_LT(seam(south, west, true, last, true, first, false), 4);
    EXPECT_LT(seam(west, north, true, last, true, first, false), 4);
    // The north wall's bottom row (x -25..25) meets the floor's t = 1 edge, which runs
    // from x = 25 to -25; its top row meets the top's t = 0 edge the same way.
    EXPECT_LT(seam(north, down, false, last, false, last, true), 4);
    EXPECT_LT(seam(north, up, false, first, false, first, true), 4);
    // The east wall (z -25..25) meets the floor's s = 0 edge (t from z = 25 to -25).
    EXPECT_LT(seam(east, down, false, last, true, first, true), 4);
    // Sanity: unrelated edges do differ, so the measure can fail.
    EXPECT_GT(seam(north, down, false, first, false, last, true), 20);
}

TEST(DiePictures, FacesShowTheirPips) {
    // Cells of the 3 x 3 pip grid (row by row) that carry a pip, per value.
    const char* const pattern[6] = {"....x....", "x.......x", "x...x...x",
                                    "x.x...x.x", "x.x.x.x.x", "x.xx.xx.x"};
    for (int v = 1; v <= 6; ++v) {
        SCOPED_TRACE(v);
        Picture p("Texturen/dice/" + std::to_string(v) + ".tga");
        ASSERT_TRUE(p.loaded());
        for (int cell = 0; cell < 9; ++cell) {
            const Rgb c = p.at(0.25 + 0.25 * (cell % 3), 0.25 + 0.25 * (cell / 3));
            EXPECT_EQ(darkest(c) < 100, pattern[v - 1][cell] == 'x') << "cell " << cell;
        }
    }
}

}  // namespace
