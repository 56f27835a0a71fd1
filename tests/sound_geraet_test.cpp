// Without a sound device the game says so once and plays on silent; --ohne-ton opens none.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "gtest/gtest.h"
#include "sound/ton.h"
#include "tests/support/game_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using namespace std::chrono_literals;

const std::string keinGeraet = "Kein Tonausgabegeraet gefunden: das Spiel laeuft ohne Ton.\n";

struct TempOrdner {
    TempOrdner() {
        std::string vorlage = (fs::temp_directory_path() / "brettspiel-geraet-XXXXXX").string();
        if (mkdtemp(vorlage.data()) == nullptr) std::abort();
        pfad = vorlage;
    }
    ~TempOrdner() { fs::remove_all(pfad); }
    fs::path pfad;
};

std::string liesAlles(const fs::path& datei) {
    std::ifstream in(datei);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The real program for a while under the test's display, then ended as a desktop ends it;
// its standard error is returned.
std::string starteProgramm(const TempOrdner& ordner, const std::vector<std::string>& argumente,
                           const char* treiber, const fs::path& conf) {
    const fs::path fehler = ordner.pfad / "stderr.txt";
    const pid_t kind = fork();
    if (kind == 0) {
        std::freopen(fehler.c_str(), "w", stderr);
        setenv("XDG_STATE_HOME", ordner.pfad.c_str(), 1);
        setenv("XDG_CONFIG_HOME", ordner.pfad.c_str(), 1);
        setenv("ALSOFT_DRIVERS", treiber, 1);
        if (!conf.empty()) setenv("ALSOFT_CONF", conf.c_str(), 1);
        std::vector<char*> argv = {const_cast<char*>("brettspiel")};
        for (const std::string& a : argumente) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("./brettspiel", argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(3s);
    kill(kind, SIGTERM);
    int status = 0;
    waitpid(kind, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the program ended by itself";
    return liesAlles(fehler);
}

TEST(OhneGeraet, TheRealProgramStartsAndSaysSoInOneLine) {
    ASSERT_TRUE(fs::exists("brettspiel")) << "run from the build directory";
    TempOrdner ordner;
    EXPECT_EQ(starteProgramm(ordner, {}, "keiner", {}), keinGeraet);
}

TEST(OhneGeraet, OhneTonOpensNoDeviceAndSaysNothing) {
    ASSERT_TRUE(fs::exists("brettspiel")) << "run from the build directory";
    TempOrdner ordner;
    // The wave driver would write this file as soon as a device is opened.
    const fs::path wav = ordner.pfad / "ausgabe.wav";
    const fs::path conf = ordner.pfad / "alsoft.conf";
    std::ofstream(conf) << "[wave]\nfile = " << wav.string() << "\n";
    EXPECT_EQ(starteProgramm(ordner, {"--ohne-ton"}, "wave", conf), "");
    EXPECT_FALSE(fs::exists(wav)) << "--ohne-ton opened a device";
    // The same without the option does open one: the check above can fail.
    EXPECT_EQ(starteProgramm(ordner, {}, "wave", conf), "");
    EXPECT_TRUE(fs::exists(wav));
}

// In the test's own process: every later try stays silent, and four computers play a whole
// game, every sound of it asked for and none played.
TEST(OhneGeraet, AWholeGameSilentAfterOneLine) {
    setenv("ALSOFT_DRIVERS", "keiner", 1);
    startProgram();
    reshape(600, 600);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ton::oeffne());
    EXPECT_FALSE(ton::oeffne());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), keinGeraet);
    ton::spiele(klang::Art::wuerfel, 50);
    ASSERT_TRUE(untilMenu());
    for (logic::Farbe f : {logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ}) {
        const Pixel p = menuFieldPixel(f);
        rightClickPixel(p.x, p.y);
    }
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    ASSERT_TRUE(spiel->istGestartet());
    testing::internal::CaptureStderr();
    int n = 0;
    const auto rangliste = [] {
        return spiel->istGestartet() && spiel->getSiegerCount() == spiel->getPlayerCount() &&
               b.getAngleBoardState() == 1 && Board::make == NONE;
    };
    for (; n < 400000 && !rangliste(); ++n) (n % 500 == 0 ? display : advanceFrame)();
    EXPECT_TRUE(rangliste()) << n << " frames";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(ton::offen());
    EXPECT_EQ(ton::gespielt(), 0);
}

}  // namespace
