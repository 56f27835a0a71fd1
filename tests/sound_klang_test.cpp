// Every sound of the game: its length, its peak, no clipped sample, its loudness, and the
// same samples again for the same seed (and different ones for another).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "sound/klang.h"

namespace {

struct Fall {
    const char* name;
    klang::Art art;
    int dauerMs;  // the motion it follows; 0 for a sound of its own length
    int kuerzestMs, laengstMs;
    double leisestDb, lautestDb;  // RMS in dB below full scale
};

const Fall faelle[] = {
    {"die, short roll", klang::Art::wuerfel, 600, 600, 900, -30, -12},
    {"die, long roll", klang::Art::wuerfel, 3200, 3200, 3500, -30, -12},
    {"die, fast play", klang::Art::wuerfel, 120, 120, 400, -30, -10},
    {"step", klang::Art::schritt, 0, 40, 150, -30, -10},
    {"flight home", klang::Art::heimflug, 640, 640, 1000, -32, -12},
    {"flight home, fast play", klang::Art::heimflug, 128, 128, 500, -32, -10},
    {"goal", klang::Art::ziel, 0, 400, 2000, -32, -12},
    {"ranking", klang::Art::rangliste, 0, 1000, 2500, -30, -10},
    {"lid click", klang::Art::klick, 0, 10, 60, -40, -15},
};

double ms(const klang::Puffer& p) {
    return 1000.0 * static_cast<double>(p.size()) / klang::abtastrate;
}

TEST(Klang, EverySoundInItsRanges) {
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const klang::Puffer p = klang::erzeuge(f.art, 7, f.dauerMs);
        ASSERT_FALSE(p.empty());
        EXPECT_GE(ms(p), f.kuerzestMs);
        EXPECT_LE(ms(p), f.laengstMs);
        int spitze = 0;
        int vollAusschlag = 0;
        double quadrate = 0.0;
        for (std::int16_t s : p) {
            spitze = std::max(spitze, std::abs(static_cast<int>(s)));
            if (s >= 32767 || s <= -32767) ++vollAusschlag;
            quadrate += static_cast<double>(s) * s;
        }
        EXPECT_LT(spitze, 0.9 * 32767) << "peak";
        EXPECT_GT(spitze, 0.1 * 32767) << "peak";
        EXPECT_EQ(vollAusschlag, 0) << "clipped samples";
        const double db = 20.0 * std::log10(std::sqrt(quadrate / p.size()) / 32767.0);
        EXPECT_GE(db, f.leisestDb) << "loudness";
        EXPECT_LE(db, f.lautestDb) << "loudness";
        EXPECT_EQ(p, klang::erzeuge(f.art, 7, f.dauerMs)) << "same seed, other samples";
        EXPECT_NE(p, klang::erzeuge(f.art, 8, f.dauerMs)) << "the seed changes nothing";
        // Nothing at the very end: a sound cut off there would click.
        EXPECT_EQ(p.back(), 0);
    }
}

// The die's sound ends with the knock of the die coming to rest, at the time the motion
// ends: its loudest moment near the end lies within one frame of dauerMs.
TEST(Klang, DieComesToRestWhenItsMotionEnds) {
    for (int dauerMs : {800, 1600, 2400}) {
        SCOPED_TRACE(dauerMs);
        const klang::Puffer p = klang::wuerfel(3, dauerMs);
        const int von = (dauerMs - 300) * klang::abtastrate / 1000;
        int spitzenStelle = von;
        for (int i = von; i < static_cast<int>(p.size()); ++i)
            if (std::abs(p[i]) > std::abs(p[spitzenStelle])) spitzenStelle = i;
        EXPECT_NEAR(1000.0 * spitzenStelle / klang::abtastrate, dauerMs, 40.0);
    }
}

}  // namespace
