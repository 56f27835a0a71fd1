// The corner's lines laid out for a square of any side: broken at spaces to fit, a word drawn
// smaller only when it alone is too wide, and kept clear of the rectangles given.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "app/eckzeilen.h"
#include "sprache/sprache.h"

namespace {

using eckzeilen::Block;
using eckzeilen::Ecke;
using eckzeilen::Rechteck;
using eckzeilen::Zeile;

std::vector<std::string> woerter(const std::string& text) {
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The longest lines the corner shows, in the language now spoken; the last is one word as
// long as an address typed for a network game can be.
std::vector<Hinweis> laengsteZeilen() {
    using sprache::fuelle;
    using sprache::uebersetzt;
    const std::vector<std::string> texte = {
        uebersetzt("Im Netzspiel bleibt das Brett offen; Esc beendet"),
        fuelle(uebersetzt("Netzspiel abgelehnt: %s"),
               {uebersetzt("Diese Farbe hat schon eine andere Maschine")}),
        uebersetzt("Der Computer uebernimmt nur eine nicht verbundene Farbe"),
        uebersetzt("Das Netzspiel des Spielstands ist nicht moeglich."),
        fuelle(uebersetzt("Keine Zugmoeglichkeit, weiter mit %s"), {uebersetzt("Schwarz")}),
        uebersetzt("Tab: Figur wechseln, Eingabe: ziehen"),
        "[2001:db8:85a3::8a2e:370:7334]:40000",
    };
    std::vector<Hinweis> h;
    for (std::size_t i = 0; i < texte.size(); ++i)
        h.push_back({texte[i], 0.1f * static_cast<float>(i), 0.0f, 0.0f});
    return h;
}

struct Sprachwahl {
    explicit Sprachwahl(sprache::Sprache s) {
        if (s == sprache::Sprache::englisch) {
            EXPECT_TRUE(sprache::waehle(s, sprache::findeKatalogOrdner()));
        }
    }
    ~Sprachwahl() { sprache::waehle(sprache::Sprache::deutsch, ""); }
};

// The hint's lines, in order, hold its words, lie within the square and are broken only
// where the next word would not fit; smaller letters only for a word that alone is too wide.
void pruefeLage(const Hinweis& h, const Block& block, int seite) {
    const float s = static_cast<float>(seite);
    const float rand = 2.0f * (s - block.tafel.rechts);
    const float raum = s - 2.0f * rand;
    EXPECT_GE(block.tafel.links, 0.0f);
    EXPECT_LE(block.tafel.oben, s);
    // The letters grow with the square, but stay at least three quarters of their size in a
    // 600-pixel square.
    const float normal = 0.13f * std::max(s / 600.0f, 0.75f);
    std::vector<std::string> gelegt;
    for (std::size_t i = 0; i < block.zeilen.size(); ++i) {
        const Zeile& z = block.zeilen[i];
        SCOPED_TRACE(z.hinweis.text);
        EXPECT_EQ(z.hinweis.r, h.r);
        EXPECT_LE(z.groesse, normal);
        for (const std::string& w : woerter(z.hinweis.text)) gelegt.push_back(w);
        EXPECT_GE(z.x, rand / 2.0f);
        EXPECT_LE(z.x + eckzeilen::textBreite(z.hinweis.text, z.groesse), s);
        if (z.groesse < normal) {
            EXPECT_EQ(woerter(z.hinweis.text).size(), 1u);
            EXPECT_GT(eckzeilen::textBreite(z.hinweis.text, normal), raum);
        }
        if (i > 0) {
            const std::string davor = block.zeilen[i - 1].hinweis.text;
            const std::string erstesWort = woerter(z.hinweis.text).front();
            EXPECT_GT(eckzeilen::textBreite(davor + " " + erstesWort, normal), raum);
        }
    }
    EXPECT_EQ(gelegt, woerter(h.text));
}

TEST(EckZeilen, EveryLineFitsTheSquareBrokenAtSpacesInBothLanguages) {
    for (const sprache::Sprache s : {sprache::Sprache::deutsch, sprache::Sprache::englisch}) {
        const Sprachwahl wahl(s);
        for (const int seite : {200, 520, 600, 700, 1280}) {
            for (const Hinweis& h : laengsteZeilen()) {
                SCOPED_TRACE(h.text + " at " + std::to_string(seite));
                pruefeLage(h, eckzeilen::lege({h}, seite, Ecke::unten, {}), seite);
            }
        }
    }
}

// The letters grow with the square, so from 450 pixels up a line holds 42 signs; below,
// fewer, as the letters stay readable.
TEST(EckZeilen, LinesAreBrokenOnlyWhereTheSquareIsTooNarrow) {
    struct Fall {
        const char* text;
        int seite;
        std::size_t zeilen;
    };
    const Fall faelle[] = {
        {"Keine Zugmoeglichkeit, weiter mit Schwarz", 1280, 1},
        {"Keine Zugmoeglichkeit, weiter mit Schwarz", 520, 1},
        {"Keine Zugmoeglichkeit, weiter mit Schwarz", 200, 4},
        {"Im Netzspiel bleibt das Brett offen; Esc beendet", 1280, 2},
        {"Im Netzspiel bleibt das Brett offen; Esc beendet", 600, 2},
        {"Im Netzspiel bleibt das Brett offen; Esc beendet", 200, 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.text) + " at " + std::to_string(f.seite));
        EXPECT_EQ(eckzeilen::lege({{f.text}}, f.seite, Ecke::unten, {}).zeilen.size(), f.zeilen);
    }
}

struct Ausweichen {
    const char* name;
    Ecke ecke;
    Rechteck imWeg;
    int zeilen;       // lines of the block once it keeps clear
    bool hoeher;      // the lower block has moved up above what was in the way
};

// A 600-pixel square: the plate of two lines stands about 54 pixels high and from x = 330.
TEST(EckZeilen, TheBlockKeepsClearOfEveryRectangleGiven) {
    const std::vector<Hinweis> zwei = {{"Netzspiel offen: Port 27430"}, {"Code 39JHW-QSG99"}};
    const Ausweichen faelle[] = {
        {"a field reaching into its left end: narrower", Ecke::unten, {180, 30, 420, 52}, 5, false},
        {"a field nearly as wide as the square: above it", Ecke::unten, {10, 20, 560, 60}, 2, true},
        {"nothing in the way", Ecke::unten, {0, 300, 100, 400}, 2, false},
        {"the fast play mark over a field: below it", Ecke::oben, {410, 557, 434, 581}, 2, false},
    };
    for (const Ausweichen& f : faelle) {
        SCOPED_TRACE(f.name);
        const Block frei = eckzeilen::lege(zwei, 600, f.ecke, {});
        const Block block = eckzeilen::lege(zwei, 600, f.ecke, {f.imWeg});
        EXPECT_FALSE(block.tafel.schneidet(f.imWeg));
        EXPECT_EQ(block.zeilen.size(), static_cast<std::size_t>(f.zeilen));
        EXPECT_EQ(block.tafel.unten > frei.tafel.unten, f.hoeher);
        EXPECT_GE(block.tafel.links, 0.0f);
    }
}

// Below a wide open inset many lines find no room at full size: smaller letters keep them in
// the square and off the inset, where moving up would have pushed them out of sight.
TEST(EckZeilen, ABlockWithNoRoomAtItsSizeStaysInTheSquareWithSmallerLetters) {
    const std::vector<Hinweis> viele = {{"Im Netzspiel kann kein Zug zurueckgenommen werden"},
                                        {"Blau ist nicht verbunden (u: Computer)"},
                                        {"Gruen ist am Zug"},
                                        {"Figur im Ausschnitt waehlen"},
                                        {"Tab: Figur wechseln, Eingabe: ziehen"}};
    const Rechteck inset{10, 120, 560, 590};  // an open inset nearly as wide as the square
    const Block block = eckzeilen::lege(viele, 600, Ecke::unten, {inset});
    ASSERT_FALSE(block.zeilen.empty());
    EXPECT_FALSE(block.tafel.schneidet(inset));
    EXPECT_GE(block.tafel.unten, 0.0f);
    EXPECT_LE(block.tafel.oben, 600.0f);
    EXPECT_LT(block.zeilen.front().groesse, eckzeilen::lege(viele, 600, Ecke::unten, {}).zeilen.front().groesse);
}

TEST(EckZeilen, BandsCoverATurnedSheetCloserThanItsBox) {
    // A square stood on its corner: at its middle it is widest, at its ends it is a point.
    const std::array<std::array<float, 2>, 4> raute = {{{50, 0}, {100, 50}, {50, 100}, {0, 50}}};
    const std::vector<Rechteck> baender = eckzeilen::streifen(raute, 25.0f);
    ASSERT_EQ(baender.size(), 4u);
    const float erwartet[4][2] = {{25, 75}, {0, 100}, {0, 100}, {25, 75}};
    for (std::size_t i = 0; i < baender.size(); ++i) {
        EXPECT_FLOAT_EQ(baender[i].unten, 25.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(baender[i].oben, 25.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(baender[i].links, erwartet[i][0]);
        EXPECT_FLOAT_EQ(baender[i].rechts, erwartet[i][1]);
    }
}

}  // namespace
