/*
 * Wraps fixed-function OpenGL and keeps its own copy of what it sets: model-view stack,
 * projection, viewport, switches, colour, gloss, line width and bound texture. Each transform
 * multiplies the top matrix and loads it into GL at once, so GL's own matrix stack is not used.
 * projiziere, stelleHer and ladeTextur work from these copies, which stay right only while changes
 * go through the functions here. grundzustand has to run with a context before any drawing, since
 * it selects the matrix mode and pixel alignment the rest expects. Meshes, quads and lines reach
 * GL through the same vertex arrays.
 */
#include "grafik/grafik.h"

#include <GL/gl.h>

#include <cmath>
#include <iterator>

namespace grafik {

namespace {

constexpr double pi = 3.14159265358979323846;

// Never empty: it starts with one matrix, and stelleWiederHer and leereStapel both leave one, so
// back() is valid throughout.
std::vector<Matrix> stapel(1);  // the model-view last; below it the saved copies
Matrix projektionsMatrix;
Sichtfeld feld;
Zustand aktuell;
Textur gebunden = 0;

// Loads into whichever matrix mode is current, so GL_MODELVIEW has to be selected whenever this
// runs.
void ladeModelview() {
    glLoadMatrixf(stapel.back().m.data());
}

// The new matrix goes on the right and so acts on a vertex before those already there: verschiebe
// followed by drehe turns an object about its own origin, then moves it.
void multipliziere(const Matrix& m) {
    stapel.back() = stapel.back() * m;
    ladeModelview();
}

// Indexed by the value of a Schalter, so the order must match the enumeration; the assertion below
// compares only the counts.
constexpr GLenum schalterNamen[] = {GL_LIGHTING,     GL_DEPTH_TEST, GL_TEXTURE_2D, GL_BLEND,
                                    GL_SCISSOR_TEST, GL_CULL_FACE,  GL_LINE_SMOOTH};
static_assert(std::size(schalterNamen) == static_cast<std::size_t>(Schalter::anzahl));

// A vector of length zero comes back as zero, which avoids a division by zero.
std::array<float, 3> normiert(float x, float y, float z) {
    const float l = std::sqrt(x * x + y * y + z * z);
    return l > 0.0f ? std::array<float, 3>{x / l, y / l, z / l} : std::array<float, 3>{0, 0, 0};
}

std::array<float, 3> kreuz(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The arrays of one mesh's vertices, set for a draw.
void setzeEcken(const Ecke* ecken) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // GL keeps only the pointers and reads the corners during the draw call, so the array must
    // stay alive and unmoved until then.
    glVertexPointer(3, GL_FLOAT, sizeof(Ecke), &ecken->x);
    glNormalPointer(GL_FLOAT, sizeof(Ecke), &ecken->nx);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Ecke), &ecken->s);
}

void loeseEcken() {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Both triangles keep the quad's winding and share its diagonal from corner 1 to corner 3,
// as the renderer splits a quad.
constexpr unsigned short viereckDreiecke[6] = {0, 1, 3, 1, 2, 3};

}  // namespace

// Entries are stored column by column, (row, column) at column * 4 + row, the layout glLoadMatrixf
// reads. The product applies o first, then this matrix.
Matrix Matrix::operator*(const Matrix& o) const {
    Matrix r;
    for (int spalte = 0; spalte < 4; ++spalte) {
        for (int zeile = 0; zeile < 4; ++zeile) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + zeile] * o.m[spalte * 4 + k];
            r.m[spalte * 4 + zeile] = s;
        }
    }
    return r;
}

Matrix verschiebung(float x, float y, float z) {
    // Only the translation column is written, which relies on a new Matrix being the identity.
    Matrix r;
    r.m[12] = x, r.m[13] = y, r.m[14] = z;
    return r;
}

// Turns counter-clockwise when the axis points at the viewer; the axis may have any length but
// zero. For 90 degrees about z, c = 0 and s = 1, so m[1] = 1 and m[4] = -1, and the x axis lands
// on the y axis.
Matrix drehung(float grad, float x, float y, float z) {
    const auto a = normiert(x, y, z);
    const double w = grad * pi / 180.0;
    const float c = static_cast<float>(std::cos(w)), s = static_cast<float>(std::sin(w));
    const float t = 1.0f - c;
    Matrix r;
    r.m = {t * a[0] * a[0] + c,
           t * a[0] * a[1] + s * a[2],
           t * a[0] * a[2] - s * a[1],
           0,
           t * a[0] * a[1] - s * a[2],
           t * a[1] * a[1] + c,
           t * a[1] * a[2] + s * a[0],
           0,
           t * a[0] * a[2] + s * a[1],
           t * a[1] * a[2] - s * a[0],
           t * a[2] * a[2] + c,
           0,
           0,
           0,
           0,
           1};
    return r;
}

Matrix skalierung(float x, float y, float z) {
    Matrix r;
    r.m[0] = x, r.m[5] = y, r.m[10] = z;
    return r;
}

// The rows are the viewer's right, up and backward directions, because GL looks along -z. The
// shift on the right acts first and brings the eye to the origin. oben must not be parallel to the
// line of sight, or the cross product vanishes and the matrix collapses.
Matrix blick(const float auge[3], const float ziel[3], const float oben[3]) {
    const auto f = normiert(ziel[0] - auge[0], ziel[1] - auge[1], ziel[2] - auge[2]);
    const auto seitlich = kreuz(f, {oben[0], oben[1], oben[2]});
    const auto s = normiert(seitlich[0], seitlich[1], seitlich[2]);
    const auto u = kreuz(s, f);
    Matrix r;
    r.m = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    return r * verschiebung(-auge[0], -auge[1], -auge[2]);
}

Matrix perspektive(float sichtwinkel, float seitenverhaeltnis, float nah, float fern) {
    // sichtwinkel is the full vertical angle in degrees, so dividing by 360 gives half of it in
    // radians: 90 degrees yields tan(45°) = 1 and f = 1.
    const double f = 1.0 / std::tan(sichtwinkel * pi / 360.0);
    Matrix r;
    r.m = {static_cast<float>(f / seitenverhaeltnis),
           0,
           0,
           0,
           0,
           static_cast<float>(f),
           0,
           0,
           0,
           0,
           (fern + nah) / (nah - fern),
           -1,
           0,
           0,
           2.0f * fern * nah / (nah - fern),
           0};
    return r;
}

// Maps each range onto -1 to 1: with links 0 and rechts 800, x = 400 becomes 2 / 800 * 400 - 1 =
// 0. The two limits of a pair must differ.
Matrix ortho(float links, float rechts, float unten, float oben, float nah, float fern) {
    Matrix r;
    r.m = {2.0f / (rechts - links),
           0,
           0,
           0,
           0,
           2.0f / (oben - unten),
           0,
           0,
           0,
           0,
           -2.0f / (fern - nah),
           0,
           -(rechts + links) / (rechts - links),
           -(oben + unten) / (oben - unten),
           -(fern + nah) / (fern - nah),
           1};
    return r;
}

void einheit() {
    stapel.back() = Matrix{};
    ladeModelview();
}
void verschiebe(float x, float y, float z) {
    multipliziere(verschiebung(x, y, z));
}
void drehe(float grad, float x, float y, float z) {
    multipliziere(drehung(grad, x, y, z));
}
void skaliere(float x, float y, float z) {
    multipliziere(skalierung(x, y, z));
}
void blicke(const float auge[3], const float ziel[3], const float oben[3]) {
    multipliziere(blick(auge, ziel, oben));
}

void blicke(float augeX, float augeY, float augeZ, float zielX, float zielY, float zielZ,
            float obenX, float obenY, float obenZ) {
    const float auge[3] = {augeX, augeY, augeZ}, ziel[3] = {zielX, zielY, zielZ},
                oben[3] = {obenX, obenY, obenZ};
    blicke(auge, ziel, oben);
}

// The top matrix stays the same, so nothing has to be loaded into GL.
void sichere() {
    stapel.push_back(stapel.back());
}

void stelleWiederHer() {
    // The last matrix is never removed; one call too many just loads it again.
    if (stapel.size() > 1) stapel.pop_back();
    ladeModelview();
}

void leereStapel() {
    // Drops the saved copies and keeps the current matrix, not the oldest one.
    stapel.erase(stapel.begin(), stapel.end() - 1);
    ladeModelview();
}

std::size_t stapelTiefe() {
    return stapel.size();
}

// The reference follows later transforms and can dangle after sichere, which may move the stack;
// copy the matrix to keep it.
const Matrix& modelview() {
    return stapel.back();
}

void setzeProjektion(const Matrix& p) {
    projektionsMatrix = p;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(p.m.data());
    glMatrixMode(GL_MODELVIEW);
}

const Matrix& projektion() {
    return projektionsMatrix;
}

void setzeSichtfeld(const Sichtfeld& s) {
    feld = s;
    glViewport(s.x, s.y, s.breite, s.hoehe);
}

const Sichtfeld& sichtfeld() {
    return feld;
}

// Gives window coordinates from the stored projection and viewport, y counted upwards and depth
// from 0 to 1. With an 800 by 600 viewport at the origin, a point in the middle of the view lands
// on (400, 300). When w is 0 there is no image and the result is all zeros.
std::array<double, 3> projiziere(const std::array<double, 3>& p, const Matrix& mv) {
    const Matrix pm = projektionsMatrix * mv;
    double c[4];
    for (int zeile = 0; zeile < 4; ++zeile)
        c[zeile] =
            pm.m[zeile] * p[0] + pm.m[4 + zeile] * p[1] + pm.m[8 + zeile] * p[2] + pm.m[12 + zeile];
    if (c[3] == 0.0) return {0, 0, 0};
    return {feld.x + (c[0] / c[3] + 1.0) * feld.breite / 2.0,
            feld.y + (c[1] / c[3] + 1.0) * feld.hoehe / 2.0, (c[2] / c[3] + 1.0) / 2.0};
}

void schalte(Schalter s, bool an) {
    const auto i = static_cast<std::size_t>(s);
    aktuell.schalter[i] = an;
    if (an) {
        glEnable(schalterNamen[i]);
    } else {
        glDisable(schalterNamen[i]);
    }
}

bool an(Schalter s) {
    return aktuell.schalter[static_cast<std::size_t>(s)];
}

// Sets the plain colour for unlit drawing and the material for lit drawing, so callers need not
// know whether lighting is on.
void farbe(float r, float g, float b, float a) {
    aktuell.farbe = {r, g, b, a};
    glColor4f(r, g, b, a);
    // Ambient and diffuse one by one: the browser's GL emulation has no GL_AMBIENT_AND_DIFFUSE.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, aktuell.farbe.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, aktuell.farbe.data());
}

void glanz(bool an) {
    aktuell.glanz = an;
    const GLfloat weiss[4] = {1, 1, 1, 1}, ohne[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_SPECULAR, an ? weiss : ohne);
}

void linienBreite(float breite) {
    aktuell.linienBreite = breite;
    glLineWidth(breite);
}

// Returned by value, so the snapshot is unaffected by later changes and can be handed to
// stelleHer.
Zustand zustand() {
    return aktuell;
}

// Compares with the recorded state to skip needless GL calls; a switch changed directly in GL
// would go unnoticed here.
void stelleHer(const Zustand& z) {
    for (std::size_t i = 0; i < z.schalter.size(); ++i)
        if (z.schalter[i] != aktuell.schalter[i]) schalte(static_cast<Schalter>(i), z.schalter[i]);
    farbe(z.farbe[0], z.farbe[1], z.farbe[2], z.farbe[3]);
    if (z.glanz != aktuell.glanz) glanz(z.glanz);
    if (z.linienBreite != aktuell.linienBreite) linienBreite(z.linienBreite);
}

void grundzustand() {
    const GLfloat glanzStaerke[] = {50.0f};
    const GLfloat umgebung[] = {1.0f, 1.0f, 1.0f, 1.0f};
    loeschFarbe(1.0f, 1.0f, 1.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glanz(true);
    glMaterialfv(GL_FRONT, GL_SHININESS, glanzStaerke);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, umgebung);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    glEnable(GL_LIGHT0);
    // Scaling by skaliere also changes the length of normals; GL brings them back to length one
    // before lighting.
    glEnable(GL_NORMALIZE);
    schalte(Schalter::licht, true);
    schalte(Schalter::tiefe, true);
    // Pixel rows follow each other without padding: a row of 3 RGB pixels is 9 bytes, where the
    // default alignment of 4 would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glMatrixMode(GL_MODELVIEW);
    farbe(1.0f, 1.0f, 1.0f);
}

void loeschFarbe(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
}

// glClear respects the scissor rectangle, so while that switch is on only the part inside is
// cleared.
void loesche(bool farben, bool tiefen) {
    glClear((farben ? GL_COLOR_BUFFER_BIT : 0) | (tiefen ? GL_DEPTH_BUFFER_BIT : 0));
}

void schere(int x, int y, int breite, int hoehe) {
    glScissor(x, y, breite, hoehe);
}

void fuegeViereckHinzu(Netz& netz, const std::array<Ecke, 4>& ecken) {
    const auto kante = [&](int a, int b) {
        return std::array<float, 3>{ecken[b].x - ecken[a].x, ecken[b].y - ecken[a].y,
                                    ecken[b].z - ecken[a].z};
    };
    // The normal points to the side from which the corners run counter-clockwise: (0,0), (1,0),
    // (1,1), (0,1) give (0, 0, 1). It replaces any normal the corners bring along.
    const auto n = kreuz(kante(0, 1), kante(0, 3));
    const auto nn = normiert(n[0], n[1], n[2]);
    // Taken before the corners are appended. Indices have 16 bits, so one mesh can hold at most
    // 65536 corners, or 16384 quads.
    const auto basis = static_cast<unsigned short>(netz.ecken.size());
    for (Ecke e : ecken) {
        e.nx = nn[0], e.ny = nn[1], e.nz = nn[2];
        netz.ecken.push_back(e);
    }
    // For the second quad basis is 4, which gives the triangles 4, 5, 7 and 5, 6, 7.
    for (unsigned short i : viereckDreiecke) netz.dreiecke.push_back(basis + i);
}

void zeichne(const Netz& netz) {
    zeichne(netz, 0, netz.dreiecke.size() / 3);
}

// erstes and anzahl count triangles, not indices: 2 and 2 draw the second quad, from index 6 on.
// The caller keeps the range within the mesh.
void zeichne(const Netz& netz, std::size_t erstes, std::size_t anzahl) {
    if (anzahl == 0 || netz.ecken.empty()) return;
    setzeEcken(netz.ecken.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(anzahl * 3), GL_UNSIGNED_SHORT,
                   netz.dreiecke.data() + erstes * 3);
    loeseEcken();
}

// Uses the normals given in the corners; none are computed here.
void zeichneViereck(const std::array<Ecke, 4>& ecken) {
    setzeEcken(ecken.data());
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, viereckDreiecke);
    loeseEcken();
}

void zeichneLinien(const std::vector<float>& punkte) {
    // Two numbers make a point and two points a line, so fewer than four draw nothing; eight
    // numbers give two separate lines.
    if (punkte.size() < 4) return;
    // As every other draw: each vertex with its normal and texture coordinates.
    std::vector<Ecke> ecken(punkte.size() / 2);
    for (std::size_t i = 0; i < ecken.size(); ++i)
        ecken[i].x = punkte[2 * i], ecken[i].y = punkte[2 * i + 1];
    setzeEcken(ecken.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ecken.size()));
    loeseEcken();
}

void bindeTextur(Textur t) {
    gebunden = t;
    glBindTexture(GL_TEXTURE_2D, t);
}

Textur neueTextur() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void ladeTextur(Textur t, int breite, int hoehe, int kanaele, const unsigned char* pixel) {
    const GLenum format = kanaele == 4 ? GL_RGBA : GL_RGB;
    // The upload binds t directly, past bindeTextur, so gebunden still names the caller's texture
    // and the last line can bind it again.
    const Textur vorher = gebunden;
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), breite, hoehe, 0, format,
                 GL_UNSIGNED_BYTE, pixel);
    // The default minifying filter needs mipmaps; with only level 0 loaded the texture would be
    // incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped to the edge texels: plain GL_CLAMP would blend the (black) border colour
    // into every edge and draw dark seams where the skybox faces and the board halves meet.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, vorher);
}

int groessteTexturSeite() {
    static GLint seite = 0;  // asked once there is a context, then remembered
    // A failed query leaves 0, so the next call asks again.
    if (seite <= 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &seite);
    return seite;
}

}  // namespace grafik
