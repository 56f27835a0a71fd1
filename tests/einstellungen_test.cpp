// The settings file: what the keys f, l, + and - change is there at the next start; a bad
// file is named once and replaced by the defaults.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/einstellungen.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "gtest/gtest.h"
#include "sound/ton.h"
#include "tests/support/game_driver.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is closed and complete when the statement ends and a
// following lade() sees the whole text. An existing file is overwritten, but a missing directory
// is not created.
void schreibeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}
// Reads in binary so that the comparisons below are byte for byte; a file that cannot be opened
// gives an empty string.
std::string liesText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a new root directory and points XDG_CONFIG_HOME into it, so the tests neither
// read nor change the settings of the user who runs them.
class EinstellungsDatei : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's in place, so the template has to be a writable
        // string and not a literal.
        std::string vorlage = (fs::temp_directory_path() / "brettspiel-einst-XXXXXX").string();
        ASSERT_NE(mkdtemp(vorlage.data()), nullptr);
        wurzel = vorlage;
        // Only the root exists at this point: speichere() has to create config/brettspiel itself,
        // and a test that writes the file by hand must create it first.
        setenv("XDG_CONFIG_HOME", (wurzel / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(wurzel); }
    fs::path ordner() const { return wurzel / "config" / "brettspiel"; }
    fs::path datei() const { return ordner() / "einstellungen.json"; }
    fs::path wurzel;
};

TEST_F(EinstellungsDatei, WrittenAtomicallyWhereXdgSaysAndReadBack) {
    EXPECT_EQ(einstellungen::pfad(), datei().string());
    EXPECT_EQ(einstellungen::lade(), einstellungen::Werte{});  // none yet: the defaults
    // Loading with no file present must not create one.
    EXPECT_FALSE(fs::exists(datei()));
    const einstellungen::Werte werte{true, 3, true};
    ASSERT_TRUE(einstellungen::speichere(werte));
    EXPECT_EQ(einstellungen::lade(), werte);
    // Each regular file adds 1, so after a save the settings file alone may be in the directory.
    int dateien = 0;
    for (const auto& e : fs::directory_iterator(ordner())) dateien += e.is_regular_file();
    EXPECT_EQ(dateien, 1) << "a temporary file was left behind";
    // Fields left out keep their defaults; unknown ones are ignored.
    schreibeText(datei(), R"({"lautstaerke": 10, "neu": [1]})");
    einstellungen::Werte erwartet;
    erwartet.lautstaerke = 10;
    EXPECT_EQ(einstellungen::lade(), erwartet);
}

TEST_F(EinstellungsDatei, ABadFileIsNamedOnceAndReplacedByTheDefaults) {
    const struct {
        const char* fall;
        std::string text;
        const char* meldung;
    } faelle[] = {
        {"not JSON", "{\"leise\": tru", "kein JSON"},
        {"an array", "[true, 8]", "kein JSON-Objekt"},
        {"leise a number", R"({"leise": 1})", "falsche Art"},
        {"volume a string", R"({"lautstaerke": "laut"})", "falsche Art"},
        {"volume 11", R"({"lautstaerke": 11})", "zwischen 0 und 10"},
        {"volume -1", R"({"lautstaerke": -1})", "zwischen 0 und 10"},
        {"another version", R"({"version": 2, "leise": true})", "unbekannte Version"},
        {"too large", std::string(5000, ' '), "groesser als 4 KiB"},
    };
    // The 5000 spaces exceed 4096 bytes and are not JSON either, so the message expected there
    // shows that size is judged before content.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        fs::create_directories(ordner());
        schreibeText(datei(), f.text);
        ::testing::internal::CaptureStderr();
        // This call has two effects: it returns the defaults and writes them over the bad file,
        // which the checks below rely on.
        EXPECT_EQ(einstellungen::lade(), einstellungen::Werte{});
        const std::string ausgabe = ::testing::internal::GetCapturedStderr();
        // One newline means one line of output, which must hold both the path and the reason.
        EXPECT_EQ(std::count(ausgabe.begin(), ausgabe.end(), '\n'), 1) << ausgabe;
        EXPECT_NE(ausgabe.find(datei().string()), std::string::npos) << ausgabe;
        EXPECT_NE(ausgabe.find(f.meldung), std::string::npos) << ausgabe;
        EXPECT_EQ(liesText(datei()), einstellungen::alsJson({}));
        ::testing::internal::CaptureStderr();
        // The second load reads the file the first one wrote, so it has nothing to report.
        EXPECT_EQ(einstellungen::lade(), einstellungen::Werte{});
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "named twice";
    }
}

TEST_F(EinstellungsDatei, ALinkIsReplacedAndItsTargetLeftAlone) {
    fs::create_directories(ordner());
    // The target holds valid settings that differ from the defaults, so following the link would
    // show in the values loaded.
    const std::string ziel = einstellungen::alsJson({true, 2, false});
    schreibeText(wurzel / "ziel.json", ziel);
    fs::create_symlink(wurzel / "ziel.json", datei());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(einstellungen::lade(), einstellungen::Werte{});
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("keine gewoehnliche Datei"),
              std::string::npos);
    // is_symlink looks at the entry itself, not at what it points to; the next check shows that
    // nothing was written through the link.
    EXPECT_FALSE(fs::is_symlink(datei()));
    EXPECT_EQ(liesText(wurzel / "ziel.json"), ziel);
}

// The keys act during a scene action too, keep the volume within 0 to 10, and what they
// set is what the next start reads.
TEST(EinstellungsTasten, FLPlusAndMinusAreKeptForTheNextStart) {
    testsupport::startProgram();
    uebernimmEinstellungen();
    const einstellungen::Werte vorher = einstellungen::lade();
    EXPECT_EQ(vorher, einstellungen::Werte{});
    // The range has ten steps, so twelve presses reach the top from any starting volume and also
    // press beyond it.
    for (int i = 0; i < 12; ++i) testsupport::press('+');
    EXPECT_EQ(ton::lautstaerke(), ton::lautesteStufe);
    EXPECT_EQ(einstellungen::lade().lautstaerke, ton::lautesteStufe);
    for (int i = 0; i < 3; ++i) testsupport::press('-');
    testsupport::press('L');
    testsupport::press('f');
    EXPECT_TRUE(ton::istLeise());
    EXPECT_TRUE(schnellSpiel);
    // Three steps down from 10 give 7; the capital L switched the sound off just as l does.
    EXPECT_EQ(einstellungen::lade(), (einstellungen::Werte{true, 7, true}));
    for (int i = 0; i < 12; ++i) testsupport::press('-');
    EXPECT_EQ(einstellungen::lade().lautstaerke, 0);
    testsupport::press('l');
    testsupport::press('f');
    // A next start takes them over.
    ton::setzeLeise(true);
    // The running values are set opposite to the saved ones, so the checks below pass only if the
    // file is really taken over.
    schnellSpiel = true;
    uebernimmEinstellungen();
    EXPECT_FALSE(ton::istLeise());
    EXPECT_FALSE(schnellSpiel);
    EXPECT_EQ(ton::lautstaerke(), 0);
}

// The sound keys show what they did in the corner, for a moment, at their limits too.
TEST(EinstellungsTasten, LPlusAndMinusSayTheSoundInTheCorner) {
    testsupport::startProgram();
    uebernimmEinstellungen();
    for (int i = 0; i < 12; ++i) testsupport::press('+');
    struct Fall {
        unsigned char taste;
        const char* meldung;
    };
    // The rows are one sequence, each starting from the state the last one left: + at 10 stays at
    // 10, two steps down give 8, and switching the sound off and on keeps that 8, so the last +
    // gives 9.
    const Fall faelle[] = {
        {'+', "Lautstaerke 10/10"}, {'-', "Lautstaerke 9/10"}, {'-', "Lautstaerke 8/10"},
        {'l', "Ton aus"},           {'L', "Ton an"},           {'+', "Lautstaerke 9/10"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.taste);
        testsupport::press(f.taste);
        testsupport::frames(1);
        EXPECT_EQ(eckMeldung.text, f.meldung);
        // The corner may show other lines as well, so the message is searched for among them.
        std::vector<std::string> texte;
        for (const Hinweis& h : hinweisZeilen()) texte.push_back(h.text);
        EXPECT_NE(std::find(texte.begin(), texte.end(), f.meldung), texte.end());
    }
    testsupport::frames(eckMeldungFrames);
    EXPECT_TRUE(eckMeldung.text.empty());
}

}  // namespace
