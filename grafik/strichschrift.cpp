/*
 * Turns a text into line segments: each sign's points come from the glyph table and are scaled,
 * flipped to y up and centred in the cell that the sign's index in the text gives it.
 */
#include "grafik/strichschrift.h"

namespace grafik::strichschrift {

namespace {

constexpr int ersterCode = 32;
constexpr signed char stiftHoch = -128;
constexpr float grundlinie = 9.0f;
constexpr float massstab = 100.0f / 21.0f;  // the font's capitals are 21 units high

}  // namespace

bool hatZeichen(char c) {
    const int code = static_cast<unsigned char>(c);
    return code >= ersterCode && code < ersterCode + 95;
}

std::vector<float> striche(const std::string& text) {
    std::vector<float> linien;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!hatZeichen(text[i])) continue;
        const Glyphe& g = glyphen[static_cast<unsigned char>(text[i]) - ersterCode];
        const float mitte = (g.links + g.rechts) / 2.0f;
        const float x0 = zeichenBreite * (static_cast<float>(i) + 0.5f);
        bool stift = false;  // a point before this one on the same stroke
        float vx = 0, vy = 0;
        for (unsigned k = 0; k < g.anzahl; ++k) {
            const signed char px = punkte[2 * (g.erster + k)], py = punkte[2 * (g.erster + k) + 1];
            if (px == stiftHoch) {
                stift = false;
                continue;
            }
            // The table's y runs down, so a capital's top at -12 gives (9 + 12) * 100 / 21 = 100
            // and the baseline at 9 gives 0.
            const float x = x0 + (px - mitte) * massstab, y = (grundlinie - py) * massstab;
            // The first point after a lift only becomes vx, vy, so a stroke of three points yields
            // two segments.
            if (stift) linien.insert(linien.end(), {vx, vy, x, y});
            vx = x, vy = y, stift = true;
        }
    }
    return linien;
}

}  // namespace grafik::strichschrift
