// The save survives SIGKILL: the writing code in a tight loop killed at random instants,
// and the real program on an X server of the test's own killed at random moments of play
// and started again. Runs from the build directory, where the program and its pictures are.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/spielstand.h"
#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "tests/support/own_display.h"
#include "tests/support/save_schritte.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;

fs::path saveIn(const fs::path& state) {
    return state / "brettspiel" / "spielstand.json";
}

// The save as it is on disk now; a torn or refused file fails the test.
std::optional<spielstand::Stand> liesSave(const fs::path& state) {
    std::ifstream in(saveIn(state), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return spielstand::ausJson(text);
    } catch (const gameException& e) {
        ADD_FAILURE() << "torn or broken save: " << e.getMessage() << "\n" << text;
        return std::nullopt;
    }
}

using testsupport::schrittVon;
using testsupport::stand;

// ---------------------------------------------------------------- the writer alone

TEST(KillWhileSaving, TheSaveIsAlwaysTheOldOrTheNewOne) {
    std::mt19937 zufall(20261218);
    for (int runde = 0; runde < 60; ++runde) {
        const testsupport::TempFolder ordner("brettspiel-kill");
        setenv("XDG_STATE_HOME", ordner.path().c_str(), 1);
        ASSERT_TRUE(spielstand::speichere(stand(0)));
        const pid_t kind = fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            for (int i = 1;; ++i) spielstand::speichere(stand(i % 6));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(zufall() % 20000));
        kill(kind, SIGKILL);
        waitpid(kind, nullptr, 0);
        const auto gelesen = liesSave(ordner.path());
        ASSERT_TRUE(gelesen.has_value()) << "round " << runde;
        EXPECT_EQ(gelesen->spiel, stand(schrittVon(*gelesen)).spiel);
        EXPECT_FALSE(fs::exists(saveIn(ordner.path()).parent_path() / "spielstand.defekt.json"));
    }
    unsetenv("XDG_STATE_HOME");
}

// ---------------------------------------------------------------- the real program

std::string ausgabeVon(const std::string& befehl) {
    std::string text;
    if (FILE* p = popen(befehl.c_str(), "r")) {
        char puffer[256];
        while (std::fgets(puffer, sizeof puffer, p) != nullptr) text += puffer;
        pclose(p);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

bool hatXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// The windows of the program's class on the test's own display: its programs' alone.
std::set<std::string> programmFenster() {
    std::set<std::string> fenster;
    std::istringstream liste(
        ausgabeVon("xdotool search --onlyvisible --classname '^brettspiel$' 2>/dev/null"));
    for (std::string id; liste >> id;) fenster.insert(id);
    return fenster;
}

bool laeuft(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// The program's window that was not there before; "" once the program has ended, or after
// two minutes (a machine busy with many tests starts it slowly).
std::string neuesFenster(const std::set<std::string>& vorher, pid_t pid) {
    const auto bis = Uhr::now() + 120s;
    while (Uhr::now() < bis && laeuft(pid)) {
        for (const std::string& id : programmFenster())
            if (vorher.count(id) == 0) return id;
        std::this_thread::sleep_for(100ms);
    }
    return "";
}

// One run of build/brettspiel with a folder of its own.
struct Programm {
    pid_t pid = -1;
    std::string fenster;
    int x = 0;  // where its window lies on the screen

    Programm() = default;
    Programm(const Programm&) = delete;
    Programm& operator=(const Programm&) = delete;
    ~Programm() { beende(); }

    // GLUT draws no frame into a window that is hidden entirely, so the windows of the
    // programs running side by side overlap only in part.
    void starte(const fs::path& state, const std::string& titel, int fensterX) {
        x = fensterX;
        const std::set<std::string> vorher = programmFenster();
        pid = fork();
        if (pid == 0) {
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            const std::string log = (state / (titel + ".log")).string();
            std::freopen(log.c_str(), "a", stdout);
            std::freopen(log.c_str(), "a", stderr);
            execl("./brettspiel", titel.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        fenster = neuesFenster(vorher, pid);
        if (!fenster.empty())
            std::system(("xdotool windowmove " + fenster + " " + std::to_string(x) + " 0").c_str());
    }
    void taste(char t) const {
        std::system(("xdotool key --window " + fenster + " " + t + " 2>/dev/null").c_str());
    }
    // The field sits 119 pixels above the middle of the 600-pixel window.
    void klickeWeiterspielen() const {
        const std::string ziel = std::to_string(x + 300) + " 181";
        std::system(("xdotool windowraise " + fenster + " mousemove " + ziel + " click 1").c_str());
    }
    void beende() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

struct Lauf {
    testsupport::TempFolder state{"brettspiel-kill"};
    Programm programm;
    std::string titel;
    int zuBeobachten = 0;                       // changes of the save to see before the last roll
    std::chrono::milliseconds verzoegerung{0};  // from the last roll to the kill
    int beobachtet = 0;
    int letzterSchritt = 0;
    Uhr::time_point letzteTaste{};
};

// What the program printed, for the test's report.
std::string meldungenVon(const Lauf& l) {
    std::ifstream log(l.state.path() / (l.titel + ".log"));
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

// Whether the program still runs, and what it printed.
std::string bericht(const Lauf& l) {
    return (laeuft(l.programm.pid) ? " (still running); it printed:\n"
                                   : " (it has ended); it printed:\n") +
           meldungenVon(l);
}

// Rolls a one whenever the program may take it (keys are ignored during camera flights),
// until the save shows the next state; false after the time limit.
bool rolleBisAenderung(Lauf& l, Uhr::time_point bis) {
    while (Uhr::now() < bis) {
        const auto s = liesSave(l.state.path());
        if (s && schrittVon(*s) != l.letzterSchritt) {
            EXPECT_EQ(schrittVon(*s), (l.letzterSchritt + 1) % 6) << l.titel;
            l.letzterSchritt = schrittVon(*s);
            return true;
        }
        if (Uhr::now() - l.letzteTaste > 400ms) {
            l.programm.taste('1');
            l.letzteTaste = Uhr::now();
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(KillThePlayingProgram, WeiterspielenRestoresTheLastCompletedMove) {
    if (!hatXdotool()) GTEST_SKIP() << "needs xdotool";
    // It moves, raises and clicks windows at screen positions and needs their frames: on the
    // display the other tests share, their windows lie over these and come up in between.
    ASSERT_TRUE(testsupport::startOwnDisplay()) << "needs Xvfb";
    ASSERT_TRUE(fs::exists("brettspiel")) << "run from the build directory";
    std::mt19937 zufall(7);
    std::vector<Lauf> laeufe(3);
    for (std::size_t i = 0; i < laeufe.size(); ++i) {
        Lauf& l = laeufe[i];
        l.titel = "brettspiel-kill-" + std::to_string(i);
        l.zuBeobachten = 1 + static_cast<int>(zufall() % 2);
        l.verzoegerung = std::chrono::milliseconds(zufall() % 2500);
        setenv("XDG_STATE_HOME", l.state.path().c_str(), 1);
        ASSERT_TRUE(spielstand::speichere(stand(0)));
        l.programm.starte(l.state.path(), l.titel, 340 * static_cast<int>(i));
        ASSERT_FALSE(l.programm.fenster.empty()) << l.titel << " shows no window" << bericht(l);
        l.programm.klickeWeiterspielen();
    }
    unsetenv("XDG_STATE_HOME");

    // Play each one a few rolls, then roll once more and kill it at its own moment: while
    // the die tumbles, as the save is written or while the camera turns.
    const auto bis = Uhr::now() + 180s;  // generous: ./check runs many tests at once
    for (Lauf& l : laeufe) {
        while (l.beobachtet < l.zuBeobachten && rolleBisAenderung(l, bis)) ++l.beobachtet;
        ASSERT_EQ(l.beobachtet, l.zuBeobachten) << l.titel << " did not play" << bericht(l);
        l.programm.taste('1');
        std::this_thread::sleep_for(l.verzoegerung);
        l.programm.beende();
    }

    for (Lauf& l : laeufe) {
        const auto s = liesSave(l.state.path());
        ASSERT_TRUE(s.has_value()) << l.titel;
        const int schritt = schrittVon(*s);
        EXPECT_TRUE(schritt == l.letzterSchritt || schritt == (l.letzterSchritt + 1) % 6)
            << l.titel << ": saved " << schritt << " after " << l.letzterSchritt;
        l.letzterSchritt = schritt;
        l.programm.starte(l.state.path(), l.titel, l.programm.x);
        ASSERT_FALSE(l.programm.fenster.empty()) << l.titel << " shows no window" << bericht(l);
        l.programm.klickeWeiterspielen();
    }
    // Continued from the save, the next roll gives the state after it.
    for (Lauf& l : laeufe) {
        EXPECT_TRUE(rolleBisAenderung(l, Uhr::now() + 120s))
            << l.titel << " did not continue" << bericht(l);
        l.programm.beende();
        const std::string meldungen = meldungenVon(l);
        EXPECT_EQ(meldungen.find("Spielstand"), std::string::npos) << meldungen;
    }
}

}  // namespace
