// Real programs on an X display of this test's own: two copies of the game with one state
// folder, and copies started with strange picture files. Runs from the build directory,
// where the program and its pictures are.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/spielstand.h"
#include "logic/exceptions.h"
#include "tests/support/own_display.h"
#include "tests/support/save_schritte.h"
#include "tests/support/tga_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;
using testsupport::commandOutput;

const std::string anderesFensterZeile =
    "Ein anderes Fenster spielt schon; dieses Spiel wird nicht gespeichert.\n";

struct TempOrdner {
    TempOrdner() {
        std::string vorlage = (fs::temp_directory_path() / "brettspiel-copies-XXXXXX").string();
        if (mkdtemp(vorlage.data()) == nullptr) std::abort();
        pfad = vorlage;
    }
    ~TempOrdner() { fs::remove_all(pfad); }
    fs::path pfad;
};

fs::path saveIn(const fs::path& state) {
    return state / "brettspiel" / "spielstand.json";
}

std::string liesText(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using testsupport::schrittVon;
using testsupport::stand;

// The step of the save on disk now, or -1 without a readable one.
int schrittAufPlatte(const fs::path& state) {
    try {
        return schrittVon(spielstand::ausJson(liesText(saveIn(state))));
    } catch (const gameException&) {
        return -1;
    }
}

std::set<std::string> programmFenster() {
    std::set<std::string> fenster;
    std::istringstream liste(
        commandOutput("xdotool search --onlyvisible --classname '^brettspiel$' 2>/dev/null"));
    for (std::string id; liste >> id;) fenster.insert(id);
    return fenster;
}

// One run of the program: its state folder, its working directory (where it finds
// Texturen/) and its output in a log file.
struct Programm {
    pid_t pid = -1;
    std::string fenster;
    fs::path log;

    Programm() = default;
    Programm(const Programm&) = delete;
    Programm& operator=(const Programm&) = delete;
    ~Programm() { beende(); }

    void starte(const fs::path& state, const fs::path& ordner, const fs::path& logDatei) {
        log = logDatei;
        const std::set<std::string> vorher = programmFenster();
        const fs::path programm = fs::absolute("brettspiel");
        pid = fork();
        if (pid == 0) {
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            // Settings of its own as well: the machine's (fast play, say) change what it draws.
            setenv("XDG_CONFIG_HOME", state.c_str(), 1);
            if (chdir(ordner.c_str()) != 0) std::_Exit(126);
            std::freopen(log.c_str(), "w", stdout);
            std::freopen(log.c_str(), "a", stderr);
            execl(programm.c_str(), "brettspiel", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        for (const auto bis = Uhr::now() + 30s; fenster.empty() && laeuft() && Uhr::now() < bis;) {
            for (const std::string& id : programmFenster())
                if (vorher.count(id) == 0) fenster = id;
            std::this_thread::sleep_for(100ms);
        }
        // The window shows before the pictures are loaded, and input counts only once the
        // callbacks are in, which is when the first frame is drawn.
        for (const auto bis = Uhr::now() + 60s; !fenster.empty() && Uhr::now() < bis;) {
            const std::string rgb = bild();
            if (rgb.size() > 3 && !einfarbig(rgb)) break;
            std::this_thread::sleep_for(200ms);
        }
    }
    static bool einfarbig(const std::string& rgb) {
        for (std::size_t i = 3; i + 3 <= rgb.size(); i += 3)
            if (rgb.compare(i, 3, rgb, 0, 3) != 0) return false;
        return true;
    }
    void verschiebe(int x) const {
        xdotool("windowmove --sync " + fenster + " " + std::to_string(x) + " 0");
    }
    bool laeuft() {
        if (pid <= 0) return false;
        if (waitpid(pid, nullptr, WNOHANG) != pid) return true;
        pid = -1;
        return false;
    }
    std::string ausgabe() const { return liesText(log); }
    void xdotool(const std::string& befehl) const {
        std::system(("xdotool " + befehl + " >/dev/null 2>&1").c_str());
    }
    void taste(char t) const { xdotool("key --window " + fenster + " " + t); }
    // A pixel of the 600-pixel window: raised first, so that no other window takes it.
    void klicke(int x, int y) const {
        xdotool("windowraise " + fenster + " mousemove --window " + fenster + " " +
                std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    void klickeWeiterspielen() const { klicke(300, 181); }
    // GRUEN, BLAU, start.
    void starteSpiel() const {
        klicke(227, 250);
        klicke(278, 250);
        klicke(389, 348);
    }
    // The window's pixels, three bytes each, top row first.
    std::string bild() const {
        return commandOutput("import -window " + fenster + " -depth 8 rgb:- 2>/dev/null");
    }
    void beende() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// The colour on turn at one of the six states of the save.
logic::Farbe amZugBei(int schritt) {
    return (schritt / 3) % 2 == 0 ? logic::GRUEN : logic::BLAU;
}

// How many pixels of the corner's lowest rows, between columns von and bis, are in that
// colour's ink: GRUEN's bluish green (green ahead of blue, both far ahead of red) or
// BLAU's blue.
int tinte(const std::string& rgb, logic::Farbe farbe, int von, int bis) {
    if (rgb.size() != 600u * 600u * 3u) return 0;
    int treffer = 0;
    for (int y = 535; y < 600; ++y) {
        for (int x = von; x < bis; ++x) {
            const unsigned char* c = reinterpret_cast<const unsigned char*>(rgb.data()) + (y * 600 + x) * 3;
            const bool gruen = c[1] > c[0] + 50 && c[2] > c[0] + 30 && c[1] > c[2] + 15;
            const bool blau = c[2] > c[1] + 40 && c[1] > c[0] + 40;
            if (farbe == logic::GRUEN ? gruen : blau) ++treffer;
        }
    }
    return treffer;
}

// The corner names whose turn it is, only while a game runs: from the board's flight on.
bool zeigtAmZug(const std::string& rgb, logic::Farbe farbe) {
    return tinte(rgb, farbe, 300, 600) > 30;
}

// The corner asks the colour on turn to roll ("...: Leertaste zum Wuerfeln", a line that
// reaches further left than "... ist am Zug"), which it does exactly while the game takes a
// roll key: the board rests, no roll is under way.
bool fragtNachWurf(const std::string& rgb, logic::Farbe farbe) {
    return tinte(rgb, farbe, 150, 300) > 30;
}

// Waits until erreicht(picture) holds. The game draws its flights and rolls frame by frame,
// as fast as the machine lets it; a wait for what a flight leads to is bounded by the
// picture standing still (the game gets nowhere) rather than by the time a flight takes.
bool bisZustand(const Programm& p, const std::function<bool(const std::string& rgb)>& erreicht) {
    constexpr auto stillstand = 45s;
    constexpr auto hoechstens = 10min;  // a game that moves for ever
    std::string vorher;
    const auto anfang = Uhr::now();
    for (auto bewegt = anfang; Uhr::now() - anfang < hoechstens;) {
        const std::string rgb = p.bild();
        if (erreicht(rgb)) return true;
        if (rgb != vorher) {
            vorher = rgb;
            bewegt = Uhr::now();
        } else if (Uhr::now() - bewegt > stillstand) {
            return false;
        }
        std::this_thread::sleep_for(250ms);
    }
    return false;
}

// Rolls ones as a player does, until fertig(): a key only while the corner asks the colour
// to roll. A key sent meanwhile would be dropped (during a flight), or would start a roll
// the test does not wait for (a key just before the save showed the last one). fertig is
// asked after the picture is taken, so a prompt on that picture is one the game still shows.
bool wuerfleBis(const Programm& p, logic::Farbe farbe, const std::function<bool(const std::string& rgb)>& fertig) {
    return bisZustand(p, [&](const std::string& rgb) {
        if (fertig(rgb)) return true;
        if (fragtNachWurf(rgb, farbe)) p.taste('1');
        return false;
    });
}

// One roll of a one from the save's state `nach`, until the save shows the next state.
bool wuerfleEins(const Programm& p, const fs::path& state, int nach) {
    return wuerfleBis(p, amZugBei(nach),
                      [&](const std::string&) { return schrittAufPlatte(state) == (nach + 1) % 6; });
}

// "Weiterspielen" until the corner names the colour whose turn the save holds. The click is
// taken even while the intro flies; one that is not leaves the picture at rest.
bool setzeFort(const Programm& p, int schritt) {
    for (int klick = 0; klick < 3; ++klick) {
        p.klickeWeiterspielen();
        if (bisZustand(p, [&](const std::string& rgb) { return zeigtAmZug(rgb, amZugBei(schritt)); }))
            return true;
    }
    return false;
}

class Copies : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool display = testsupport::startOwnDisplayWithWindowManager();
        ASSERT_TRUE(display) << "needs Xvfb and openbox";
        ASSERT_TRUE(fs::exists("brettspiel")) << "run from the build directory";
        if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
            GTEST_SKIP() << "needs xdotool and ImageMagick's import";
    }
};

// The first copy owns the save; a second one started beside it says so, plays a game of
// its own and never touches the save; when the first is killed, a copy started then owns
// the save and continues the first one's game.
TEST_F(Copies, TheSecondCopyPlaysWithoutTouchingTheFirstOnesSave) {
    TempOrdner state;
    setenv("XDG_STATE_HOME", state.pfad.c_str(), 1);
    ASSERT_TRUE(spielstand::speichere(stand(0)));
    unsetenv("XDG_STATE_HOME");

    Programm erster;
    erster.starte(state.pfad, fs::current_path(), state.pfad / "erster.log");
    ASSERT_FALSE(erster.fenster.empty()) << "the first copy shows no window";
    erster.verschiebe(0);
    ASSERT_TRUE(setzeFort(erster, 0)) << erster.ausgabe();
    ASSERT_TRUE(wuerfleEins(erster, state.pfad, 0)) << erster.ausgabe();

    const std::string save = liesText(saveIn(state.pfad));
    struct stat vorher {};
    ASSERT_EQ(stat(saveIn(state.pfad).c_str(), &vorher), 0);
    Programm zweiter;
    zweiter.starte(state.pfad, fs::current_path(), state.pfad / "zweiter.log");
    ASSERT_FALSE(zweiter.fenster.empty()) << "the second copy shows no window";
    zweiter.verschiebe(660);
    zweiter.klickeWeiterspielen();  // offered nothing: the click does nothing
    zweiter.starteSpiel();
    // GRUEN's three tries pass the turn to BLAU.
    EXPECT_TRUE(wuerfleBis(zweiter, logic::GRUEN,
                           [](const std::string& rgb) { return zeigtAmZug(rgb, logic::BLAU); }))
        << "the second copy plays no game";
    EXPECT_TRUE(zweiter.laeuft());
    EXPECT_EQ(zweiter.ausgabe(), anderesFensterZeile);
    EXPECT_EQ(liesText(saveIn(state.pfad)), save);
    struct stat nachher {};
    ASSERT_EQ(stat(saveIn(state.pfad).c_str(), &nachher), 0);
    EXPECT_EQ(nachher.st_ino, vorher.st_ino) << "the save was replaced";
    EXPECT_EQ(nachher.st_mtim.tv_nsec, vorher.st_mtim.tv_nsec);

    // The first copy goes on saving its game as before.
    ASSERT_TRUE(wuerfleEins(erster, state.pfad, 1)) << erster.ausgabe();
    erster.beende();
    const int letzter = schrittAufPlatte(state.pfad);
    EXPECT_EQ(erster.ausgabe(), "");

    // The second copy still runs; a copy started now owns the save all the same.
    Programm dritter;
    dritter.starte(state.pfad, fs::current_path(), state.pfad / "dritter.log");
    ASSERT_FALSE(dritter.fenster.empty());
    dritter.verschiebe(0);
    ASSERT_TRUE(setzeFort(dritter, letzter)) << dritter.ausgabe();
    EXPECT_TRUE(wuerfleEins(dritter, state.pfad, letzter))
        << "the first one's game goes on: " << schrittAufPlatte(state.pfad) << " after " << letzter
        << "\n" << dritter.ausgabe();
    EXPECT_EQ(dritter.ausgabe(), "");
    EXPECT_TRUE(zweiter.laeuft());
    EXPECT_EQ(zweiter.ausgabe(), anderesFensterZeile);
}

// A save written while the program was killed leaves its hidden temporary file; the next
// copy that owns the save removes it, and a copy that does not leaves it.
TEST_F(Copies, TheNextOwnerRemovesWhatAKilledSaveLeft) {
    TempOrdner state;
    setenv("XDG_STATE_HOME", state.pfad.c_str(), 1);
    ASSERT_TRUE(spielstand::speichere(stand(0)));
    unsetenv("XDG_STATE_HOME");
    // Killed while saving: the writer in a tight loop, killed until it leaves a file.
    const auto reste = [&] {
        std::vector<fs::path> dateien;
        for (const auto& e : fs::directory_iterator(state.pfad / "brettspiel"))
            if (e.path().filename().string().rfind(".spielstand.json.", 0) == 0)
                dateien.push_back(e.path());
        return dateien;
    };
    for (int versuch = 0; versuch < 200 && reste().empty(); ++versuch) {
        const pid_t kind = fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            setenv("XDG_STATE_HOME", state.pfad.c_str(), 1);
            for (int i = 1;; ++i) spielstand::speichere(stand(i % 6));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + versuch * 97 % 5000));
        kill(kind, SIGKILL);
        waitpid(kind, nullptr, 0);
    }
    ASSERT_FALSE(reste().empty()) << "no kill left a temporary file";
    const std::vector<fs::path> vorher = reste();

    Programm besitzer;
    besitzer.starte(state.pfad, fs::current_path(), state.pfad / "besitzer.log");
    ASSERT_FALSE(besitzer.fenster.empty());
    Programm gast;
    gast.starte(state.pfad, fs::current_path(), state.pfad / "gast.log");
    ASSERT_FALSE(gast.fenster.empty());
    EXPECT_EQ(gast.ausgabe(), anderesFensterZeile);
    EXPECT_TRUE(reste().empty());
    EXPECT_EQ(besitzer.ausgabe(), "");
    EXPECT_GE(schrittAufPlatte(state.pfad), 0) << "the save itself is kept";

    // Not the owner: a file like it, left now, stays.
    gast.beende();
    std::ofstream(vorher.front()) << "halb";
    Programm nochEinGast;
    nochEinGast.starte(state.pfad, fs::current_path(), state.pfad / "gast2.log");
    ASSERT_FALSE(nochEinGast.fenster.empty());
    EXPECT_EQ(nochEinGast.ausgabe(), anderesFensterZeile);
    EXPECT_TRUE(fs::exists(vorher.front()));
}

// ---------------------------------------------------------------- strange pictures

using testsupport::Bytes;

// A 32-bit run-length picture of one colour, as large as its header says.
Bytes einfarbig(int breite, int hoehe) {
    Bytes pixel;
    const long anzahl = static_cast<long>(breite) * hoehe;
    pixel.reserve(static_cast<std::size_t>(anzahl / 128 + 1) * 5);
    for (long rest = anzahl; rest > 0; rest -= 128) {
        const long n = std::min(rest, 128L);
        pixel.insert(pixel.end(), {static_cast<unsigned char>(0x80 + n - 1), 40, 120, 200, 255});
    }
    return testsupport::tgaFile(testsupport::trueColour(10, breite, hoehe, 32, 0x28), pixel);
}

// The game's pictures as links in a folder of the test's own, one of them replaced.
void legeBilderAn(const fs::path& ordner) {
    for (const auto& e : fs::recursive_directory_iterator("Texturen")) {
        const fs::path ziel = ordner / e.path();
        if (e.is_directory()) {
            fs::create_directories(ziel);
        } else {
            fs::create_symlink(fs::absolute(e.path()), ziel);
        }
    }
}

void schreibe(const fs::path& datei, const Bytes& bytes) {
    std::ofstream(datei, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each strange file gives at most the one line that names it (the large icon, which is
// used, none), the program neither hangs nor dies, and a game plays and saves.
TEST_F(Copies, StrangePicturesGiveOneLineAndAPlayableGame) {
    const struct {
        const char* fall;
        const char* datei;
        std::function<void(const fs::path&)> lege;
        std::string zeile;
    } faelle[] = {
        {"a large icon", "Texturen/icon.tga",
         [](const fs::path& p) { schreibe(p, einfarbig(2048, 2048)); }, ""},
        {"a FIFO", "Texturen/box/top_all.tga",
         [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "Bild Texturen/box/top_all.tga nicht geladen: keine normale Datei\n"},
        {"a symlink loop", "Texturen/table/top_bottom.tga",
         [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "Bild Texturen/table/top_bottom.tga nicht geladen: keine normale Datei\n"},
        {"an oversized picture", "Texturen/box/top.tga",
         [](const fs::path& p) { schreibe(p, einfarbig(16384, 16384)); },
         "Bild Texturen/box/top.tga nicht geladen: zu gross (16384 x 16384 Pixel, hoechstens 8192 "
         "je Seite)\n"},
        {"a too-wide picture", "Texturen/board/side.tga",
         [](const fs::path& p) { schreibe(p, einfarbig(20000, 1)); },
         "Bild Texturen/board/side.tga nicht geladen: zu gross (20000 x 1 Pixel, hoechstens 8192 je "
         "Seite)\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TempOrdner ordner;
        legeBilderAn(ordner.pfad);
        fs::remove(ordner.pfad / f.datei);
        f.lege(ordner.pfad / f.datei);
        const fs::path state = ordner.pfad / "state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        ASSERT_TRUE(spielstand::speichere(stand(0)));
        unsetenv("XDG_STATE_HOME");

        Programm p;
        p.starte(state, ordner.pfad, ordner.pfad / "programm.log");
        ASSERT_FALSE(p.fenster.empty()) << "no window: " << p.ausgabe();
        p.verschiebe(0);
        EXPECT_TRUE(setzeFort(p, 0)) << "no playable game";
        EXPECT_TRUE(wuerfleEins(p, state, 0)) << "no playable game";
        EXPECT_TRUE(p.laeuft());
        EXPECT_EQ(p.ausgabe(), f.zeile);
        if (f.zeile.empty()) {
            const std::string symbol = commandOutput("xprop -len 1000000 -id " + p.fenster + " _NET_WM_ICON");
            EXPECT_NE(symbol.find("Icon (256 x 256):"), std::string::npos) << symbol.substr(0, 200);
        }
    }
}

}  // namespace
