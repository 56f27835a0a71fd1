// What the game puts out through OpenAL Soft's wave driver, which writes everything it
// plays into a file: nothing before the first roll but the lid's clicks, the die from its
// first tumbling frame until it rests, one step per field walked, and nothing after l.
// Frames here keep the game's clock, so that what is heard can be set against them.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "gtest/gtest.h"
#include "sound/ton.h"
#include "tests/support/game_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using Uhr = std::chrono::steady_clock;

constexpr int rate = 22050;
constexpr int still = 300;  // below this a sample counts as silence (-40 dB)
constexpr int periode = 256;  // samples the driver mixes at once
constexpr long long periodeNs = periode * 1000000000LL / rate;

// Reads the 16-bit PCM the driver writes (plain or extensible header), mixed to mono.
std::vector<int> liesWav(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&d](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(d[i])) |
               static_cast<unsigned>(static_cast<unsigned char>(d[i + 1])) << 8;
    };
    const auto u32 = [&](std::size_t i) { return u16(i) | u16(i + 2) << 16; };
    std::vector<int> mono;
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return mono;
    unsigned kanaele = 1, bits = 0;
    for (std::size_t i = 12; i + 8 <= d.size();) {
        const std::string id = d.substr(i, 4);
        const std::size_t laenge = std::min<std::size_t>(u32(i + 4), d.size() - i - 8);
        if (id == "fmt ") {
            kanaele = u16(i + 10);
            bits = u16(i + 22);
        } else if (id == "data" && bits == 16 && kanaele > 0) {
            for (std::size_t s = i + 8; s + 2 * kanaele <= i + 8 + laenge; s += 2 * kanaele) {
                int summe = 0;
                for (unsigned k = 0; k < kanaele; ++k)
                    summe += static_cast<std::int16_t>(u16(s + 2 * k));
                mono.push_back(summe / static_cast<int>(kanaele));
            }
        }
        i += 8 + laenge + (laenge & 1);
    }
    return mono;
}

std::size_t sampleBei(long long ns) {
    return static_cast<std::size_t>(std::max(0LL, ns) * rate / 1000000000LL);
}

int lautestes(const std::vector<int>& a, long long vonNs, long long bisNs) {
    int m = 0;
    for (std::size_t i = sampleBei(vonNs); i < std::min(a.size(), sampleBei(bisNs)); ++i)
        m = std::max(m, std::abs(a[i]));
    return m;
}

// The first sound at or after vonNs, in ns; -1 if none before bisNs.
long long ersterTon(const std::vector<int>& a, long long vonNs, long long bisNs) {
    for (std::size_t i = sampleBei(vonNs); i < std::min(a.size(), sampleBei(bisNs)); ++i)
        if (std::abs(a[i]) > still) return static_cast<long long>(i) * 1000000000LL / rate;
    return -1;
}

// Starts of sounds that follow at least pauseMs of silence, in ns. A sound that rings on
// across vonNs (the die's last knock, when the pick follows its rest at once) began before
// it: the look starts a pause earlier.
std::vector<long long> einsaetze(const std::vector<int>& a, long long vonNs, long long bisNs,
                                 int pauseMs) {
    std::vector<long long> t;
    const long long pause = rate * pauseMs / 1000;
    const long long von = static_cast<long long>(sampleBei(vonNs));
    long long zuletztLaut = von - pause;  // silence before the look, as far as it reaches
    for (long long i = std::max(0LL, von - pause);
         i < static_cast<long long>(std::min(a.size(), sampleBei(bisNs))); ++i) {
        if (std::abs(a[i]) <= still) continue;
        if (i >= von && i - zuletztLaut >= pause) t.push_back(i * 1000000000LL / rate);
        zuletztLaut = i;
    }
    return t;
}

class WaveTon : public ::testing::Test {
protected:
    void SetUp() override {
        std::string vorlage = (fs::temp_directory_path() / "brettspiel-ton-XXXXXX").string();
        ASSERT_NE(mkdtemp(vorlage.data()), nullptr);
        ordner = vorlage;
        wav = ordner / "ausgabe.wav";
        const fs::path conf = ordner / "alsoft.conf";
        std::ofstream(conf) << "[general]\nfrequency = " << rate
                            << "\nchannels = mono\nsample-type = int16\nperiod_size = " << periode << "\n"
                            << "[wave]\nfile = " << wav.string() << "\n";
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        startProgram();
        reshape(600, 600);
        ASSERT_TRUE(ton::oeffne());
        ASSERT_GE(ton::uhrNs(), 0) << "the driver tells no time";
    }
    void TearDown() override {
        ton::schliesse();
        fs::remove_all(ordner);
    }

    // One frame on the game's clock; the device's time at its start is kept.
    void frame() {
        naechster = std::max(naechster + std::chrono::milliseconds(frameMs), Uhr::now());
        std::this_thread::sleep_until(naechster);
        frameNs.push_back(ton::uhrNs());
        display();
    }
    bool framesBis(const std::function<bool()>& bedingung, int hoechstens) {
        for (int i = 0; i < hoechstens && !bedingung(); ++i) frame();
        return bedingung();
    }
    // The frame whose start is the last one at or before the moment.
    int frameBei(long long ns) const {
        return static_cast<int>(std::upper_bound(frameNs.begin(), frameNs.end(), ns) - frameNs.begin()) - 1;
    }
    // The frames a sound heard at the moment may have started in. A mixer that a busy
    // machine holds back stops the device's clock, so several frames carry nearly the same
    // time, and what they started is heard right after it; the clock tells them not apart.
    std::pair<int, int> framesBei(long long ns) const {
        const int spaetester = frameBei(ns);
        int fruehester = spaetester;
        while (fruehester > 0 && frameNs[fruehester - 1] >= ns - periodeNs) --fruehester;
        return {fruehester, spaetester};
    }
    // Rolls a forced value and, if a choice follows, picks its first candidate, and waits
    // until the pieces have arrived. A roll with nothing to choose moves as it comes to rest.
    // The fields walked are returned.
    int wuerfleUndZiehe(int augen) {
        const int spieler = spiel->getAktiverSpieler();
        std::array<int, 4> vorher{};
        for (int k = 0; k < 4; ++k) vorher[k] = spiel->getFigurFromPlayer(spieler, k)->getRelativePosition();
        press(static_cast<unsigned char>('0' + augen));
        frame();
        EXPECT_TRUE(diceObject.getThrowState());
        EXPECT_TRUE(framesBis([] { return !diceObject.getThrowState() && !wuerfelWuerfelt; }, 300));
        ruheNs = frameNs.back();
        const logic::Figur* f = nullptr;
        if (b.getGameState() == figurChoice) {
            EXPECT_TRUE(framesBis([] { return pipFrameCount == pipFrameCountMax; }, 300));
            frame();
            f = ergebnis->auswahlMoeglichkeiten->front();
            const Pixel p = gridPixel(gridOf(f));
            zugVonNs = ton::uhrNs();
            clickPixel(p.x, p.y);
        } else {
            f = ergebnis != nullptr ? ergebnis->getFigurMove() : nullptr;
            if (f == nullptr) return 0;
            zugVonNs = ruheNs;
        }
        EXPECT_TRUE(framesBis(readyToRoll, 600));
        zugBisNs = frameNs.back();
        for (int k = 0; k < 4; ++k) {
            if (spiel->getFigurFromPlayer(spieler, k) == f) return f->getRelativePosition() - vorher[k];
        }
        return 0;
    }

    // The die's sound: heard in its first tumbling frame or the next, and its last knock as
    // many frames of the clock after its first as the die tumbles on screen (a busy machine
    // may draw the frames more slowly than the clock). The next sound comes at naechster.
    void pruefeWuerfel(const std::vector<int>& a, int ersterFrame, long long ruhe,
                       long long naechster) const {
        const long long wuerfel = ersterTon(a, frameNs[ersterFrame] + 1, ruhe + 1000000000LL);
        ASSERT_GE(wuerfel, 0) << "no sound of the die";
        EXPECT_LE(framesBei(wuerfel).first - ersterFrame, 1) << "die sound late";
        const long long tumbelNs =
            static_cast<long long>(frameBei(ruhe) - ersterFrame) * frameMs * 1000000LL;
        long long letzterTon = wuerfel;
        const std::size_t bis = std::min({a.size(), sampleBei(ruhe + 400000000LL), sampleBei(naechster)});
        for (std::size_t i = sampleBei(wuerfel); i < bis; ++i)
            if (std::abs(a[i]) > 3 * still) letzterTon = static_cast<long long>(i) * 1000000000LL / rate;
        EXPECT_NEAR(static_cast<double>(letzterTon - wuerfel), static_cast<double>(tumbelNs),
                    2.0 * frameMs * 1000000)
            << "the die's sound ends elsewhere than its motion";
        std::printf("die heard %.1f ms after its first frame began, for %.0f ms\n",
                    (wuerfel - frameNs[ersterFrame]) / 1e6, (letzterTon - wuerfel) / 1e6);
    }
    // One step per field of the last walk, each stepFrames drawn frames after the one before.
    void pruefeSchritte(const std::vector<int>& a, long long von, long long bis, int felder,
                        int pauseMs, int stepFrames) const {
        const std::vector<long long> schritte = einsaetze(a, von, bis, pauseMs);
        EXPECT_EQ(static_cast<int>(schritte.size()), felder) << "one step per field walked";
        for (std::size_t i = 1; i < schritte.size(); ++i) {
            const auto [vorherFrueh, vorherSpaet] = framesBei(schritte[i - 1]);
            const auto [frueh, spaet] = framesBei(schritte[i]);
            // Some pair of frames the clock allows is as far apart as the walk's steps.
            EXPECT_TRUE(frueh - vorherSpaet <= stepFrames + 1 && spaet - vorherFrueh >= stepFrames - 1)
                << "steps not one field apart: frames " << vorherFrueh << ".." << vorherSpaet
                << " and " << frueh << ".." << spaet << ", " << stepFrames << " expected between";
        }
    }

    fs::path ordner, wav;
    Uhr::time_point naechster = Uhr::now();
    std::vector<long long> frameNs;
    long long ruheNs = 0;
    long long zugVonNs = 0, zugBisNs = 0;  // the last walk: from the pick to its arrival
};

TEST_F(WaveTon, ClicksThenSilenceThenTheDieAndOneStepPerFieldAndNothingAfterL) {
    ASSERT_TRUE(untilMenu());
    const long long klickNs = ton::uhrNs();
    // A game taken up where every roll asks, so that each walk begins with its click.
    ASSERT_TRUE(startGameWithAChoice());  // unpaced: the way to the board is silent
    frame();
    const long long wurfNs = frameNs.back() + 1;
    const int ersterWurfFrame = static_cast<int>(frameNs.size());

    const int felder6 = wuerfleUndZiehe(6);  // six fields on
    const long long dieRuhe = ruheNs;
    const std::vector<long long> walk6 = {zugVonNs, zugBisNs};
    const int felder3 = wuerfleUndZiehe(3);  // a six: the same colour again, three on
    const std::vector<long long> walk3 = {zugVonNs, zugBisNs};
    const long long leiseNs = frameNs.back();
    press('l');
    EXPECT_TRUE(ton::istLeise());
    const int felderLeise = wuerfleUndZiehe(6);
    for (int i = 0; i < 10; ++i) frame();
    const long long endeNs = frameNs.back();
    ton::schliesse();

    const std::vector<int> a = liesWav(wav);
    ASSERT_GT(a.size(), sampleBei(endeNs) - rate / 10) << "the wave file is shorter than the play";

    // The lid's click, then nothing until the die starts.
    const long long klick = ersterTon(a, klickNs, wurfNs);
    ASSERT_GE(klick, 0) << "no click on the lid";
    EXPECT_LT(klick - klickNs, 40000000LL);
    EXPECT_LE(lautestes(a, klick + 60000000LL, wurfNs), still) << "sound before the first roll";

    pruefeWuerfel(a, ersterWurfFrame, dieRuhe, walk6[0]);
    ASSERT_GE(felder6, 1);
    ASSERT_EQ(felder3, 3);
    pruefeSchritte(a, walk6[0], walk6[1], felder6, 150, 16);
    pruefeSchritte(a, walk3[0], walk3[1], felder3, 150, 16);
    std::printf("%zu samples written\n", a.size());

    // After l nothing at all, although the die rolled and pieces may have walked.
    (void)felderLeise;
    EXPECT_LE(lautestes(a, leiseNs + 20000000LL, endeNs), still) << "sound after l";
}

}  // namespace

namespace {

// Fast play draws every fifth frame: the die's sound is as much shorter, the steps come
// three or four drawn frames apart, and none of it lags behind the picture.
TEST_F(WaveTon, FastPlayShortensTheDieAndKeepsTheStepsWithThePieces) {
    ASSERT_TRUE(startGameWithAChoice());
    press('f');
    ASSERT_TRUE(schnellSpiel);
    frame();
    const int ersterWurfFrame = static_cast<int>(frameNs.size());
    const int felder = wuerfleUndZiehe(6);
    const long long ruhe = ruheNs;
    const long long von = zugVonNs, bis = zugBisNs;
    ton::schliesse();
    const std::vector<int> a = liesWav(wav);
    pruefeWuerfel(a, ersterWurfFrame, ruhe, von);
    ASSERT_GE(felder, 1);
    pruefeSchritte(a, von, bis, felder, 25, 3);
}

}  // namespace
