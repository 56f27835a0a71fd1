#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The one room between the game and the screen: every GL call of scene/, pieces/, dice/,
// texture/ and app/ goes through here. It uses only what both fixed-function GL and the
// browser's emulation of it take: no display lists, no attribute stack, no colour material,
// no reading back of matrices. So the module keeps its own copies of what it set (the
// matrices, the viewport, the switches, the colour) and projects points itself.
namespace grafik {

using Textur = unsigned int;  // a GL texture name

// A 4 x 4 matrix in GL's order (column after column).
struct Matrix {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix operator*(const Matrix& o) const;
};
Matrix verschiebung(float x, float y, float z);
Matrix drehung(float grad, float x, float y, float z);
Matrix skalierung(float x, float y, float z);
// The view from auge toward ziel with oben up, as gluLookAt makes it.
Matrix blick(const float auge[3], const float ziel[3], const float oben[3]);
Matrix perspektive(float sichtwinkel, float seitenverhaeltnis, float nah, float fern);
Matrix ortho(float links, float rechts, float unten, float oben, float nah, float fern);

// The model-view matrix and its stack of saved copies.
void einheit();
void verschiebe(float x, float y, float z);
void drehe(float grad, float x, float y, float z);
void skaliere(float x, float y, float z);
void blicke(const float auge[3], const float ziel[3], const float oben[3]);
void blicke(float augeX, float augeY, float augeZ, float zielX, float zielY, float zielZ,
            float obenX, float obenY, float obenZ);
void sichere();
void stelleWiederHer();
// Drops every saved copy, back to the current matrix alone (after a frame that threw).
void leereStapel();
std::size_t stapelTiefe();
const Matrix& modelview();

void setzeProjektion(const Matrix& p);
const Matrix& projektion();

struct Sichtfeld {
    int x = 0, y = 0, breite = 0, hoehe = 0;
};
void setzeSichtfeld(const Sichtfeld& s);
const Sichtfeld& sichtfeld();

// A point of the model-view's frame in window coordinates (GL pixels, depth 0..1), as
// gluProject gives it, with the projection and viewport set here.
std::array<double, 3> projiziere(const std::array<double, 3>& punkt, const Matrix& mv);

// The switches the game turns on and off.
enum class Schalter { licht, tiefe, textur, mischen, schere, rueckseiten, glatteLinien, anzahl };
void schalte(Schalter s, bool an);
bool an(Schalter s);

// The current colour, also the material of lit faces (their ambient and diffuse colour).
void farbe(float r, float g, float b, float a = 1.0f);
// A highlight on lit faces, or none.
void glanz(bool an);
void linienBreite(float breite);

// What a drawing routine may change and must leave as it found: taken before, set again after.
struct Zustand {
    std::array<bool, static_cast<std::size_t>(Schalter::anzahl)> schalter{};
    std::array<float, 4> farbe{1, 1, 1, 1};
    bool glanz = true;
    float linienBreite = 1.0f;
};
Zustand zustand();
void stelleHer(const Zustand& z);

// The fixed state of the whole run: the light, the material's shine, blending, depth test.
void grundzustand();

void loeschFarbe(float r, float g, float b, float a);
void loesche(bool farben, bool tiefen);
void schere(int x, int y, int breite, int hoehe);

// One vertex of a mesh: every vertex carries all three attributes, in this order.
struct Ecke {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 1;
    float s = 0, t = 0;
};
// Triangles over shared vertices, built once and kept.
struct Netz {
    std::vector<Ecke> ecken;
    std::vector<unsigned short> dreiecke;  // three indices a triangle, counter-clockwise
};
// A quad of four corners in drawing order, split in two triangles; every corner gets the
// normal of the corners' plane, toward the side they turn counter-clockwise on.
void fuegeViereckHinzu(Netz& netz, const std::array<Ecke, 4>& ecken);
// The whole mesh, or the triangles from erstes on, so many of them.
void zeichne(const Netz& netz);
void zeichne(const Netz& netz, std::size_t erstes, std::size_t anzahl);
// One quad drawn at once (the lid's fields, the mask, the corner's plate).
void zeichneViereck(const std::array<Ecke, 4>& ecken);
// Line segments in the plane z = 0, two points (x, y) each, with the normal (0, 0, 1).
void zeichneLinien(const std::vector<float>& punkte);

void bindeTextur(Textur t);
Textur neueTextur();
// Uploads a picture of 3 (RGB) or 4 (RGBA) bytes a pixel into the texture, filtered
// linearly and clamped to its edge; the texture bound before stays bound.
void ladeTextur(Textur t, int breite, int hoehe, int kanaele, const unsigned char* pixel);
// The driver's largest texture side.
int groessteTexturSeite();

}  // namespace grafik
