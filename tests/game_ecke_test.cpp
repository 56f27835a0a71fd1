// The corner's lines as a player sees them in windows of several sizes: nothing cut off at the
// square's left edge, nothing over a field that can be clicked, nothing over the rules sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/eckzeilen.h"
#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "sprache/sprache.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using eckzeilen::Rechteck;
using namespace testsupport;

// Wider than any square holds in one line, in either language.
std::string langeMeldung() {
    return sprache::fuelle(sprache::uebersetzt("Netzspiel abgelehnt: %s"),
                           {sprache::uebersetzt("Diese Farbe hat schon eine andere Maschine")});
}

class Ecke : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        schnellSpiel = false;
        eckMeldung = {};
        ASSERT_TRUE(backToMenu());
    }
    void TearDown() override {
        netzspiel::beende();
        schnellSpiel = false;
        eckMeldung = {};
        sprache::waehle(sprache::Sprache::deutsch, "");
        reshape(600, 600);
    }
};

// The square's leftmost columns, top to bottom.
std::vector<int> linkerRand(int seite) {
    std::vector<int> spalten;
    for (int y = 0; y < seite; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Rgb c = readPixel(x, y);
            spalten.push_back(c.r << 16 | c.g << 8 | c.b);
        }
    }
    return spalten;
}

TEST_F(Ecke, NothingOfALongLineIsDrawnAtTheSquaresLeftEdge) {
    for (const sprache::Sprache s : {sprache::Sprache::deutsch, sprache::Sprache::englisch}) {
        if (s == sprache::Sprache::englisch) {
            ASSERT_TRUE(sprache::waehle(s, sprache::findeKatalogOrdner()));
        }
        for (const int seite : {520, 600}) {
            SCOPED_TRACE(std::to_string(seite));
            reshape(seite, seite);
            eckMeldung = {};
            frames(2);
            const std::vector<int> ohne = linkerRand(seite);
            const int tafelVorher = pixelsNear({255, 255, 255}, 24, seite / 2, seite - 40, seite, seite);
            meldeInEcke(langeMeldung());
            frames(1);
            EXPECT_EQ(linkerRand(seite), ohne);
            // The message is there: its pale plate fills the lower right.
            EXPECT_GT(pixelsNear({255, 255, 255}, 24, seite / 2, seite - 40, seite, seite),
                      tafelVorher + seite * 10);
        }
    }
}

// A menu rectangle (app/shell.h) where the drawn square shows it, from its lower left.
Rechteck feldImQuadrat(const int f[4], int seite) {
    const float k = static_cast<float>(seite) / 600.0f;
    const float s = static_cast<float>(seite);
    return {(f[0] + 300.0f) * k, s - (f[3] + 300.0f) * k, (f[2] + 300.0f) * k, s - (f[1] + 300.0f) * k};
}

void pruefeFelderFrei(int seite) {
    const std::vector<eckzeilen::Block> bloecke = eckBloecke();
    ASSERT_EQ(bloecke.size(), 2u);  // the hints and the fast play mark
    EXPECT_FALSE(bloecke[0].tafel.schneidet(bloecke[1].tafel));
    int angeboten = 0;
    for (int i = 0; i < menueFlaechenAnzahl; ++i) {
        if (!flaecheAngeboten(i)) continue;
        ++angeboten;
        const Rechteck feld = feldImQuadrat(klickbareFlaechen[i], seite);
        for (const eckzeilen::Block& block : bloecke) {
            EXPECT_FALSE(block.tafel.schneidet(feld)) << "field " << i << " under "
                                                      << block.zeilen.front().hinweis.text;
        }
    }
    EXPECT_GE(angeboten, 7);  // the colours, Start, the rules and "Netzspiel" at least
}

TEST_F(Ecke, OnTheLidNoLineAndNoMarkCoversAFieldOffered) {
    for (const bool gastgeber : {false, true}) {
        std::string zeile;
        if (gastgeber) {
            ASSERT_TRUE(netzspiel::eroeffne(0, 99, zeile));
            ASSERT_TRUE(untilMenu());
        }
        for (const int seite : {520, 600, 700}) {
            SCOPED_TRACE(std::to_string(seite) + (gastgeber ? " host" : ""));
            reshape(seite, seite);
            schnellSpiel = true;
            meldeInEcke(langeMeldung());
            frames(1);
            ASSERT_TRUE(deckelInRuhe());
            pruefeFelderFrei(seite);
            if (gastgeber) {
                ASSERT_TRUE(flaecheAngeboten(verlassenFlaeche));
            }
        }
    }
}

// While a piece is chosen the inset can be clicked; the lines and the mark keep off it.
TEST_F(Ecke, WhileAPieceIsChosenNothingCoversTheInset) {
    ASSERT_TRUE(startGameWithAChoice());
    ASSERT_TRUE(roll(6));
    ASSERT_TRUE(untilInsetOpen());
    for (const int seite : {520, 600, 700}) {
        SCOPED_TRACE(seite);
        reshape(seite, seite);
        schnellSpiel = true;
        meldeInEcke(langeMeldung());
        frames(1);
        ASSERT_EQ(b.getGameState(), figurChoice);
        const InsetRechteck r = insetRechteck();  // window pixels; the square fills the window
        const Rechteck inset{static_cast<float>(r.x), static_cast<float>(r.y),
                             static_cast<float>(r.x + r.breite), static_cast<float>(r.y + r.hoehe)};
        EXPECT_GT(inset.rechts, seite / 3.0f);  // the open inset, not a closed one
        const std::vector<eckzeilen::Block> bloecke = eckBloecke();
        ASSERT_EQ(bloecke.size(), 2u);
        for (const eckzeilen::Block& block : bloecke) {
            EXPECT_FALSE(block.tafel.schneidet(inset));
            if (block.zeilen.empty()) continue;  // a mark with no room waits
            EXPECT_GE(block.tafel.unten, 0.0f);  // seen, not pushed out of the square
            EXPECT_LE(block.tafel.oben, static_cast<float>(seite));
        }
        EXPECT_FALSE(bloecke.front().zeilen.empty());  // the hints always show
    }
}

// The rules sheet: cream paper. The table's wood is darker and browner, the plate white.
bool papier(const Rgb& c) {
    return c.r > 225 && c.g > 215 && c.b > 185 && c.r - c.b > 12;
}

TEST_F(Ecke, InTheRulesViewTheHintsStandBesideTheSheet) {
    for (const int seite : {520, 600, 700}) {
        SCOPED_TRACE(seite);
        reshape(seite, seite);
        ASSERT_TRUE(backToMenu());
        press('h');
        ASSERT_TRUE(framesUntil([] { return Board::make == NONE; }, 2000));
        schnellSpiel = true;
        meldeInEcke(langeMeldung());
        frames(1);
        const std::vector<eckzeilen::Block> bloecke = eckBloecke();
        ASSERT_EQ(bloecke.size(), 2u);
        EXPECT_FALSE(bloecke[0].tafel.schneidet(bloecke[1].tafel));
        // Along the hints' plate, just left of it, the paper has ended: the sheet does not
        // go on under the plate.
        // Row by row along the hints' plate the paper has ended before it, and in most rows
        // (not above the sheet's top) it lies to its left: the plate stands beside the sheet.
        const Rechteck& t = bloecke[0].tafel;
        const int links = static_cast<int>(t.links);
        int zeilen = 0, mitPapierLinks = 0, papierAmRand = 0;
        for (int y = seite - static_cast<int>(t.oben) + 1; y < seite - static_cast<int>(t.unten); ++y) {
            ++zeilen;
            bool papierLinks = false;
            for (int x = 0; x < links - 2; ++x) papierLinks = papierLinks || papier(readPixel(x, y));
            mitPapierLinks += papierLinks ? 1 : 0;
            for (int x = links - 2; x < links; ++x) papierAmRand += papier(readPixel(x, y)) ? 1 : 0;
        }
        EXPECT_GT(zeilen, 0);
        EXPECT_GT(mitPapierLinks, zeilen / 2);
        EXPECT_EQ(papierAmRand, 0);
        // The sheet is there to be missed: its paper fills much of the middle row.
        int papierMitte = 0;
        for (int x = 0; x < seite; ++x) papierMitte += papier(readPixel(x, seite / 2)) ? 1 : 0;
        EXPECT_GT(papierMitte, seite / 5);
        press('x');  // any key leads back
        ASSERT_TRUE(framesUntil([] { return Board::make == NONE; }, 2000));
    }
}

}  // namespace
