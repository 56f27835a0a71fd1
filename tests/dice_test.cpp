#include "dice/dice.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "grafik/grafik.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Matrix = std::array<GLfloat, 16>;

// Face values by outward normal in the cube's own frame, as the faces are laid out.
struct Flaeche {
    int augen;
    float x, y, z;
};
constexpr Flaeche flaechen[6] = {{1, 0, 1, 0},  {6, 0, -1, 0}, {3, 0, 0, 1},
                                 {4, 0, 0, -1}, {5, -1, 0, 0}, {2, 1, 0, 0}};

// Each face carries its own grey (the same in every channel, whatever the channel order).
int grau(int augen) {
    return 40 * augen;
}

void schreibeTga(const fs::path& datei, int wert) {
    const unsigned char kopf[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0};
    std::ofstream out(datei, std::ios::binary);
    out.write(reinterpret_cast<const char*>(kopf), sizeof kopf);
    for (int i = 0; i < 8 * 8 * 3; ++i) out.put(static_cast<char>(wert));
}

// A working directory with the die's pictures, all but the listed ones.
class Bilder {
public:
    explicit Bilder(std::set<int> fehlend = {}) {
        fs::create_directories(ordner / "Texturen" / "dice");
        for (int augen = 1; augen <= 6; ++augen) {
            if (fehlend.count(augen)) continue;
            schreibeTga(ordner / "Texturen" / "dice" / (std::to_string(augen) + ".tga"),
                        grau(augen));
        }
    }

    // Runs the die's loading inside the directory; returns what it printed, standard
    // output first.
    std::string lade(dice::Dice& d) const {
        const fs::path zurueck = fs::current_path();
        fs::current_path(ordner);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        d.init();
        const std::string fehler = testing::internal::GetCapturedStderr();
        const std::string ausgabe = testing::internal::GetCapturedStdout() + fehler;
        fs::current_path(zurueck);
        return ausgabe;
    }

private:
    testsupport::TempFolder temp{"dice-test"};
    const fs::path& ordner = temp.path();
};

class DiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureGlWindow();
        grafik::einheit();
    }
};

Matrix lese() {
    Matrix m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// The face whose normal the cube's rotation turns to +y.
int oben(const Matrix& m) {
    for (const Flaeche& f : flaechen) {
        if (m[1] * f.x + m[5] * f.y + m[9] * f.z > 0.99f) return f.augen;
    }
    return 0;
}

Matrix haltung(dice::Dice& d) {
    grafik::einheit();
    d.drawDice();
    return lese();
}

// The largest turn about one axis between the rest positions of two faces.
float groessteDrehung(int von, int nach) {
    float groesste = 0;
    for (int achse = 0; achse < 3; ++achse) {
        groesste = std::max(groesste, 90.0f * std::abs(dice::dicePos[nach - 1][achse] -
                                                       dice::dicePos[von - 1][achse]));
    }
    return groesste;
}

struct Wurf {
    int ergebnis = 0;
    std::vector<int> gezeigt;  // face on top at the end of each stage
    std::vector<int> dauer;    // frames of each stage, its resting frame included
};

// Rolls one throw frame by frame until the die reports rest.
Wurf wirf(dice::Dice& d, int erzwungen) {
    Wurf w;
    Matrix vorher = haltung(d);
    w.ergebnis = d.randomNumbers(erzwungen);
    int dauer = 0;
    for (int bild = 0; bild < 500; ++bild) {
        grafik::einheit();
        d.rollTheDice();
        const Matrix m = lese();
        ++dauer;
        if (m == vorher) {
            w.gezeigt.push_back(oben(m));
            w.dauer.push_back(dauer);
            dauer = 0;
        }
        vorher = m;
        if (!d.getThrowState()) break;
    }
    EXPECT_EQ(w.gezeigt.size(), 4u) << "vier Stufen, jede endet in Ruhe";
    return w;
}

TEST_F(DiceTest, RandomNumberIsAFaceValue) {
    dice::Dice d;
    std::set<int> gesehen;
    for (int i = 0; i < 600; ++i) {
        const int wert = d.randomNumber();
        ASSERT_GE(wert, 1);
        ASSERT_LE(wert, 6);
        gesehen.insert(wert);
    }
    EXPECT_EQ(gesehen.size(), 6u);
}

// A seed replays the throws exactly; over many throws every face comes up about equally often.
TEST_F(DiceTest, ASeedReplaysTheThrowsAndEveryFaceIsEquallyLikely) {
    auto werfe = [](std::uint32_t saat) {
        dice::setzeSaat(saat);
        dice::Dice d;
        std::vector<int> ergebnisse;
        for (int i = 0; i < 50; ++i) ergebnisse.push_back(d.randomNumbers(-1));
        return ergebnisse;
    };
    EXPECT_EQ(werfe(5), werfe(5));
    EXPECT_NE(werfe(5), werfe(6));

    dice::setzeSaat(11);
    dice::Dice d;
    std::array<int, 7> haeufigkeit{};
    constexpr int wuerfe = 60000;
    for (int i = 0; i < wuerfe; ++i) ++haeufigkeit.at(d.randomNumber());
    for (int augen = 1; augen <= 6; ++augen) {
        // 10000 expected, standard deviation about 91: 500 off is far beyond chance.
        EXPECT_NEAR(haeufigkeit[augen], wuerfe / 6, 500) << augen;
    }
}

TEST_F(DiceTest, AThrowTumblesThroughDifferentFacesAndRestsOnTheResult) {
    dice::Dice d;
    int zuletzt = 1;  // a new die lies with face 1 up
    for (int i = 0; i < 60; ++i) {
        const Wurf w = wirf(d, -1);
        ASSERT_EQ(w.gezeigt.size(), 4u);
        EXPECT_EQ(w.gezeigt.back(), w.ergebnis);
        int vorher = zuletzt;
        for (int stufe = 0; stufe < 4; ++stufe) {
            // The first shown value may repeat the last result; element 0 sits between them.
            if (stufe > 0) {
                EXPECT_NE(w.gezeigt[stufe], vorher) << "Stufe " << stufe;
            }
            if (stufe < 3) {
                // 20 degrees a frame, the last bit snapped, then one frame at rest.
                const float grad = groessteDrehung(vorher, w.gezeigt[stufe]);
                EXPECT_EQ(w.dauer[stufe], static_cast<int>(std::ceil(grad / 20.0f)) + 1);
            }
            vorher = w.gezeigt[stufe];
        }
        zuletzt = w.ergebnis;
    }
}

TEST_F(DiceTest, AForcedResultIsShownLastAndMayRestAtOnce) {
    dice::Dice d;
    bool schonOben = false;
    for (int i = 0; i < 120; ++i) {
        const int erzwungen = i % 6 + 1;
        const Wurf w = wirf(d, erzwungen);
        EXPECT_EQ(w.ergebnis, erzwungen);
        ASSERT_EQ(w.gezeigt.size(), 4u);
        EXPECT_EQ(w.gezeigt[3], erzwungen);
        if (w.gezeigt[2] == erzwungen) {
            schonOben = true;
            EXPECT_EQ(w.dauer[3], 1) << "nichts mehr zu drehen";
        }
    }
    EXPECT_TRUE(schonOben);
}

// The final stage slows down: 44 frames for a quarter turn, 59 for five quarters.
TEST_F(DiceTest, TheFinalStageEasesIntoPlace) {
    struct Fall {
        int dritter, ergebnis, bilder;
    };
    for (const Fall& f : {Fall{2, 4, 44}, Fall{1, 2, 59}}) {
        dice::Dice d;
        bool gefunden = false;
        for (int i = 0; i < 300 && !gefunden; ++i) {
            const Wurf w = wirf(d, f.ergebnis);
            if (w.gezeigt.size() == 4 && w.gezeigt[2] == f.dritter) {
                gefunden = true;
                EXPECT_EQ(w.dauer[3], f.bilder + 1);
            }
        }
        EXPECT_TRUE(gefunden) << f.dritter << " vor " << f.ergebnis;
    }
}

TEST_F(DiceTest, ThrowStateHoldsUntilTheRestingFrameAndStaysOffWhileIdle) {
    dice::Dice d;
    d.randomNumbers(-1);
    int bilder = 0;
    do {
        grafik::einheit();
        d.rollTheDice();
        ASSERT_LT(++bilder, 500);
    } while (d.getThrowState());
    const Matrix ruhe = haltung(d);
    for (int i = 0; i < 10; ++i) {
        grafik::einheit();
        d.rollTheDice();
        EXPECT_FALSE(d.getThrowState());
        EXPECT_EQ(lese(), ruhe);
    }
}

TEST_F(DiceTest, BeforeItsFirstThrowTheDieRestsOnFaceOne) {
    dice::Dice d;
    for (int i = 0; i < 60; ++i) {
        grafik::einheit();
        d.rollTheDice();
        EXPECT_FALSE(d.getThrowState());
        EXPECT_EQ(lese(), (Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    }
}

// The rolls of a seeded generator, each repeat of the face drawn last skipped, make the
// throws; a forced result replaces what is shown last but not the face drawn last.
TEST_F(DiceTest, EachThrowStartsAfterTheFaceDrawnLastNotTheForcedOne) {
    for (unsigned saat : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(saat);
        dice::Dice d;
        dice::setzeSaat(saat);
        std::vector<int> strom;
        for (int i = 0; i < 200; ++i) strom.push_back(d.randomNumber());
        dice::setzeSaat(saat);

        std::size_t naechster = 0;
        int gezogen = 1;
        for (int erzwungen : {6, -1, 3, -1}) {
            std::vector<int> erwartet;
            for (int k = 0; k < 5; ++k) {
                while (strom[naechster] == gezogen) ++naechster;
                gezogen = strom[naechster++];
                erwartet.push_back(gezogen);
            }
            if (erzwungen != -1) erwartet[4] = erzwungen;
            const Wurf w = wirf(d, erzwungen);
            EXPECT_EQ(w.gezeigt, std::vector<int>(erwartet.begin() + 1, erwartet.end()));
        }
    }
}

TEST_F(DiceTest, TheRestingDieShowsTheResultsPictureOnTop) {
    Bilder bilder;
    dice::Dice d;
    EXPECT_EQ(bilder.lade(d), "");

    const grafik::Zustand vorher = grafik::zustand();
    const grafik::Matrix projektion = grafik::projektion();
    grafik::schalte(grafik::Schalter::licht, false);
    grafik::schalte(grafik::Schalter::tiefe, true);
    grafik::setzeSichtfeld({0, 0, 600, 600});
    grafik::setzeProjektion(grafik::ortho(-2, 2, -2, 2, 0.1f, 20));
    for (int augen = 1; augen <= 6; ++augen) {
        d.randomNumbers(augen);
        do {
            grafik::einheit();
            d.rollTheDice();
        } while (d.getThrowState());
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        grafik::einheit();
        const float auge[3] = {0, 5, 0}, ziel[3] = {0, 0, 0}, oben[3] = {0, 0, -1};
        grafik::blicke(auge, ziel, oben);
        d.rollTheDice();
        const testsupport::Rgb mitte = testsupport::readPixel(300, 300);
        EXPECT_EQ(mitte.r, grau(augen)) << augen;
        EXPECT_EQ(mitte.g, grau(augen)) << augen;
        EXPECT_EQ(mitte.b, grau(augen)) << augen;
    }
    grafik::setzeProjektion(projektion);
    grafik::stelleHer(vorher);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// A missing face is named in one line on standard error, and nothing else is printed.
TEST_F(DiceTest, AMissingPictureIsReportedInOneLine) {
    dice::Dice d;
    EXPECT_EQ(Bilder({1}).lade(d), "Bild Texturen/dice/1.tga nicht geladen: Datei fehlt\n");
    EXPECT_EQ(Bilder({2}).lade(d), "Bild Texturen/dice/2.tga nicht geladen: Datei fehlt\n");
}

}  // namespace
