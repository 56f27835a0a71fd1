#include "grafik/netz.h"

#include <cmath>
#include <cstdlib>

namespace grafik {

namespace {

// Sine and cosine at n + 1 even steps around the circle (a negative n runs the other way),
// or over half of it; the last equals the first on a whole circle.
struct Kreis {
    std::vector<float> sin, cos;
};
Kreis kreis(int n, bool halb) {
    const int schritte = std::abs(n);
    const float winkel =
        (halb ? 1.0f : 2.0f) * static_cast<float>(M_PI) / static_cast<float>(n == 0 ? 1 : n);
    Kreis k{std::vector<float>(schritte + 1), std::vector<float>(schritte + 1)};
    k.sin[0] = 0.0f, k.cos[0] = 1.0f;
    for (int i = 1; i < schritte; ++i) {
        k.sin[i] = static_cast<float>(std::sin(winkel * static_cast<float>(i)));
        k.cos[i] = static_cast<float>(std::cos(winkel * static_cast<float>(i)));
    }
    k.sin[schritte] = halb ? 0.0f : k.sin[0];
    k.cos[schritte] = halb ? -1.0f : k.cos[0];
    return k;
}

void ecke(Netz& n, float x, float y, float z, float nx, float ny, float nz) {
    Ecke e;
    e.x = x, e.y = y, e.z = z, e.nx = nx, e.ny = ny, e.nz = nz;
    n.ecken.push_back(e);
}

// A strip of triangles over the mesh's vertices, stored as separate triangles with the
// strip's winding; the strip's joints (triangles with a repeated vertex) are left out.
void streifen(Netz& n, const std::vector<unsigned short>& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const unsigned short a = s[i % 2 == 0 ? i : i + 1], b = s[i % 2 == 0 ? i + 1 : i],
                             c = s[i + 2];
        if (a == b || b == c || a == c) continue;
        n.dreiecke.insert(n.dreiecke.end(), {a, b, c});
    }
}

// The strip between two rings of scheiben vertices each, from the first ring's first vertex
// and the second's, closed back to them.
void ringStreifen(Netz& n, int erster, int zweiter, int scheiben) {
    std::vector<unsigned short> s;
    for (int j = 0; j <= scheiben; ++j) {
        s.push_back(static_cast<unsigned short>(erster + j % scheiben));
        s.push_back(static_cast<unsigned short>(zweiter + j % scheiben));
    }
    streifen(n, s);
}

// The fan from one vertex to a ring, as a strip that meets the vertex every other step.
void kappe(Netz& n, int spitze, int ring, int scheiben, bool spitzeZuerst) {
    std::vector<unsigned short> s;
    for (int j = 0; j <= scheiben; ++j) {
        const auto r = static_cast<unsigned short>(ring + j % scheiben);
        const auto p = static_cast<unsigned short>(spitze);
        s.push_back(spitzeZuerst ? p : r);
        s.push_back(spitzeZuerst ? r : p);
    }
    streifen(n, s);
}

}  // namespace

Netz kugel(float radius, int scheiben, int stapel) {
    Netz n;
    if (scheiben < 1 || stapel < 2) return n;
    const Kreis um = kreis(-scheiben, false), hoch = kreis(stapel, true);
    ecke(n, 0, 0, radius, 0, 0, 1);
    for (int i = 1; i < stapel; ++i) {
        for (int j = 0; j < scheiben; ++j) {
            const float x = um.cos[j] * hoch.sin[i], y = um.sin[j] * hoch.sin[i], z = hoch.cos[i];
            ecke(n, x * radius, y * radius, z * radius, x, y, z);
        }
    }
    ecke(n, 0, 0, -radius, 0, 0, -1);
    const int unten = static_cast<int>(n.ecken.size()) - 1;
    kappe(n, 0, 1, scheiben, false);
    for (int i = 0; i < stapel - 2; ++i)
        ringStreifen(n, 1 + (i + 1) * scheiben, 1 + i * scheiben, scheiben);
    kappe(n, unten, 1 + (stapel - 2) * scheiben, scheiben, true);
    return n;
}

Netz kegel(float radius, float hoehe, int scheiben, int stapel) {
    Netz n;
    if (scheiben < 1 || stapel < 1) return n;
    const Kreis um = kreis(-scheiben, false);
    const float schrittZ = hoehe / static_cast<float>(stapel);
    const float schrittR = radius / static_cast<float>(stapel);
    const float laenge = std::sqrt(hoehe * hoehe + radius * radius);
    const float cosn = hoehe / laenge, sinn = radius / laenge;
    // The base: its middle and its rim with the base's normal.
    ecke(n, 0, 0, 0, 0, 0, -1);
    for (int j = 0; j < scheiben; ++j) ecke(n, um.cos[j] * radius, um.sin[j] * radius, 0, 0, 0, -1);
    float z = 0.0f, r = radius;
    for (int i = 0; i <= stapel; ++i, z += schrittZ, r -= schrittR) {
        for (int j = 0; j < scheiben; ++j)
            ecke(n, um.cos[j] * r, um.sin[j] * r, z, um.cos[j] * cosn, um.sin[j] * cosn, sinn);
    }
    kappe(n, 0, 1, scheiben, true);
    for (int i = 0; i < stapel; ++i)
        ringStreifen(n, 1 + (i + 1) * scheiben, 1 + (i + 2) * scheiben, scheiben);
    return n;
}

Netz torus(float innenRadius, float aussenRadius, int seiten, int ringe) {
    Netz n;
    if (seiten < 2 || ringe < 2) return n;
    const Kreis psi = kreis(ringe, false), phi = kreis(-seiten, false);
    for (int j = 0; j < ringe; ++j) {
        for (int i = 0; i < seiten; ++i) {
            const float rund = aussenRadius + phi.cos[i] * innenRadius;
            ecke(n, psi.cos[j] * rund, psi.sin[j] * rund, phi.sin[i] * innenRadius,
                 psi.cos[j] * phi.cos[i], psi.sin[j] * phi.cos[i], phi.sin[i]);
        }
    }
    for (int i = 0; i < seiten; ++i) {
        const int naechste = (i + 1) % seiten;
        std::vector<unsigned short> s;
        for (int j = 0; j <= ringe; ++j) {
            s.push_back(static_cast<unsigned short>((j % ringe) * seiten + i));
            s.push_back(static_cast<unsigned short>((j % ringe) * seiten + naechste));
        }
        streifen(n, s);
    }
    return n;
}

Netz wuerfel() {
    // Each face's corners counter-clockwise seen from outside.
    static const float seiten[6][4][3] = {
        {{.5f, .5f, .5f}, {-.5f, .5f, .5f}, {-.5f, -.5f, .5f}, {.5f, -.5f, .5f}},
        {{.5f, .5f, .5f}, {.5f, -.5f, .5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}},
        {{.5f, .5f, .5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f}, {-.5f, .5f, .5f}},
        {{-.5f, .5f, .5f}, {-.5f, .5f, -.5f}, {-.5f, -.5f, -.5f}, {-.5f, -.5f, .5f}},
        {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, -.5f, .5f}, {-.5f, -.5f, .5f}},
        {{.5f, -.5f, -.5f}, {-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {.5f, .5f, -.5f}},
    };
    Netz n;
    for (const auto& seite : seiten) {
        std::array<Ecke, 4> ecken;
        for (int i = 0; i < 4; ++i)
            ecken[i].x = seite[i][0], ecken[i].y = seite[i][1], ecken[i].z = seite[i][2];
        fuegeViereckHinzu(n, ecken);
    }
    return n;
}

}  // namespace grafik
