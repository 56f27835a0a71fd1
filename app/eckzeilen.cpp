#include "app/eckzeilen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>

#include "grafik/strichschrift.h"

namespace eckzeilen {

namespace {

constexpr float zeichenBreite = grafik::strichschrift::zeichenBreite;  // every sign's cell
// At 600 pixels, in pixels: the letter scale, the margin, the line pitch, the air between
// the plate and a rectangle kept clear.
constexpr float grundGroesse = 0.13f;
constexpr float grundRand = 12.0f;
constexpr float grundAbstand = 24.0f;
constexpr float grundLuft = 4.0f;
constexpr float kleinsterFaktor = 0.75f;
// Each step moves the block past what is in its way; a few suffice on any lid.
constexpr int ausweichSchritte = 16;
// The letters' sizes tried in turn where a block finds no room at its own.
constexpr float schrumpfStufen[] = {1.0f, 0.85f, 0.7f, 0.55f};

struct Masse {
    float groesse, rand, abstand, luft;
};

// The letters' size in a square of this side, times schrumpf.
Masse masse(int seite, float schrumpf = 1.0f) {
    const float f = std::max(static_cast<float>(seite) / 600.0f, kleinsterFaktor) * schrumpf;
    return {grundGroesse * f, grundRand * f, grundAbstand * f, grundLuft * f};
}

std::vector<std::string> woerter(const std::string& text) {
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string wort; in >> wort;) w.push_back(wort);
    return w;
}

// The text broken at its spaces into lines no wider than breite, where its words allow.
std::vector<std::string> brich(const std::string& text, float breite, float groesse) {
    std::vector<std::string> zeilen;
    for (const std::string& w : woerter(text)) {
        if (!zeilen.empty() && textBreite(zeilen.back() + " " + w, groesse) <= breite) {
            zeilen.back() += " " + w;
        } else {
            zeilen.push_back(w);
        }
    }
    return zeilen;
}

float breitestesWort(const std::vector<Hinweis>& hinweise, float groesse) {
    float b = 0.0f;
    for (const Hinweis& h : hinweise)
        for (const std::string& w : woerter(h.text)) b = std::max(b, textBreite(w, groesse));
    return b;
}

// The lines no wider than breite, right-aligned in the corner, versatz pixels away from it.
Block setze(const std::vector<Hinweis>& hinweise, int seite, Ecke ecke, float breite,
            float versatz, const Masse& m) {
    Block block;
    float breiteste = 0.0f;
    for (const Hinweis& h : hinweise) {
        for (const std::string& text : brich(h.text, breite, m.groesse)) {
            const float einzeln = breite / (zeichenBreite * static_cast<float>(text.size()));
            Zeile z{h, 0.0f, 0.0f, std::min(m.groesse, einzeln)};
            z.hinweis.text = text;
            breiteste = std::max(breiteste, textBreite(text, z.groesse));
            block.zeilen.push_back(z);
        }
    }
    const float s = static_cast<float>(seite);
    const float hoehe = m.abstand * static_cast<float>(block.zeilen.size());
    const float unten = ecke == Ecke::unten ? m.rand / 2.0f + versatz : s - m.rand - hoehe - versatz;
    float y = unten + m.rand / 2.0f + hoehe - m.abstand;
    for (Zeile& z : block.zeilen) {
        z.x = s - m.rand - textBreite(z.hinweis.text, z.groesse);
        z.y = y;
        y -= m.abstand;
    }
    block.tafel = {s - 1.5f * m.rand - breiteste, unten, s - m.rand / 2.0f, unten + hoehe + m.rand / 2.0f};
    return block;
}

}  // namespace

bool Rechteck::schneidet(const Rechteck& o) const {
    return links < o.rechts && o.links < rechts && unten < o.oben && o.unten < oben;
}

float textBreite(const std::string& text, float groesse) {
    return zeichenBreite * static_cast<float>(text.size()) * groesse;
}

namespace {

bool imQuadrat(const Rechteck& r, int seite) {
    return r.unten >= 0.0f && r.oben <= static_cast<float>(seite) && r.links >= 0.0f;
}

bool frei(const Rechteck& r, const std::vector<Rechteck>& freiHalten) {
    return std::none_of(freiHalten.begin(), freiHalten.end(),
                        [&](const Rechteck& f) { return r.schneidet(f); });
}

// The block at the letters' size m, keeping clear of freiHalten where the square allows.
Block legeMit(const std::vector<Hinweis>& hinweise, int seite, Ecke ecke,
              const std::vector<Rechteck>& freiHalten, const Masse& m) {
    const float volleBreite = static_cast<float>(seite) - 2.0f * m.rand;
    float breite = volleBreite;
    float versatz = 0.0f;
    Block block = setze(hinweise, seite, ecke, breite, versatz, m);
    for (int schritt = 0; schritt < ausweichSchritte && !block.zeilen.empty(); ++schritt) {
        bool imWeg = false;
        Rechteck weg{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        for (const Rechteck& r : freiHalten) {
            if (!block.tafel.schneidet(r)) continue;
            imWeg = true;
            weg = {std::min(weg.links, r.links), std::min(weg.unten, r.unten),
                   std::max(weg.rechts, r.rechts), std::max(weg.oben, r.oben)};
        }
        if (!imWeg) break;
        // The text's width that puts the plate's left edge just right of what is in the way.
        const float schmaler = static_cast<float>(seite) - 1.5f * m.rand - weg.rechts - m.luft;
        if (ecke == Ecke::oben) {
            versatz += block.tafel.oben - weg.unten + m.luft;
        } else if (schmaler < breite && schmaler >= breitestesWort(hinweise, m.groesse)) {
            breite = schmaler;
        } else {
            versatz += weg.oben + m.luft - block.tafel.unten;
            breite = volleBreite;  // higher up there may be room for whole lines
        }
        block = setze(hinweise, seite, ecke, breite, versatz, m);
    }
    return block;
}

}  // namespace

Block lege(const std::vector<Hinweis>& hinweise, int seite, Ecke ecke,
           const std::vector<Rechteck>& freiHalten) {
    // Where the full-sized block finds no room in the square (many lines beside the open
    // inset), smaller letters may; a block pushed out of the square would show nothing.
    for (const float schrumpf : schrumpfStufen) {
        const Block block = legeMit(hinweise, seite, ecke, freiHalten, masse(seite, schrumpf));
        if (imQuadrat(block.tafel, seite) && frei(block.tafel, freiHalten)) return block;
    }
    // No room anywhere. The fast play mark waits for room; the hints stand in their corner at
    // the smallest size, over what they should keep clear of, rather than unseen.
    if (ecke == Ecke::oben) return Block();
    const Masse m = masse(seite, schrumpfStufen[std::size(schrumpfStufen) - 1]);
    return setze(hinweise, seite, ecke, static_cast<float>(seite) - 2.0f * m.rand, 0.0f, m);
}

std::vector<Rechteck> streifen(const std::array<std::array<float, 2>, 4>& ecken, float bandHoehe) {
    float yMin = ecken[0][1], yMax = ecken[0][1];
    for (const auto& e : ecken) yMin = std::min(yMin, e[1]), yMax = std::max(yMax, e[1]);
    std::vector<Rechteck> baender;
    if (!(bandHoehe > 0.0f)) return baender;
    for (float y0 = yMin; y0 < yMax; y0 += bandHoehe) {
        const float y1 = std::min(y0 + bandHoehe, yMax);
        float links = std::numeric_limits<float>::max(), rechts = std::numeric_limits<float>::lowest();
        auto nimm = [&](float x) { links = std::min(links, x), rechts = std::max(rechts, x); };
        for (std::size_t i = 0; i < ecken.size(); ++i) {
            const auto& a = ecken[i];
            const auto& b = ecken[(i + 1) % ecken.size()];
            if (a[1] >= y0 && a[1] <= y1) nimm(a[0]);
            for (float y : {y0, y1}) {
                if ((a[1] - y) * (b[1] - y) < 0.0f) nimm(a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]));
            }
        }
        if (links <= rechts) baender.push_back({links, y0, rechts, y1});
    }
    return baender;
}

}  // namespace eckzeilen
