// A network game on the loopback address: a host and two joining machines in one process,
// polled in turn without pause. Each iteration is one move: the machine whose turn it is
// sends its request, and the time runs until every machine has played the host's event.
// Reported side by side: that time's median and 99th percentile, and the host's processor
// time per event (its polling, checking, rolling and sending), against the 40 ms frame.
//
// Then the same with the real programs, as players have them: build/brettspiel three times,
// each on an X server of its own, the host's computer playing two colours and the two joining
// programs watching, for two minutes of fast play. Each program notes when every
// event of the host comes in (BRETTSPIEL_NETZZEITEN) and whether its scene was at rest; the
// time from the host's decision until the last joining program has it is reported at rest
// and in motion (the scene of that program), median and 99th percentile. Run from the build
// directory with xdotool and Xvfb at hand.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/einstellungen.h"
#include "app/shell.h"
#include "tests/support/netz_runde.h"
#include "tests/support/own_display.h"
#include "tests/support/temp_folder.h"

namespace {

using Uhr = std::chrono::steady_clock;

std::unique_ptr<testsupport::NetzRunde> neueRunde(std::uint32_t saat) {
    auto runde = std::make_unique<testsupport::NetzRunde>(saat);
    runde->trittBei();
    runde->trittBei();
    runde->fordere(1, {{"art", "nimm"}, {"farbe", logic::BLAU}});
    runde->fordere(2, {{"art", "nimm"}, {"farbe", logic::ORANGE}});
    runde->fordere(0, {{"art", "nimm"}, {"farbe", logic::SCHWARZ}});
    runde->fordere(0, {{"art", "start"}});
    return runde;
}

double anteil(std::vector<double> werte, double p) {
    if (werte.empty()) return 0.0;
    std::sort(werte.begin(), werte.end());
    return werte[static_cast<std::size_t>(p * static_cast<double>(werte.size() - 1))];
}

void BM_NetzAnfrageBisAlleMaschinen(benchmark::State& state) {
    std::uint32_t saat = 1;
    auto runde = neueRunde(saat);
    std::vector<double> dauern;
    double hostCpu = 0.0;
    std::uint64_t ereignisse = 0;
    for (auto _ : state) {
        int wer = 0;
        nlohmann::json anfrage;
        if (!runde->faelligeAnfrage(wer, anfrage)) {
            state.PauseTiming();
            runde = neueRunde(++saat);
            state.ResumeTiming();
            continue;
        }
        const std::uint64_t vorher = runde->host().tisch().ereignisNummer();
        const Uhr::time_point start = Uhr::now();
        runde->sende(wer, anfrage);
        while (runde->host().tisch().ereignisNummer() == vorher || !runde->alleGleich())
            runde->runde(&hostCpu);
        dauern.push_back(std::chrono::duration<double, std::micro>(Uhr::now() - start).count());
        ereignisse += runde->host().tisch().ereignisNummer() - vorher;
    }
    state.counters["median_us"] = anteil(dauern, 0.5);
    state.counters["p99_us"] = anteil(dauern, 0.99);
    state.counters["host_cpu_us_je_ereignis"] =
        ereignisse > 0 ? 1e6 * hostCpu / static_cast<double>(ereignisse) : 0.0;
    state.counters["anteil_am_takt_40ms"] = anteil(dauern, 0.99) / 40000.0;
}

BENCHMARK(BM_NetzAnfrageBisAlleMaschinen)->Iterations(2000)->Unit(benchmark::kMicrosecond);

constexpr int seite = 300;

// One program on an X server of its own, with a state folder of its own.
struct Programm {
    std::string name;
    testsupport::TempFolder ordner{"brettspiel-bench"};
    std::string anzeige = testsupport::startSeparateDisplay("320x320x24");
    pid_t pid = -1;

    // Fast play, kept in the settings as a player's f would keep it: more moves a minute.
    explicit Programm(std::string n) : name(std::move(n)) {
        setenv("XDG_CONFIG_HOME", ordner.path().c_str(), 1);
        einstellungen::Werte w;
        w.schnellSpiel = true;
        einstellungen::speichere(w);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~Programm() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::filesystem::path zeiten() const { return ordner.path() / "zeiten"; }
    std::filesystem::path log() const { return ordner.path() / "log"; }
    void starte(std::vector<std::string> optionen) {
        const std::string programm = std::filesystem::absolute("brettspiel");
        pid = fork();
        if (pid != 0) return;
        setenv("XDG_STATE_HOME", ordner.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", ordner.path().c_str(), 1);
        setenv("DISPLAY", anzeige.c_str(), 1);
        setenv("BRETTSPIEL_NETZZEITEN", zeiten().c_str(), 1);
        setenv("BRETTSPIEL_SAAT", "7", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::freopen(log().c_str(), "a", stdout);
        std::freopen(log().c_str(), "a", stderr);
        optionen.insert(optionen.begin(),
                        {name, "--ohne-ton", "--ohne-router", "-geometry",
                         std::to_string(seite) + "x" + std::to_string(seite) + "+0+0"});
        std::vector<char*> argv;
        for (std::string& a : optionen) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(programm.c_str(), argv.data());
        std::_Exit(127);
    }
    void xdotool(const std::string& befehl) const {
        const std::string z = "DISPLAY=" + anzeige + " xdotool " + befehl + " >/dev/null 2>&1";
        if (std::system(z.c_str()) != 0) return;
    }
    // A lid field, clicked with the button (1 left, 3 right), in the 600-pixel layout.
    void klicke(int feld, int knopf) const {
        const int* f = klickbareFlaechen[feld];
        const int x = seite / 2 + (f[0] + f[2]) * seite / 1200,
                  y = seite / 2 + (f[1] + f[3]) * seite / 1200;
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                std::to_string(knopf));
    }
    std::string text(const std::filesystem::path& datei) const {
        std::ifstream in(datei);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The events as they came in here: by the host's running number, the time and the scene.
    std::map<std::uint64_t, nlohmann::json> ankuenfte() const {
        std::map<std::uint64_t, nlohmann::json> a;
        std::ifstream in(zeiten());
        for (std::string zeile; std::getline(in, zeile);) {
            const nlohmann::json z = nlohmann::json::parse(zeile, nullptr, false);
            if (z.is_object()) a.emplace(z.value("nummer", std::uint64_t{0}), z);
        }
        return a;
    }
};

bool warte(const std::function<bool()>& erfuellt, std::chrono::seconds frist) {
    for (const auto bis = Uhr::now() + frist; Uhr::now() < bis;) {
        if (erfuellt()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return erfuellt();
}

void BM_NetzProgrammeInRuheUndBewegung(benchmark::State& state) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0 ||
        !std::filesystem::exists("brettspiel"))
        return state.SkipWithError("needs xdotool and the program in the working folder");
    for (auto _ : state) {
        Programm host("host"), a("gast1"), b("gast2");
        host.starte({"--eroeffnen=0"});
        if (!warte([&] { return host.text(host.log()).find('\n') != std::string::npos; },
                   std::chrono::seconds(60)))
            return state.SkipWithError("the host did not open");
        const std::string offen = host.text(host.log());
        const std::size_t p = offen.find("Port "), c = offen.find(", Code ");
        const std::string port = offen.substr(p + 5, c - p - 5),
                          code = offen.substr(c + 7, offen.find('\n') - c - 7);
        a.starte({"--beitreten=127.0.0.1:" + port, "--code=" + code});
        b.starte({"--beitreten=127.0.0.1:" + port, "--code=" + code});
        // The host's computer takes green and blue and starts, once the lid is there.
        const auto begonnen = [&] {
            return host.text(host.zeiten()).find("\"start\"") != std::string::npos;
        };
        for (int versuch = 0; versuch < 20 && !begonnen(); ++versuch) {
            host.xdotool("search --classname '^brettspiel$' key --window %1 m");
            std::this_thread::sleep_for(std::chrono::seconds(3));
            host.klicke(logic::GRUEN, 3);
            host.klicke(logic::BLAU, 3);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            host.klicke(4, 1);  // Start
            warte(begonnen, std::chrono::seconds(3));
        }
        if (!begonnen()) return state.SkipWithError("the game did not start");
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
        const auto beimHost = host.ankuenfte(), beiA = a.ankuenfte(), beiB = b.ankuenfte();
        std::vector<double> ruhe, bewegung;
        for (const auto& [nummer, h] : beimHost) {
            const auto ia = beiA.find(nummer), ib = beiB.find(nummer);
            if (ia == beiA.end() || ib == beiB.end()) continue;
            const nlohmann::json& letzter =
                ia->second["ns"] > ib->second["ns"] ? ia->second : ib->second;
            const double ms = (letzter["ns"].get<double>() - h["ns"].get<double>()) / 1e6;
            (letzter["ruht"].get<bool>() ? ruhe : bewegung).push_back(ms);
        }
        state.counters["ruhe_ereignisse"] = static_cast<double>(ruhe.size());
        state.counters["ruhe_median_ms"] = anteil(ruhe, 0.5);
        state.counters["ruhe_p99_ms"] = anteil(ruhe, 0.99);
        state.counters["bewegung_ereignisse"] = static_cast<double>(bewegung.size());
        state.counters["bewegung_median_ms"] = anteil(bewegung, 0.5);
        state.counters["bewegung_p99_ms"] = anteil(bewegung, 0.99);
    }
}

// The seconds of play after the start.
BENCHMARK(BM_NetzProgrammeInRuheUndBewegung)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
