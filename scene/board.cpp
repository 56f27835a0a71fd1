#include "scene/board.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/shell.h"
#include "grafik/grafik.h"
#include "grafik/netz.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "pieces/figurAnimation.h"
#include "pieces/gamefigur.h"
#include "sprache/sprache.h"
#include "texture/texture.h"

boardaction Board::make = NONE;

GLuint b_top_l, b_top_r, b_bottom_l, b_bottom_r, b_side;
GLuint box_top, box_side, box_down;
GLuint table_top_bottom, table_front_back, table_side, table_leg;
GLuint skyBox_bottom, skyBox_west, skyBox_east, skyBox_north, skyBox_south, skyBox_top;

namespace {

// ---------------------------------------------------------------------------
// Scene geometry: every textured face is one row of corners with their texture
// coordinates; the rows of one part of the scene become one mesh, drawn in their order.

struct Corner {
    GLfloat x, y, z, s, t;
};

struct Quad {
    const GLuint* textur;  // the texture to bind, one of the module's globals
    Corner ecken[4];
};

// A mesh of textured quads and the runs of its triangles that share a texture. The texture
// is looked up when drawn: the lid's changes with the players.
struct TexturNetz {
    struct Lauf {
        const GLuint* textur;
        std::size_t erstes, anzahl;
    };
    grafik::Netz netz;
    std::vector<Lauf> laeufe;
};

void fuegeHinzu(TexturNetz& t, const Quad* quads, std::size_t n, GLfloat dx = 0.0f,
                GLfloat dy = 0.0f, GLfloat dz = 0.0f) {
    for (const Quad* quad = quads; quad != quads + n; ++quad) {
        std::array<grafik::Ecke, 4> ecken;
        for (int i = 0; i < 4; ++i) {
            const Corner& c = quad->ecken[i];
            ecken[i].x = c.x + dx, ecken[i].y = c.y + dy, ecken[i].z = c.z + dz;
            ecken[i].s = c.s, ecken[i].t = c.t;
        }
        const std::size_t erstes = t.netz.dreiecke.size() / 3;
        grafik::fuegeViereckHinzu(t.netz, ecken);
        if (!t.laeufe.empty() && t.laeufe.back().textur == quad->textur) {
            t.laeufe.back().anzahl += 2;
        } else {
            t.laeufe.push_back({quad->textur, erstes, 2});
        }
    }
}

template <std::size_t N>
void fuegeHinzu(TexturNetz& t, const Quad (&quads)[N], GLfloat dx = 0.0f, GLfloat dy = 0.0f,
                GLfloat dz = 0.0f) {
    fuegeHinzu(t, quads, N, dx, dy, dz);
}

void zeichne(const TexturNetz& t) {
    for (const TexturNetz::Lauf& lauf : t.laeufe) {
        texture::bereitstellen(*lauf.textur);
        grafik::bindeTextur(*lauf.textur);
        grafik::zeichne(t.netz, lauf.erstes, lauf.anzahl);
    }
}

// The box, in its frame translated by (4, 0.26, 0). The side at x = -1.02 is open.
const Quad boxQuads[] = {
    {&box_top,
     {{1.01f, 0.18f, 2.01f, 1, 1},
      {1.01f, 0.18f, -2.01f, 1, 0},
      {-1.02f, 0.18f, -2.01f, 0, 0},
      {-1.02f, 0.18f, 2.01f, 0, 1}}},
    {&box_down,
     {{1.01f, -0.26f, 2.01f, 1, 1},
      {1.01f, -0.26f, -2.01f, 1, 0},
      {-1.02f, -0.26f, -2.01f, 0, 0},
      {-1.02f, -0.26f, 2.01f, 0, 1}}},
    {&box_side,
     {{1.01f, 0.18f, 2.01f, 1, 1},
      {1.01f, 0.18f, -2.01f, 1, 0},
      {1.01f, -0.26f, -2.01f, 0, 0},
      {1.01f, -0.26f, 2.01f, 0, 1}}},
    {&box_side,
     {{-1.02f, 0.18f, 2.01f, 1, 0},
      {1.01f, 0.18f, 2.01f, 1, 1},
      {1.01f, -0.26f, 2.01f, 0, 1},
      {-1.02f, -0.26f, 2.01f, 0, 0}}},
    {&box_side,
     {{-1.02f, 0.18f, -2.01f, 1, 0},
      {1.01f, 0.18f, -2.01f, 1, 1},
      {1.01f, -0.26f, -2.01f, 0, 1},
      {-1.02f, -0.26f, -2.01f, 0, 0}}},
};

// The box lid's top face in the box's frame, with the lid picture's s along x and t along z.
constexpr float lidX0 = -1.02f, lidX1 = 1.01f, lidZ0 = -2.01f, lidZ1 = 2.01f, lidY = 0.18f;
// Pictures on the lid lie just above it, near enough to look printed, far enough not to flicker.
constexpr float aufDemDeckel = 0.003f;

// The computer badges, by logic::Farbe: the lower left of each colour field on the lid
// picture, below the field's middle and away from the tick of a chosen colour.
const LidArea computerBadges[4] = {
    {0.192f, 0.409f, 0.272f, 0.449f},
    {0.363f, 0.409f, 0.443f, 0.449f},
    {0.535f, 0.409f, 0.615f, 0.449f},
    {0.700f, 0.409f, 0.780f, 0.449f},
};

// One board half is a slab 2 x 0.22 x 4 around its own centre: two faces, then four edges.
const Quad fixedHalfFaces[] = {
    {&b_top_r,
     {{1, 0.11f, 2, 1, 1}, {1, 0.11f, -2, 1, 0}, {-1, 0.11f, -2, 0, 0}, {-1, 0.11f, 2, 0, 1}}},
    {&b_bottom_r,
     {{1, -0.11f, 2, 1, 1}, {1, -0.11f, -2, 1, 0}, {-1, -0.11f, -2, 0, 0}, {-1, -0.11f, 2, 0, 1}}},
};

// The folding half lies play face down when folded; turned by 180 its s runs with world x.
const Quad foldingHalfFaces[] = {
    {&b_top_l,
     {{-1, -0.11f, 2, 1, 1}, {-1, -0.11f, -2, 1, 0}, {1, -0.11f, -2, 0, 0}, {1, -0.11f, 2, 0, 1}}},
    {&b_bottom_l,
     {{-1, 0.11f, 2, 1, 1}, {-1, 0.11f, -2, 1, 0}, {1, 0.11f, -2, 0, 0}, {1, 0.11f, 2, 0, 1}}},
};

const Quad boardEdges[] = {
    {&b_side,
     {{1, 0.11f, 2, 1, 1}, {-1, 0.11f, 2, 1, 0}, {-1, -0.11f, 2, 0, 0}, {1, -0.11f, 2, 0, 1}}},
    {&b_side,
     {{1, 0.11f, 2, 1, 1}, {1, 0.11f, -2, 1, 0}, {1, -0.11f, -2, 0, 0}, {1, -0.11f, 2, 0, 1}}},
    {&b_side,
     {{1, 0.11f, -2, 1, 1}, {-1, 0.11f, -2, 1, 0}, {-1, -0.11f, -2, 0, 0}, {1, -0.11f, -2, 0, 1}}},
    {&b_side,
     {{-1, 0.11f, 2, 1, 1}, {-1, 0.11f, -2, 1, 0}, {-1, -0.11f, -2, 0, 0}, {-1, -0.11f, 2, 0, 1}}},
};

// A half in its hinge's frame: its centre 1 along x and centreY up from the hinge.
TexturNetz boardHalf(const Quad (&faces)[2], GLfloat centreY) {
    TexturNetz t;
    fuegeHinzu(t, faces, 1.0f, centreY);
    fuegeHinzu(t, boardEdges, 1.0f, centreY);
    return t;
}

// Seen from inside; each face reaches 0.01 beyond the planes of its neighbours.
const Quad skyBoxQuads[] = {
    {&skyBox_bottom,
     {{-25.01f, -5, -25.01f, 1, 1},
      {-25.01f, -5, 25.01f, 1, 0},
      {25.01f, -5, 25.01f, 0, 0},
      {25.01f, -5, -25.01f, 0, 1}}},
    {&skyBox_west,
     {{-25, -5.01f, -25.01f, 1, 1},
      {-25, 20.01f, -25.01f, 1, 0},
      {-25, 20.01f, 25.01f, 0, 0},
      {-25, -5.01f, 25.01f, 0, 1}}},
    {&skyBox_north,
     {{25.01f, -5.01f, -25, 1, 1},
      {25.01f, 20.01f, -25, 1, 0},
      {-25.01f, 20.01f, -25, 0, 0},
      {-25.01f, -5.01f, -25, 0, 1}}},
    {&skyBox_top,
     {{-25.01f, 20, 25.01f, 1, 1},
      {-25.01f, 20, -25.01f, 1, 0},
      {25.01f, 20, -25.01f, 0, 0},
      {25.01f, 20, 25.01f, 0, 1}}},
    {&skyBox_east,
     {{25, -5.01f, 25.01f, 1, 1},
      {25, 20.01f, 25.01f, 1, 0},
      {25, 20.01f, -25.01f, 0, 0},
      {25, -5.01f, -25.01f, 0, 1}}},
    {&skyBox_south,
     {{-25.01f, -5.01f, 25, 1, 1},
      {-25.01f, 20.01f, 25, 1, 0},
      {25.01f, 20.01f, 25, 0, 0},
      {25.01f, -5.01f, 25, 0, 1}}},
};

const Quad tableQuads[] = {
    {&table_top_bottom,
     {{5.5f, 0, 2.5f, 1, 1},
      {5.5f, 0, -2.5f, 1, 0},
      {-5.5f, 0, -2.5f, 0, 0},
      {-5.5f, 0, 2.5f, 0, 1}}},
    {&table_top_bottom,
     {{5.5f, -0.1f, 2.5f, 1, 1},
      {5.5f, -0.1f, -2.5f, 1, 0},
      {-5.5f, -0.1f, -2.5f, 0, 0},
      {-5.5f, -0.1f, 2.5f, 0, 1}}},
    {&table_front_back,
     {{5.5f, 0, 2.5f, 1, 1},
      {5.5f, -0.1f, 2.5f, 1, 0},
      {-5.5f, -0.1f, 2.5f, 0, 0},
      {-5.5f, 0, 2.5f, 0, 1}}},
    {&table_front_back,
     {{5.5f, 0, -2.5f, 1, 1},
      {5.5f, -0.1f, -2.5f, 1, 0},
      {5.5f, -0.1f, 2.5f, 0, 0},
      {5.5f, 0, 2.5f, 0, 1}}},
    {&table_front_back,
     {{5.5f, 0, -2.5f, 1, 1},
      {5.5f, -0.1f, -2.5f, 1, 0},
      {-5.5f, -0.1f, -2.5f, 0, 0},
      {-5.5f, 0, -2.5f, 0, 1}}},
    {&table_front_back,
     {{-5.5f, 0, -2.5f, 1, 1},
      {-5.5f, -0.1f, -2.5f, 1, 0},
      {-5.5f, -0.1f, 2.5f, 0, 0},
      {-5.5f, 0, 2.5f, 0, 1}}},
};

// One leg with its outer corner at the origin; drawn shifted to each corner of legCorners.
const Quad legQuads[] = {
    {&table_leg,
     {{0, -5, -0.5f, 1, 1}, {0, -0.1f, -0.5f, 1, 0}, {0, -0.1f, 0, 0, 0}, {0, -5, 0, 0, 1}}},
    {&table_leg,
     {{-0.5f, -5, -0.5f, 1, 1},
      {-0.5f, -0.1f, -0.5f, 1, 0},
      {-0.5f, -0.1f, 0, 0, 0},
      {-0.5f, -5, 0, 0, 1}}},
    {&table_leg,
     {{-0.5f, -5, 0, 1, 1}, {-0.5f, -0.1f, 0, 1, 0}, {0, -0.1f, 0, 0, 0}, {0, -5, 0, 0, 1}}},
    {&table_leg,
     {{-0.5f, -5, -0.5f, 1, 1},
      {-0.5f, -0.1f, -0.5f, 1, 0},
      {0, -0.1f, -0.5f, 0, 0},
      {0, -5, -0.5f, 0, 1}}},
};

const GLfloat legX[4] = {3.5f, -3.0f, 3.5f, -3.0f};
const GLfloat legZ[4] = {-1.0f, -1.0f, 1.5f, 1.5f};

// ---------------------------------------------------------------------------
// The geometry that never moves in its own frame, one mesh each, built once: the
// renderer then takes arrays of vertices instead of one call per vertex.

enum Static { BOX, FIXED_HALF, FOLDING_HALF, SKY, LEGS, TABLE, STATIC_COUNT };

std::vector<TexturNetz> baueStatisches() {
    std::vector<TexturNetz> netze(STATIC_COUNT);
    fuegeHinzu(netze[BOX], boxQuads);  // the lid first, whose picture follows the players
    netze[FIXED_HALF] = boardHalf(fixedHalfFaces, -0.1f);
    netze[FOLDING_HALF] = boardHalf(foldingHalfFaces, 0.1f);
    fuegeHinzu(netze[SKY], skyBoxQuads);
    for (int i = 0; i < 4; ++i) fuegeHinzu(netze[LEGS], legQuads, legX[i], 0.0f, legZ[i]);
    fuegeHinzu(netze[TABLE], tableQuads);
    return netze;
}

void drawStatic(Static s) {
    static const std::vector<TexturNetz> netze = baueStatisches();
    zeichne(netze[s]);
}

// ---------------------------------------------------------------------------
// Camera: the set views the flights aim at.

struct SetView {
    float ang[3];
    float view[3];
    float at[3];
};

const SetView rulesView = {{0, 0, 0}, {-4, 3.5f, 0}, {-4, 3, 0}};
const SetView menuView = {{0, 0, 0}, {4, 3.5f, 0}, {4, 0, 0}};
const SetView boardView = {{0, 0, 0}, {0, 4.5f, 0}, {0, 4, 0}};
const SetView leavingView = {{-10, 270, 0}, {0, 3.5f, 5}, {0, 0, 0}};
const SetView endView = {{0, 0, 0}, {1, 3.5f, 0}, {1, 0, 0}};

struct TourStage {
    float xang, yang, yview, speed;
};
const TourStage tourStages[4] = {
    {-10, 0, 10, 100},
    {-50, 0, 15, 50},
    {-80, 180, 20, 100},
    {-50, 2, 15, 50},
};

// yang of the player view, by logic::Farbe.
const float colourAngle[4] = {55, 145, 235, 325};
// yang of a walking piece's track field 8, by logic::Farbe; 9 degrees per field from there.
const float walkBaseAngle[4] = {45, 135, 225, 315};

bool isColour(int farbe) {
    return farbe >= 0 && farbe < 4;
}

// zoomTo normalises the target angles in place, so every flight passes a fresh copy.
bool flyTo(const float (&ang)[3], const float (&view)[3], const float (&at)[3], float speed) {
    float toAng[3] = {ang[0], ang[1], ang[2]};
    float toView[3] = {view[0], view[1], view[2]};
    float toAt[3] = {at[0], at[1], at[2]};
    return Board::zoomTo(toAng, toView, toAt, speed);
}

bool flyTo(const SetView& v, float speed) {
    return flyTo(v.ang, v.view, v.at, speed);
}

void setCamera(const SetView& v) {
    xang = v.ang[0], yang = v.ang[1], zang = v.ang[2];
    xview = v.view[0], yview = v.view[1], zview = v.view[2];
    xat = v.at[0], yat = v.at[1], zat = v.at[2];
}

float normalisedAngle(float angle) {
    return std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
}

// One eased step of v toward target; clears finish when v had to move.
void easeStep(float& v, float target, float d, float s, float speed, bool& finish) {
    if (std::trunc(d * 10.0f) == 0.0f) return;
    if ((d < -s && d > s - 180) || d >= 180) {
        finish = false;
        v += d < 180 ? s + std::fabs(d) / speed : s + (180 - std::fmod(d, 180.0f)) / speed;
    } else if ((d < 180 - s && d > s) || d <= -180) {
        finish = false;
        v -= d > -180 ? s + std::fabs(d) / speed : s + (std::fmod(d, 180.0f) + 180) / speed;
    } else {
        v = target;
    }
}

}  // namespace

void drawOnLid(GLuint textur, const LidArea& area) {
    auto x = [](float s) { return lidX0 + (lidX1 - lidX0) * s; };
    auto z = [](float t) { return lidZ0 + (lidZ1 - lidZ0) * t; };
    const Quad bild[] = {{&textur,
                          {{x(area.s1), 0.0f, z(area.t1), 1, 1},
                           {x(area.s1), 0.0f, z(area.t0), 1, 0},
                           {x(area.s0), 0.0f, z(area.t0), 0, 0},
                           {x(area.s0), 0.0f, z(area.t1), 0, 1}}}};
    TexturNetz t;
    fuegeHinzu(t, bild);
    grafik::sichere();
    grafik::verschiebe(4.0f, 0.26f + lidY + aufDemDeckel, 0.0f);
    grafik::farbe(1.0f, 1.0f, 1.0f);
    grafik::schalte(grafik::Schalter::textur, true);
    zeichne(t);
    grafik::schalte(grafik::Schalter::textur, false);
    grafik::stelleWiederHer();
}

Board::Board() = default;

namespace {

// The pictures that carry words: the lids and the rules sheet. Their English versions lie
// in Texturen/en/ under the same names.
const char* const wortBilder[] = {"Texturen/box/top", "Texturen/rules/front"};
const std::string bilderOrdner = "Texturen/";

bool traegtWorte(const std::string& datei) {
    for (const char* anfang : wortBilder) {
        if (datei.compare(0, std::strlen(anfang), anfang) == 0) return true;
    }
    return false;
}

}  // namespace

std::string bildInSprache(const char* datei, bool& ersatz) {
    const std::string deutsch = datei;
    if (sprache::aktiv() == sprache::Sprache::deutsch || !traegtWorte(deutsch)) return deutsch;
    const std::string englisch = bilderOrdner + "en/" + deutsch.substr(bilderOrdner.size());
    std::error_code fehler;
    if (std::filesystem::exists(englisch, fehler)) return englisch;
    ersatz = true;
    return deutsch;
}

// ---------------------------------------------------------------------------
// Controller

void Board::init(bool restart) {
    struct TextureFile {
        GLuint* name;
        const char* file;
    };
    const TextureFile lidAndBoard[] = {
        {&TexTop_all, "Texturen/box/top_all.tga"},
        {&TexTop_g, "Texturen/box/top_g.tga"},
        {&TexTop_b, "Texturen/box/top_b.tga"},
        {&TexTop_g_b, "Texturen/box/top_g_b.tga"},
        {&TexTop_o, "Texturen/box/top_o.tga"},
        {&TexTop_g_o, "Texturen/box/top_g_o.tga"},
        {&TexTop_b_o, "Texturen/box/top_b_o.tga"},
        {&TexTop_g_b_o, "Texturen/box/top_g_b_o.tga"},
        {&TexTop_s, "Texturen/box/top_s.tga"},
        {&TexTop_g_s, "Texturen/box/top_g_s.tga"},
        {&TexTop_b_s, "Texturen/box/top_b_s.tga"},
        {&TexTop_g_b_s, "Texturen/box/top_g_b_s.tga"},
        {&TexTop_o_s, "Texturen/box/top_o_s.tga"},
        {&TexTop_g_o_s, "Texturen/box/top_g_o_s.tga"},
        {&TexTop_b_o_s, "Texturen/box/top_b_o_s.tga"},
        {&TexTop_top, "Texturen/box/top.tga"},
        {&b_top_l, "Texturen/board/top_l.tga"},
        {&b_top_r, "Texturen/board/top_r.tga"},
        {&b_bottom_l, "Texturen/board/bottom_l.tga"},
        {&b_bottom_r, "Texturen/board/bottom_r.tga"},
        {&b_side, "Texturen/board/side.tga"},
        {&TexRulesFront, "Texturen/rules/front.tga"},
        {&TexRulesBack, "Texturen/rules/back.tga"},
    };
    const TextureFile boxTableAndSky[] = {
        {&box_down, "Texturen/box/down.tga"},
        {&box_side, "Texturen/box/side.tga"},
        {&table_top_bottom, "Texturen/table/top_bottom.tga"},
        {&table_front_back, "Texturen/table/front_back.tga"},
        {&table_side, "Texturen/table/side.tga"},
        {&table_leg, "Texturen/table/leg.tga"},
        {&skyBox_bottom, "Texturen/skybox/arctic_down.tga"},
        {&skyBox_west, "Texturen/skybox/arctic_west.tga"},
        {&skyBox_east, "Texturen/skybox/arctic_east.tga"},
        {&skyBox_north, "Texturen/skybox/arctic_north.tga"},
        {&skyBox_south, "Texturen/skybox/arctic_south.tga"},
        {&skyBox_top, "Texturen/skybox/arctic_up.tga"},
        {&TexComputer[0], "Texturen/box/computer_leicht.tga"},
        {&TexComputer[1], "Texturen/box/computer_mittel.tga"},
        {&TexComputer[2], "Texturen/box/computer_stark.tga"},
    };
    // Checked now, so that a broken installation is named at start; each picture is decoded
    // when a frame first draws it, or in a tick before that.
    if (!restart) {
        bool ersatz = false;
        for (const TextureFile& f : lidAndBoard)
            *f.name = texture::vormerken(bildInSprache(f.file, ersatz).c_str());
        if (ersatz)
            std::cerr << sprache::uebersetzt(
                             "Englische Bilder fehlen in Texturen/en; die deutschen "
                             "werden gezeigt.")
                      << std::endl;
        box_top = TexTop_top;
        for (const TextureFile& f : boxTableAndSky) *f.name = texture::vormerken(f.file);
    }
    gameState = mainMenu;
    xview = -4.0f, yview = 3.5f, zview = 0.0f;
    xat = -4.0f, yat = 0.0f, zat = 0.0f;
    if (!restart) {
        zview = 20.0f;
        make = ZOOMTOBOX;
    }
}

void Board::draw(int mode) {
    if (mode == 1) advance();
    // The opaque pieces before the skybox behind them, so that the depth test spares the
    // sky's pixels they cover (at large windows the frame is bound by filling pixels);
    // the see-through legs and table last, over the sky they let through.
    createBoard();
    createBox();
    createAnleitung();
    createSkyBox();
    createTableLegs();
    createTable();
}

void Board::advance() {
    using Handler = void (Board::*)();
    static constexpr Handler handlers[] = {
        nullptr,                 // NONE
        &Board::zoomToBox,       // ZOOMTOBOX
        &Board::rollToSide,      // ROLLTOSIDE
        &Board::openBoard,       // OPENBOARD
        &Board::closeBoard,      // CLOSEBOARD
        &Board::outOfBox,        // OUTOFBOX
        &Board::intoBox,         // INTOBOX
        &Board::switchToPlayer,  // SWITCHPLAYER
        &Board::roundUp,         // ROUNDUP
        &Board::lookAtHelp,      // HELP
        &Board::lookAtBoard,     // BOARD
        &Board::closeBoard,      // MENUE
        &Board::end,             // END
        &Board::roundAndRound,   // ROUNDNROUND
    };
    const int action = make;
    if (action < 0 || action >= static_cast<int>(sizeof handlers / sizeof handlers[0])) return;
    if (make != NONE && make != BOARD) ueberBrett = false;
    // The animator asks for the turn again once the move has been played out; a choice
    // still open waits for no move, so the view may go back to the player meanwhile.
    if (make == SWITCHPLAYER && Figuranimation::zeichnet && gameState != figurChoice) {
        make = NONE;
        return;
    }
    if (handlers[action] != nullptr) (this->*handlers[action])();
}

float Board::getBoardX() const {
    return b_x;
}

float Board::getBoardAngle() const {
    return b_ang;
}

int Board::getAngleBoardState() const {
    if (b_ang == 0.0f) return 1;
    if (b_ang == 180.0f) return 2;
    if (b_ang > 0.0f && b_ang < 180.0f) return 0;
    return -1;
}

void Board::setGameState(gameStates gs) {
    gameState = gs;
}

gameStates Board::getGameState() const {
    return gameState;
}

void Board::getNewBoxTexture() {
    // The lid pictures by colour set, at position dez (GRUEN 1, BLAU 2, ORANGE 4, SCHWARZ 8).
    static GLuint Board::*const lidByDez[] = {
        &Board::TexTop_all, &Board::TexTop_g,     &Board::TexTop_b,     &Board::TexTop_g_b,
        &Board::TexTop_o,   &Board::TexTop_g_o,   &Board::TexTop_b_o,   &Board::TexTop_g_b_o,
        &Board::TexTop_s,   &Board::TexTop_g_s,   &Board::TexTop_b_s,   &Board::TexTop_g_b_s,
        &Board::TexTop_o_s, &Board::TexTop_g_o_s, &Board::TexTop_b_o_s,
    };
    int dual[4] = {0, 0, 0, 0};
    int dez = 0;
    const int n = spiel->getPlayerCount();
    if (n == 4) {
        box_top = TexTop_all;
        return;
    }
    if (n == 0) {
        box_top = TexTop_top;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int farbe = spiel->getFigurFromPlayer(i, 0)->getFarbe();
        if (isColour(farbe)) dual[farbe] = 1;
    }
    dez = dual[logic::GRUEN] + 2 * dual[logic::BLAU] + 4 * dual[logic::ORANGE] +
          8 * dual[logic::SCHWARZ];
    if (dez == 0 || dez >= 15) throw eInvalidParameter("ERROR in getNewBoxTexture [switch].");
    box_top = this->*lidByDez[dez];
}

// ---------------------------------------------------------------------------
// Box and board

void Board::createBox() {
    getNewBoxTexture();
    static const grafik::Netz innen = grafik::wuerfel();
    grafik::sichere();
    grafik::verschiebe(4.0f, 0.26f, 0.0f);
    grafik::sichere();
    grafik::farbe(0.0f, 0.0f, 0.0f);
    grafik::verschiebe(-0.02f, -0.04f, 0.0f);
    grafik::skaliere(2.0f, 0.42f, 4.0f);
    grafik::zeichne(innen);
    grafik::stelleWiederHer();
    grafik::farbe(1.0f, 1.0f, 1.0f);
    grafik::schalte(grafik::Schalter::textur, true);
    drawStatic(BOX);
    grafik::schalte(grafik::Schalter::textur, false);
    grafik::stelleWiederHer();
    drawComputerBadges();
}

// Only on the colours that play: a flag alone says nothing about the lid.
void Board::drawComputerBadges() {
    for (int i = 0; i < spiel->getPlayerCount(); ++i) {
        const int farbe = spiel->getFigurFromPlayer(i, 0)->getFarbe();
        if (!isColour(farbe) || !computerFarben[farbe]) continue;
        drawOnLid(TexComputer[static_cast<int>(computerStufen[farbe])], computerBadges[farbe]);
    }
}

void Board::createBoard() {
    grafik::sichere();
    grafik::verschiebe(b_x, 0.22f, 0.0f);
    grafik::schalte(grafik::Schalter::textur, true);
    drawStatic(FIXED_HALF);
    grafik::drehe(b_ang, 0.0f, 0.0f, 1.0f);
    drawStatic(FOLDING_HALF);
    grafik::schalte(grafik::Schalter::textur, false);
    grafik::stelleWiederHer();
}

// Step constants are doubles, each result is stored back as float.
void Board::rollToSide() {
    if (xang > -49) {
        xang -= 5.0, xview -= 0.2, xat -= 0.01;
    } else if (xview > 2.1) {
        yang += 0.2, xview -= 0.1, zview += 0.1, xat -= 0.1;
    } else {
        make = OUTOFBOX;
        gameState = none;
    }
}

void Board::outOfBox() {
    if (yang > 1) {
        yang -= 1.0, xview -= 0.2;
    } else if (xview > 1.05) {
        xview -= 0.1;
    }
    if (xat > 1.1) xat -= 0.1;
    if (b_x > 0.1) {
        b_x -= 0.1;
    } else {
        b_x = 0.0f;
        make = OPENBOARD;
    }
}

void Board::openBoard() {
    if (b_ang < 180) {
        zoomToBoard();
        b_ang += B_ANG_STEPS_WIDTH;
    } else {
        b_ang = 180.0f;
        make = ROUNDUP;
        Figuranimation::grow = true;
    }
}

void Board::closeBoard() {
    if (b_ang > 0) {
        zoomFromBoard();
        b_ang -= B_ANG_STEPS_WIDTH;
    } else {
        b_ang = 0.0f;
        make = INTOBOX;
    }
}

void Board::intoBox() {
    // The arrival test in lookAtMenue sees b_x before this frame's step.
    lookAtMenue();
    if (b_x < 2.9) {
        b_x += 0.1;
    } else {
        b_x = 3.0f;
    }
}

// ---------------------------------------------------------------------------
// Surroundings

void Board::createSkyBox() {
    grafik::schalte(grafik::Schalter::textur, true);
    drawStatic(SKY);
    grafik::schalte(grafik::Schalter::textur, false);
}

void Board::createTableLegs() {
    grafik::schalte(grafik::Schalter::textur, true);
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::farbe(1.0f, 1.0f, 1.0f, 0.3f);
    drawStatic(LEGS);
    grafik::schalte(grafik::Schalter::mischen, false);
}

namespace {

// The rules sheet lies on the table a little turned, 2 by 4 units around its centre.
constexpr float regelblattMitte[3] = {-4.0f, 0.01f, 0.0f};
constexpr float regelblattDrehung = 9.0f;  // degrees about the up axis
constexpr float regelblattHalbeBreite = 1.0f;
constexpr float regelblattHalbeLaenge = 2.0f;

}  // namespace

std::array<std::array<float, 3>, 4> regelblattEcken() {
    const float w = regelblattDrehung * 3.14159265f / 180.0f;
    const float c = std::cos(w), s = std::sin(w);
    const float b = regelblattHalbeBreite, l = regelblattHalbeLaenge;
    const float ecken[4][2] = {{b, l}, {b, -l}, {-b, -l}, {-b, l}};
    std::array<std::array<float, 3>, 4> welt{};
    for (int i = 0; i < 4; ++i) {
        const float x = ecken[i][0], z = ecken[i][1];
        welt[i] = {regelblattMitte[0] + x * c + z * s, regelblattMitte[1],
                   regelblattMitte[2] - x * s + z * c};
    }
    return welt;
}

void Board::createAnleitung() {
    const float b = regelblattHalbeBreite, l = regelblattHalbeLaenge;
    const Quad sheet[] = {
        {&TexRulesFront, {{b, 0, l, 1, 1}, {b, 0, -l, 1, 0}, {-b, 0, -l, 0, 0}, {-b, 0, l, 0, 1}}},
    };
    static const TexturNetz blatt = [&sheet] {
        TexturNetz t;
        fuegeHinzu(t, sheet);
        return t;
    }();
    grafik::sichere();
    grafik::verschiebe(regelblattMitte[0], regelblattMitte[1], regelblattMitte[2]);
    grafik::drehe(regelblattDrehung, 0.0f, 1.0f, 0.0f);
    grafik::farbe(1.0f, 1.0f, 1.0f);
    grafik::schalte(grafik::Schalter::textur, true);
    zeichne(blatt);
    grafik::stelleWiederHer();
}

void Board::createTable() {
    grafik::schalte(grafik::Schalter::textur, true);
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::farbe(1.0f, 1.0f, 1.0f, 0.5f);
    drawStatic(TABLE);
    grafik::schalte(grafik::Schalter::mischen, false);
    grafik::schalte(grafik::Schalter::textur, false);
}

// ---------------------------------------------------------------------------
// Camera moves

bool Board::zoomTo(float toAng[3], float toView[3], float toAt[3], float speed) {
    static const float schwellenwert[3] = {1.0f, 0.05f, 0.05f};
    float* const angles[3] = {&xang, &yang, &zang};
    float* const eye[3] = {&xview, &yview, &zview};
    float* const lookAt[3] = {&xat, &yat, &zat};
    bool finish = true;
    if (speed < 1) speed = 10;
    float diffs[3][3];
    for (int i = 0; i < 3; ++i) {
        *angles[i] = normalisedAngle(*angles[i]);
        toAng[i] = normalisedAngle(toAng[i]);
        float* const variable[3] = {angles[i], eye[i], lookAt[i]};
        const float target[3] = {toAng[i], toView[i], toAt[i]};
        for (int j = 0; j < 3; ++j) diffs[i][j] = *variable[j] - target[j];
        for (int j = 0; j < 3; ++j)
            easeStep(*variable[j], target[j], diffs[i][j], schwellenwert[j], speed, finish);
    }
    return finish;
}

void Board::zoomAround(gamefigur::GameFigur* g) {
    const int p = g->getRelativePosition();
    const logic::Figur* figur = g->getFigur();
    const int q = figur->getRelativePosition();
    float ziel = yang;
    if (p <= 7 || q > 42) {
        ziel = yang - 1;
    } else if (p <= 15) {
        ziel = yang + 1;
    } else {
        const int farbe = figur->getFarbe();
        if (isColour(farbe)) ziel = (8 - p) / 40.0f * -360.0f + walkBaseAngle[farbe];
    }
    const float ang[3] = {-70, ziel, 0};
    const float view[3] = {0, 4, 0};
    const float at[3] = {0, 0, 0};
    flyTo(ang, view, at, 100);
}

void Board::zoomToBox() {
    if (zview > 0.1) {
        zview -= 0.2;
    } else {
        gameState = mainMenu;
        make = NONE;
    }
}

void Board::zoomToBoard() {
    if (xat > 0.1) {
        xang -= 1.0, xat -= 0.1;
    } else if (xview > 0) {
        xview -= 0.05;
    }
    xang += 0.6666667, yang -= 4.0;
}

void Board::zoomFromBoard() {
    flyTo(leavingView, 80);
}

void Board::lookAtMenue() {
    if (flyTo(menuView, 20) && b_x == 3.0f) {
        setCamera(menuView);
        make = NONE;
        gameState = mainMenu;
    }
}

void Board::lookAtHelp() {
    if (flyTo(rulesView, 10)) make = NONE;
}

// The camera stays above the board for as long as the player studies it; the next key of
// the game sends it back (SWITCHPLAYER).
void Board::lookAtBoard() {
    if (flyTo(boardView, 10)) {
        yview = 4.5f;
        yat = 4.0f;
        make = NONE;
        ueberBrett = true;
    }
}

bool Board::zeigtBrett() const {
    return make == NONE && ueberBrett;
}

void Board::switchToPlayer() {
    const int farbe = spiel->getAktiveFarbe();
    const float ang[3] = {-70, isColour(farbe) ? colourAngle[farbe] : 0.0f, 0};
    const float view[3] = {0, 4, 0};
    const float at[3] = {0, 0, 0};
    if (flyTo(ang, view, at, 30)) make = NONE;
}

void Board::roundUp() {
    const float ang[3] = {-70, yang - 50, zang};
    const float view[3] = {xview, 4, zview};
    const float at[3] = {0, 0, 0};
    flyTo(ang, view, at, 50);
    if (yang > 175 && yang < 185) make = SWITCHPLAYER;
}

void Board::end() {
    if (Figuranimation::shrink) return;
    if (b_ang > 0) {
        b_ang -= B_ANG_STEPS_WIDTH;
        flyTo(endView, 50);
    } else {
        b_ang = 0.0f;
        make = NONE;
    }
}

void Board::roundAndRound() {
    static int round = 0;  // survives an interrupted tour, which resumes at its stage
    if (round >= 0 && round < 4) {
        const TourStage& stage = tourStages[round];
        const float ang[3] = {stage.xang, stage.yang, 0};
        const float view[3] = {0, stage.yview, 0};
        const float at[3] = {0, 0, 0};
        if (flyTo(ang, view, at, stage.speed)) ++round;
    } else {
        round = 0;
        make = b_ang == 0 ? MENUE : BOARD;
    }
}
