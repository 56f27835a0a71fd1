// Whole programs in one network game on the loopback address: a host and two joining
// machines, each with a state folder and an X server of its own, the host's die seeded.
// Each program writes the events its scene has played into the protocol that
// BRETTSPIEL_NETZPROTOKOLL names; the test reads them and presses the space bar on the
// display of the machine whose colour is on turn, as its player would. Small windows and fast
// play keep the drawing cheap. Runs from the build directory, where the program and its
// pictures are.
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/einstellungen.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "net/gast.h"
#include "tests/support/browser_zeile.h"
#include "tests/support/own_display.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;

constexpr int seite = 200;  // the windows' size: nothing here looks at their pixels
constexpr const char* hostSaat = "111";  // a short game: some 210 requests

struct Punkt {
    int x, y;
};

// The middle of a lid field in the window: the 600-pixel layout, measured from the centre.
Punkt feldMitte(int feld) {
    const int* f = klickbareFlaechen[feld];
    const int mitte = seite / 2;
    return {mitte + (f[0] + f[2]) * seite / 1200, mitte + (f[1] + f[3]) * seite / 1200};
}

std::string liesText(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool warteBis(const std::function<bool()>& erfuellt, std::chrono::seconds frist) {
    for (const auto bis = Uhr::now() + frist; Uhr::now() < bis;) {
        if (erfuellt()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return erfuellt();
}

// One machine: build/brettspiel with its own state folder and X server, started again in
// the same ones after a kill.
struct Maschine {
    std::string name;
    testsupport::TempFolder ordner{"brettspiel-netz"};
    std::string anzeige = testsupport::startSeparateDisplay("240x240x24");
    pid_t pid = -1;
    std::vector<std::string> aufruf;  // the options of the last start
    // The network namespace the program runs in; none: this machine's own network.
    std::string namensraum;
    bool fragtRouter = false;  // only the router test's host asks its (namespace's) router
    std::vector<json> zeilen;  // the protocol so far
    std::size_t gelesen = 0;   // its bytes read
    Uhr::time_point letzteTaste{};

    explicit Maschine(std::string n) : name(std::move(n)) {
        // Fast play, kept in the settings as a player's f would keep it.
        setenv("XDG_CONFIG_HOME", ordner.path().c_str(), 1);
        einstellungen::Werte w;
        w.schnellSpiel = true;
        einstellungen::speichere(w);
        unsetenv("XDG_CONFIG_HOME");
    }
    Maschine(const Maschine&) = delete;
    Maschine& operator=(const Maschine&) = delete;
    ~Maschine() { toete(); }

    fs::path log() const { return ordner.path() / (name + ".log"); }
    std::string ausgabe() const { return liesText(log()); }

    void starte(const std::vector<std::string>& optionen, bool gesaet) {
        const fs::path programm = fs::absolute("brettspiel");
        aufruf = optionen;
        pid = fork();
        if (pid != 0) return;
        setenv("XDG_STATE_HOME", ordner.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", ordner.path().c_str(), 1);
        setenv("DISPLAY", anzeige.c_str(), 1);
        setenv("BRETTSPIEL_NETZPROTOKOLL", (ordner.path() / "protokoll").c_str(), 1);
        setenv("LP_NUM_THREADS", "0", 1);  // a small window draws no faster with helper threads
        setenv("BRETTSPIEL_TEST_SCHNELL", "30", 1);
        if (gesaet) setenv("BRETTSPIEL_SAAT", hostSaat, 1);
        std::freopen(log().c_str(), "a", stdout);
        std::freopen(log().c_str(), "a", stderr);
        std::vector<std::string> argumente = {
            name, "--ohne-ton", "-geometry",
            std::to_string(seite) + "x" + std::to_string(seite) + "+0+0"};
        if (!fragtRouter) argumente.push_back("--ohne-router");
        argumente.insert(argumente.end(), optionen.begin(), optionen.end());
        if (!namensraum.empty()) {
            argumente[0] = programm.string();
            argumente.insert(argumente.begin(), {"ip", "netns", "exec", namensraum});
        }
        std::vector<char*> argv;
        for (std::string& a : argumente) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(namensraum.empty() ? programm.c_str() : "/bin/ip", argv.data());
        std::_Exit(127);
    }
    void toete() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    bool xdotool(const std::string& befehl) const {
        return std::system(("DISPLAY=" + anzeige + " xdotool " + befehl + " >/dev/null 2>&1").c_str()) == 0;
    }
    bool laeuft() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    void taste(const char* t) const {
        xdotool(std::string("search --classname '^brettspiel$' key --window %1 ") + t);
    }
    void klicke(int feld) const {
        const Punkt p = feldMitte(feld);
        xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
    }
    // The protocol's new lines; a line still being written waits for the next call.
    const std::vector<json>& lies() {
        const std::string text = liesText(ordner.path() / "protokoll");
        for (std::size_t ende; (ende = text.find('\n', gelesen)) != std::string::npos; gelesen = ende + 1)
            zeilen.push_back(json::parse(text.substr(gelesen, ende - gelesen)));
        return zeilen;
    }
    // A copy: the next read may move the lines, and a reference into them would dangle.
    json letzte() {
        const std::vector<json>& z = lies();
        return z.empty() ? json{{"nummer", 0}} : z.back();
    }
    bool begonnen() { return letzte().contains("spiel"); }
    // Presses the key at most every quarter second: one that comes while the scene moves
    // waits for nothing and is dropped, so it is pressed again.
    void drueckeBald(const char* t) {
        if (Uhr::now() - letzteTaste < 250ms) return;
        letzteTaste = Uhr::now();
        taste(t);
    }
    // From the rules the program starts over to the lid, then the field: again until the
    // protocol shows what it did (a key or click during the flight is dropped). A click that
    // counted is seen within a few frames; the wait after it is long, since a second click
    // on a colour would give it back.
    bool amDeckel(int feld, const std::function<bool()>& getan) {
        for (int versuch = 0; versuch < 20; ++versuch) {
            taste("m");
            if (warteBis(getan, 1s)) return true;
            klicke(feld);
            if (warteBis(getan, 5s)) return true;
        }
        return false;
    }
};

std::string bericht(Maschine& m) {
    return m.name + " printed:\n" + m.ausgabe() + "\nlast protocol line: " + m.letzte().dump();
}

const char* const farbNamen[] = {"GRUEN", "BLAU"};

// The game of three machines: green at the first joining machine, blue at the second, the
// host watching; Start on the host once both have taken their colours.
struct Runde {
    Maschine host{"host"}, gruen{"gruen"}, blau{"blau"};
    std::string offen;  // the host's line
    // The port the joining machines are given for the host's, when they are to go another way.
    std::function<std::string(const std::string&)> ueber;

    ::testing::AssertionResult eroeffne() {
        host.starte({"--eroeffnen=0"}, true);
        if (!warteBis([&] { return host.ausgabe().find('\n') != std::string::npos; }, 60s))
            return ::testing::AssertionFailure() << bericht(host);
        offen = host.ausgabe().substr(0, host.ausgabe().find('\n'));
        const std::size_t p = offen.find("Port "), c = offen.find(", Code ");
        if (offen.rfind("Netzspiel offen: Port ", 0) != 0 || c == std::string::npos)
            return ::testing::AssertionFailure() << offen;
        const std::string hostPort = offen.substr(p + 5, c - p - 5), code = offen.substr(c + 7);
        const std::string port = ueber ? ueber(hostPort) : hostPort;
        Maschine* gaeste[] = {&gruen, &blau};
        for (int f = 0; f < 2; ++f) {
            gaeste[f]->starte({"--beitreten=127.0.0.1:" + port, "--code=" + code}, false);
            const auto sitzt = [&, f] {
                const json& z = host.letzte();
                return z.contains("maschine") && z["maschine"][f] == f + 1;
            };
            if (!gaeste[f]->amDeckel(f, sitzt))
                return ::testing::AssertionFailure() << farbNamen[f] << " not taken\n" << bericht(*gaeste[f]);
        }
        if (!host.amDeckel(4, [&] { return host.begonnen(); }))
            return ::testing::AssertionFailure() << "not started\n" << bericht(host);
        return ::testing::AssertionSuccess();
    }

    Maschine& halter(const std::string& farbe) { return farbe == "GRUEN" ? gruen : blau; }

    // The space bar of the machine whose colour is on turn, once every machine shows the
    // host's latest event; until the condition holds, false after the time limit.
    bool spieleBis(const std::function<bool()>& genug, std::chrono::seconds frist) {
        for (const auto bis = Uhr::now() + frist; Uhr::now() < bis;) {
            if (genug()) return true;
            const json& h = host.letzte();
            if (h.contains("spiel") && h["spiel"]["rangliste"].size() < 2 && alleBeimEreignis())
                halter(h["spiel"]["amZug"]).drueckeBald("space");
            std::this_thread::sleep_for(40ms);
        }
        return genug();
    }
    bool alleBeimEreignis() {
        const json& h = host.letzte();
        return gruen.letzte()["nummer"] == h["nummer"] && blau.letzte()["nummer"] == h["nummer"];
    }
    bool alleBeim(const json& zeile) {
        for (Maschine* m : {&host, &gruen, &blau})
            if (m->letzte() != zeile) return false;
        return true;
    }
    // Events with moves since the host's line index; the count of those each colour made.
    int zuegeSeit(std::size_t ab, const std::string& farbe) {
        int zuege = 0;
        const auto& z = host.lies();
        for (std::size_t i = std::max<std::size_t>(ab, 1); i < z.size(); ++i)
            if (z[i].contains("spiel") && z[i - 1].contains("spiel") && z[i - 1]["spiel"]["amZug"] == farbe &&
                z[i]["spiel"] != z[i - 1]["spiel"])
                ++zuege;
        return zuege;
    }
};

bool bereit() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0 && fs::exists("brettspiel");
}

TEST(NetzProgramme, AHostAndTwoJoiningProgramsPlayOneSeededGameToTheRanking) {
    if (!bereit()) GTEST_SKIP() << "needs xdotool and the program in the working folder";
    Runde r;
    ASSERT_TRUE(r.eroeffne());
    const auto fertig = [&] {
        const json& h = r.host.letzte();
        return h.contains("spiel") && h["spiel"]["rangliste"].size() == 2 && r.alleBeim(h);
    };
    ASSERT_TRUE(r.spieleBis(fertig, 600s)) << bericht(r.host) << "\n" << bericht(r.gruen) << "\n" << bericht(r.blau);
    // Every machine showed every event of the game, each with the same state after it.
    const auto spielZeilen = [](Maschine& m) {
        std::vector<json> z;
        for (const json& zeile : m.lies())
            if (zeile.contains("spiel")) z.push_back(zeile);
        return z;
    };
    const std::vector<json> beimHost = spielZeilen(r.host);
    EXPECT_GT(beimHost.size(), 40u);
    EXPECT_EQ(spielZeilen(r.gruen), beimHost);
    EXPECT_EQ(spielZeilen(r.blau), beimHost);
    // A game that is over leaves no save on any machine.
    for (Maschine* m : {&r.host, &r.gruen, &r.blau})
        EXPECT_TRUE(warteBis([&] { return !fs::exists(m->ordner.path() / "brettspiel" / "spielstand.json"); }, 10s))
            << m->name;
}

bool zeigtInEcke(Maschine& m, const std::string& text);
bool hatSpielstand(Maschine& m) {
    return fs::exists(m.ordner.path() / "brettspiel" / "spielstand.json");
}

// A fourth program comes to watch in the middle of the three machines' game: every machine's
// corner counts it, it keeps no save, and it shows every event from there to the same ranking.
TEST(NetzProgramme, AWatcherThatComesInTheMiddleOfTheGameEndsWithTheSameRanking) {
    if (!bereit()) GTEST_SKIP() << "needs xdotool and the program in the working folder";
    Runde r;
    ASSERT_TRUE(r.eroeffne());
    const auto spielZeilen = [](Maschine& m) {
        std::vector<json> z;
        for (const json& zeile : m.lies())
            if (zeile.contains("spiel")) z.push_back(zeile);
        return z;
    };
    ASSERT_TRUE(r.spieleBis([&] { return spielZeilen(r.host).size() >= 30; }, 300s)) << bericht(r.host);
    const std::size_t p = r.offen.find("Port "), c = r.offen.find(", Code ");
    Maschine zuschauer{"zuschauer"};
    zuschauer.starte({"--zuschauen=127.0.0.1:" + r.offen.substr(p + 5, c - p - 5),
                      "--code=" + r.offen.substr(c + 7)},
                     false);
    const auto alleZaehlen = [&] {
        for (Maschine* m : {&r.host, &r.gruen, &r.blau, &zuschauer})
            if (!zeigtInEcke(*m, "1 schaut zu")) return false;
        return true;
    };
    ASSERT_TRUE(r.spieleBis([&] { return alleZaehlen() && zuschauer.begonnen(); }, 120s))
        << bericht(zuschauer) << "\n" << bericht(r.host);
    EXPECT_FALSE(hatSpielstand(zuschauer));
    EXPECT_TRUE(hatSpielstand(r.gruen));
    const auto fertig = [&] {
        const json& h = r.host.letzte();
        return h.contains("spiel") && h["spiel"]["rangliste"].size() == 2 && r.alleBeim(h) &&
               zuschauer.letzte()["spiel"] == h["spiel"];
    };
    ASSERT_TRUE(r.spieleBis(fertig, 600s)) << bericht(zuschauer) << "\n" << bericht(r.host);
    // From its first whole state on, the watcher showed each of the host's events after it,
    // with the host's game after each.
    std::map<std::uint64_t, json> hostSpiel;
    for (const json& z : spielZeilen(r.host)) hostSpiel[z["nummer"]] = z["spiel"];
    std::set<std::uint64_t> gezeigt;
    for (const json& z : spielZeilen(zuschauer)) {
        gezeigt.insert(z["nummer"].get<std::uint64_t>());
        ASSERT_EQ(hostSpiel.count(z["nummer"]), 1u) << z.dump();
        EXPECT_EQ(z["spiel"], hostSpiel[z["nummer"]]) << z["nummer"];
    }
    ASSERT_FALSE(gezeigt.empty());
    EXPECT_GT(*gezeigt.begin(), 20u);  // it came in the middle
    std::set<std::uint64_t> hostDanach;
    for (const auto& [nummer, spiel] : hostSpiel)
        if (nummer > *gezeigt.begin()) hostDanach.insert(nummer);
    gezeigt.erase(gezeigt.begin());
    EXPECT_EQ(gezeigt, hostDanach);
    EXPECT_FALSE(hatSpielstand(zuschauer));
}

std::optional<spielstand::Stand> saveVon(Maschine& m) {
    try {
        return spielstand::ausJson(liesText(m.ordner.path() / "brettspiel" / "spielstand.json"));
    } catch (const gameException&) {
        return std::nullopt;
    }
}

// Both colours have played three times since the host's line index, and every machine shows the same.
::testing::AssertionResult gehtWeiter(Runde& r, std::size_t ab) {
    const auto weiter = [&] {
        const json& h = r.host.letzte();
        return r.zuegeSeit(ab, "GRUEN") >= 3 && r.zuegeSeit(ab, "BLAU") >= 3 && r.alleBeim(h);
    };
    if (r.spieleBis(weiter, 120s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bericht(r.host) << "\n" << bericht(r.gruen) << "\n" << bericht(r.blau);
}

TEST(NetzProgramme, KilledProgramsComeBackThroughWeiterspielenOrTheirOwnCommandLine) {
    if (!bereit()) GTEST_SKIP() << "needs xdotool and the program in the working folder";
    Runde r;
    ASSERT_TRUE(r.eroeffne());
    ASSERT_TRUE(gehtWeiter(r, 0));

    // Green's program is killed mid-game and started again with its same command line: the
    // save holds its seat for that game, so it takes green again without a key pressed.
    r.gruen.toete();
    const std::size_t gruenVorher = r.gruen.lies().size();
    r.gruen.starte(r.gruen.aufruf, false);
    ASSERT_TRUE(warteBis([&] { return r.gruen.lies().size() > gruenVorher && r.gruen.begonnen(); }, 60s))
        << bericht(r.gruen);
    EXPECT_EQ(r.gruen.ausgabe().find("abgelehnt"), std::string::npos) << bericht(r.gruen);
    ASSERT_TRUE(gehtWeiter(r, r.host.lies().size()));

    // Blue's program is killed mid-game; started again, its lid offers the game, and
    // "Weiterspielen" greets the host with the seat token of its save.
    const auto blauSave = saveVon(r.blau);
    ASSERT_TRUE(blauSave.has_value() && blauSave->netz.has_value());
    EXPECT_FALSE(blauSave->netz->gastgeber);
    EXPECT_FALSE(blauSave->netz->platz.empty());
    r.blau.toete();
    const std::size_t blauVorher = r.blau.lies().size();
    r.blau.starte({}, false);
    ASSERT_TRUE(r.blau.amDeckel(weiterspielenFlaeche, [&] { return r.blau.lies().size() > blauVorher && r.blau.begonnen(); }))
        << bericht(r.blau);
    ASSERT_TRUE(gehtWeiter(r, r.host.lies().size()));

    // The host is killed while the machines ask for the choice of a roll it sent out; started
    // again, "Weiterspielen" opens the same port with the same code and shows the same roll
    // waiting for its choice, with no key pressed since, and both joining programs, trying
    // all the while, come back and take its game.
    ASSERT_TRUE(r.spieleBis([&] { return r.host.letzte().value("augen", 0) > 0 && r.alleBeimEreignis(); }, 120s))
        << bericht(r.host);
    const json offen = r.host.letzte();
    const auto hostSave = saveVon(r.host);
    ASSERT_TRUE(hostSave.has_value() && hostSave->netz.has_value());
    EXPECT_TRUE(hostSave->netz->gastgeber);
    EXPECT_EQ(hostSave->netz->augen, offen["augen"]);
    r.host.toete();
    const std::size_t hostVorher = r.host.lies().size();
    r.host.starte({}, true);
    // Its lines on opening: the host's, then the browser's where the web edition is found.
    const std::size_t p = r.offen.find("Port "), c = r.offen.find(", Code ");
    const std::string einmal =
        r.offen + "\n" + testsupport::browserZeile(r.offen.substr(p + 5, c - p - 5), r.offen.substr(c + 7));
    const auto wiederOffen = [&] { return r.host.ausgabe().size() >= 2 * einmal.size(); };
    ASSERT_TRUE(r.host.amDeckel(weiterspielenFlaeche, wiederOffen)) << bericht(r.host);
    const std::string ausgabe = r.host.ausgabe();
    EXPECT_EQ(ausgabe.substr(0, 2 * einmal.size()), einmal + einmal);
    ASSERT_TRUE(warteBis(
        [&] { return r.host.lies().size() > hostVorher && r.host.letzte().value("augen", 0) > 0; },
        60s))
        << bericht(r.host);
    EXPECT_EQ(r.host.letzte()["augen"], offen["augen"]);
    EXPECT_EQ(r.host.letzte()["spiel"], offen["spiel"]);
    ASSERT_TRUE(gehtWeiter(r, hostVorher));
    for (Maschine* m : {&r.host, &r.gruen, &r.blau})
        EXPECT_EQ(m->ausgabe().find("Spielstand"), std::string::npos) << bericht(*m);
}

// A port another program holds: --eroeffnen on it says why and leaves the window on the lid,
// whose "Freien Port nehmen" opens the game and prints its line, as every opening does.
TEST(NetzProgramme, ABusyPortLeavesTheWindowOnTheLidWhoseFreePortOpensTheGameAndEscClosesItsPanel) {
    if (!bereit()) GTEST_SKIP() << "needs xdotool and the program in the working folder";
    struct Lauscher {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        ~Lauscher() { close(fd); }
    } lauscher;
    const int belegt = lauscher.fd;  // listens on every address, as the program would
    sockaddr_in a{};
    a.sin_family = AF_INET;
    socklen_t laenge = sizeof a;
    ASSERT_EQ(bind(belegt, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(belegt, 1), 0);
    ASSERT_EQ(getsockname(belegt, reinterpret_cast<sockaddr*>(&a), &laenge), 0);
    const std::string port = std::to_string(ntohs(a.sin_port));

    Maschine host{"host"};
    host.starte({"--eroeffnen=" + port}, true);
    const std::string grund = "Port " + port + " laesst sich nicht oeffnen";
    ASSERT_TRUE(warteBis([&] { return host.ausgabe().find(grund) != std::string::npos; }, 60s)) << bericht(host);
    ASSERT_TRUE(warteBis([&] { return host.xdotool("search --classname '^brettspiel$'"); }, 30s)) << bericht(host);
    EXPECT_TRUE(host.laeuft()) << bericht(host);

    const auto offen = [&] { return host.ausgabe().find("Netzspiel offen: Port ") != std::string::npos; };
    ASSERT_TRUE(host.amDeckel(freierPortFlaeche, offen)) << bericht(host);
    const std::string ausgabe = host.ausgabe();
    const std::size_t p = ausgabe.find("Netzspiel offen: Port ") + 22, c = ausgabe.find(", Code ", p);
    ASSERT_NE(c, std::string::npos) << ausgabe;
    const std::string neuerPort = ausgabe.substr(p, c - p);
    EXPECT_NE(neuerPort, port);
    // The game is open there: a machine with its code is welcomed.
    net::Gast gast("127.0.0.1", static_cast<unsigned short>(std::stoi(neuerPort)),
                   ausgabe.substr(c + 7, ausgabe.find('\n', c) - c - 7));
    ASSERT_TRUE(warteBis([&] {
        gast.takt();
        return gast.maschine() == 1;
    }, 30s)) << bericht(host);

    // Esc on the host's open panel closes the panel, not the game; on the lid without it, quits.
    host.taste("Escape");
    EXPECT_FALSE(warteBis([&] {
        gast.takt();
        return !host.laeuft() || gast.zustand() != net::GastZustand::verbunden;
    }, 3s)) << bericht(host);
    host.taste("Escape");
    EXPECT_TRUE(warteBis([&] { return !host.laeuft(); }, 30s)) << bericht(host);
}

// A relay on the loopback address between the joining programs and the host that keeps
// every byte it passes on, either way. Its own thread, since the test waits in its own.
class Relais {
public:
    explicit Relais(unsigned short ziel) : zielPort(ziel) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t laenge = sizeof a;
        if (bind(annahme, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(annahme, 8) != 0 ||
            getsockname(annahme, reinterpret_cast<sockaddr*>(&a), &laenge) != 0)
            return;
        eigenerPort = ntohs(a.sin_port);
        faden = std::thread([this] { laufe(); });
    }
    ~Relais() {
        halt = true;
        if (faden.joinable()) faden.join();
        for (int fd : offen) close(fd);
        close(annahme);
    }
    unsigned short port() const { return eigenerPort; }
    std::string mitschnitt() const {
        std::lock_guard<std::mutex> sperre(zugriff);
        return bytes;
    }

private:
    // Pairs of sockets, the joining side first; a closed side closes its pair.
    void laufe() {
        while (!halt) {
            std::vector<pollfd> warten = {{annahme, POLLIN, 0}};
            for (int fd : offen) warten.push_back({fd, POLLIN, 0});
            if (poll(warten.data(), warten.size(), 50) <= 0) continue;
            if (warten[0].revents & POLLIN) nimmAn();
            for (std::size_t i = 1; i < warten.size(); ++i) {
                if (warten[i].revents == 0) continue;
                if (!reiche(warten[i].fd)) {
                    schliessePaar(warten[i].fd);
                    break;  // the list has changed
                }
            }
        }
    }
    void nimmAn() {
        const int gast = accept(annahme, nullptr, nullptr);
        if (gast < 0) return;
        const int host = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(zielPort);
        if (connect(host, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(gast);
            close(host);
            return;
        }
        offen.push_back(gast);
        offen.push_back(host);
    }
    // What has come on fd, to its partner; false when fd has closed.
    bool reiche(int fd) {
        char puffer[65536];
        const ssize_t n = read(fd, puffer, sizeof puffer);
        if (n <= 0) return false;
        std::size_t i = 0;
        while (offen[i] != fd) ++i;
        const int partner = offen[i ^ 1];
        for (ssize_t geschrieben = 0; geschrieben < n;) {
            const ssize_t w = write(partner, puffer + geschrieben, n - geschrieben);
            if (w <= 0) return false;
            geschrieben += w;
        }
        std::lock_guard<std::mutex> sperre(zugriff);
        bytes.append(puffer, n);
        return true;
    }
    // Closes fd's pair; the others go on.
    void schliessePaar(int fd) {
        std::size_t i = 0;
        while (offen[i] != fd) ++i;
        i &= ~std::size_t{1};
        close(offen[i]);
        close(offen[i + 1]);
        offen.erase(offen.begin() + static_cast<std::ptrdiff_t>(i),
                    offen.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }

    int annahme = socket(AF_INET, SOCK_STREAM, 0);
    unsigned short zielPort;
    unsigned short eigenerPort = 0;
    std::vector<int> offen;
    std::atomic<bool> halt{false};
    std::thread faden;
    mutable std::mutex zugriff;
    std::string bytes;
};

TEST(NetzProgramme, TheBytesBetweenRealProgramsHoldNeitherTheCodeNorATokenNorAnyJson) {
    if (!bereit()) GTEST_SKIP() << "needs xdotool and the program in the working folder";
    std::unique_ptr<Relais> relais;
    Runde r;
    r.ueber = [&](const std::string& port) {
        relais = std::make_unique<Relais>(static_cast<unsigned short>(std::stoi(port)));
        return std::to_string(relais->port());
    };
    ASSERT_TRUE(r.eroeffne());
    ASSERT_NE(relais->port(), 0);
    ASSERT_TRUE(gehtWeiter(r, 0));
    // Green comes back through the relay with its seat token.
    r.gruen.toete();
    const std::size_t gruenVorher = r.gruen.lies().size();
    r.gruen.starte(r.gruen.aufruf, false);
    ASSERT_TRUE(
        warteBis([&] { return r.gruen.lies().size() > gruenVorher && r.gruen.begonnen(); }, 60s))
        << bericht(r.gruen);
    ASSERT_TRUE(gehtWeiter(r, r.host.lies().size()));

    const auto hostSave = saveVon(r.host);
    ASSERT_TRUE(hostSave.has_value() && hostSave->netz.has_value());
    const std::string mitschnitt = relais->mitschnitt();
    EXPECT_GT(mitschnitt.size(), 4000u);  // the greetings, states and moves so far went this way
    std::vector<std::string> geheim = {hostSave->netz->code,
                                       r.offen.substr(r.offen.find(", Code ") + 7), "{\"art\""};
    ASSERT_EQ(hostSave->netz->plaetze.size(), 2u);
    for (const std::string& platz : hostSave->netz->plaetze) geheim.push_back(platz);
    for (const std::string& g : geheim) {
        ASSERT_GE(g.size(), 6u);
        EXPECT_EQ(mitschnitt.find(g), std::string::npos) << g;
    }
}

// A home network in network namespaces of this test's own, named for this run and removed
// with it: the host behind a router that masquerades the home network and runs miniupnpd,
// and a machine outside. The outside network's addresses look public to miniupnpd; they
// exist only inside these namespaces, so nothing leaves the machine.
constexpr const char* routerAussen = "11.22.33.1";
constexpr const char* hostIpv6 = "2001:db8:77::2";

bool gelingt(const std::string& befehl) {
    return std::system((befehl + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ausgabeVon(const std::string& befehl) {
    std::string text;
    if (FILE* f = popen((befehl + " 2>&1").c_str(), "r")) {
        char puffer[4096];
        for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, f)) > 0;)
            text.append(puffer, n);
        pclose(f);
    }
    return text;
}

struct Heimnetz {
    inline static int laeufe = 0;
    const std::string name = "bsrouter" + std::to_string(getpid()) + "n" + std::to_string(++laeufe);
    const std::string heim = name + "h", router = name + "r", aussen = name + "a";
    testsupport::TempFolder ordner{"brettspiel-router"};
    pid_t miniupnpd = -1;
    std::string fehler;  // why the network could not be made

    // A router that answers NAT-PMP, UPnP IGD, both or neither (then it runs no miniupnpd); the
    // host with a global IPv6 address (hostIpv6) or without one.
    Heimnetz(bool natpmp, bool upnp, bool ipv6) {
        raeumeVerwaisteAuf();
        const std::string in = "ip netns exec " + router + " ";
        std::vector<std::string> befehle = {
            "ip netns add " + heim,
            "ip netns add " + router,
            "ip netns add " + aussen,
            "ip -n " + heim + " link set lo up",
            "ip -n " + router + " link set lo up",
            "ip -n " + aussen + " link set lo up",
            "ip link add hv netns " + heim + " type veth peer name rl netns " + router,
            "ip link add av netns " + aussen + " type veth peer name rw netns " + router,
            "ip -n " + heim + " addr add 192.168.77.2/24 dev hv",
            "ip -n " + heim + " link set hv up",
            "ip -n " + heim + " route add default via 192.168.77.1",
            "ip -n " + router + " addr add 192.168.77.1/24 dev rl",
            "ip -n " + router + " link set rl up",
            "ip -n " + router + " addr add " + routerAussen + "/24 dev rw",
            "ip -n " + router + " link set rw up",
            "ip -n " + aussen + " addr add 11.22.33.2/24 dev av",
            "ip -n " + aussen + " link set av up",
            in + "sysctl -qw net.ipv4.ip_forward=1",
            in + "nft -f " + (ordner.path() / "regeln.nft").string(),
        };
        // The chains miniupnpd fills, and the masquerade of the home network.
        std::ofstream(ordner.path() / "regeln.nft") << R"(table inet miniupnpd {
  chain forward { type filter hook forward priority 0; policy accept; jump forward_miniupnpd; }
  chain forward_miniupnpd { }
  chain prerouting { type nat hook prerouting priority -100; policy accept; jump prerouting_miniupnpd; }
  chain postrouting { type nat hook postrouting priority 100; policy accept; jump postrouting_miniupnpd;
                      oifname "rw" masquerade; }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
}
)";
        // Without duplicate address detection, the address is usable at once.
        if (ipv6) befehle.push_back("ip -n " + heim + " addr add " + hostIpv6 + "/64 dev hv nodad");
        for (const std::string& b : befehle) {
            if (gelingt(b)) continue;
            fehler = b + ": " + ausgabeVon(b);
            return;
        }
        if (natpmp || upnp) starteMiniupnpd(natpmp, upnp);
    }
    ~Heimnetz() {
        if (miniupnpd > 0) {
            kill(miniupnpd, SIGTERM);
            waitpid(miniupnpd, nullptr, 0);
        }
        for (const std::string& n : {heim, router, aussen}) gelingt("ip netns del " + n);
    }
    Heimnetz(const Heimnetz&) = delete;
    Heimnetz& operator=(const Heimnetz&) = delete;

    fs::path log() const { return ordner.path() / "miniupnpd.log"; }

    // The namespaces of an earlier run that was killed before it could remove them.
    static void raeumeVerwaisteAuf() {
        std::istringstream liste(ausgabeVon("ip netns list"));
        const std::regex verwaist("^bsrouter([0-9]+)n[0-9]+[hra]\\b.*");
        std::smatch m;
        for (std::string zeile; std::getline(liste, zeile);) {
            if (!std::regex_match(zeile, m, verwaist)) continue;
            const pid_t lauf = static_cast<pid_t>(std::stol(m[1]));
            if (lauf != getpid() && kill(lauf, 0) != 0 && errno == ESRCH)
                gelingt("ip netns del " + zeile.substr(0, zeile.find(' ')));
        }
    }

    void starteMiniupnpd(bool natpmp, bool upnp) {
        const fs::path konfiguration = ordner.path() / "miniupnpd.conf";
        std::ofstream(konfiguration)
            << "ext_ifname=rw\n"
            << "listening_ip=rl\nhttp_port=0\nsecure_mode=yes\nsystem_uptime=yes\n"
            << "enable_natpmp=" << (natpmp ? "yes" : "no") << "\n"
            << "enable_upnp=" << (upnp ? "yes" : "no") << "\n"
            << "uuid=3b5ad1a4-7c1e-4f8e-9d55-0c9b7e0a1f11\n"
            << "upnp_table_name=miniupnpd\nupnp_nat_table_name=miniupnpd\n"
            << "upnp_forward_chain=forward_miniupnpd\n"
            << "upnp_nat_chain=prerouting_miniupnpd\n"
            << "upnp_nat_postrouting_chain=postrouting_miniupnpd\n"
            << "allow 1024-65535 192.168.77.0/24 1024-65535\n"
            << "deny 0-65535 0.0.0.0/0 0-65535\n";
        const std::string pidDatei = (ordner.path() / "miniupnpd.pid").string();
        miniupnpd = fork();
        if (miniupnpd == 0) {
            std::freopen(log().c_str(), "a", stdout);
            std::freopen(log().c_str(), "a", stderr);
            execl("/bin/ip", "ip", "netns", "exec", router.c_str(), "miniupnpd", "-d", "-f",
                  konfiguration.c_str(), "-P", pidDatei.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        const std::string bereit = natpmp ? "Listening for NAT-PMP" : "HTTP listening";
        if (!warteBis([&] { return liesText(log()).find(bereit) != std::string::npos; }, 20s))
            fehler = "miniupnpd did not start:\n" + liesText(log());
    }

    // The router forwards the TCP port from outside to the host.
    bool leitetWeiter(const std::string& port) const {
        const std::string regeln = ausgabeVon(
            "ip netns exec " + router + " nft list chain inet miniupnpd prerouting_miniupnpd");
        return regeln.find("dport " + port + " dnat") != std::string::npos;
    }
};

bool routerBereit() {
    return bereit() && gelingt("command -v nft") && gelingt("command -v miniupnpd") &&
           gelingt("command -v ip");
}

// The output's whole lines, the one still being written left out.
std::vector<std::string> ganzeZeilen(const std::string& a) {
    std::vector<std::string> z;
    for (std::size_t von = 0, bis; (bis = a.find('\n', von)) != std::string::npos; von = bis + 1)
        z.push_back(a.substr(von, bis - von));
    return z;
}

// The router's line after "Netzspiel offen" and the browser's (printed where the web edition
// is found), once printed; empty until then.
std::string routerZeile(Maschine& m) {
    const std::vector<std::string> z = ganzeZeilen(m.ausgabe());
    const std::size_t i = net::Seite::findeOrdner().empty() ? 1 : 2;
    return z.size() > i ? z[i] : "";
}

// ip netns needs the root to be a mount point; in a chroot it is none, and a namespace made
// there would leave its mount behind.
bool namensraeumeMoeglich() {
    return geteuid() == 0 && std::system("mountpoint -q / 2>/dev/null") == 0;
}

// A friend outside joins the host behind its router by the router's outside address and
// plays a move; when the host ends the game (Esc, or "Netzspiel beenden"), the router
// forwards the port no more. A router that answers neither way leaves the game in the
// home network, and says so.
TEST(NetzProgramme, TheHostAsksItsRouterToForwardThePortAndAFriendOutsideJoinsThroughIt) {
    if (!namensraeumeMoeglich())
        GTEST_SKIP() << "makes network namespaces: needs root, outside a chroot";
    if (!routerBereit())
        GTEST_SKIP() << "needs xdotool, ip, nft, miniupnpd and the program in the working folder";
    const struct {
        const char* router;
        bool natpmp, upnp;
        bool ipv6;          // the host has a global IPv6 address
        const char* zeile;  // the host's second line, its port as PORT
        bool freundSpielt;  // the friend outside joins and plays a move
        bool mitEsc;        // the host ends with Esc, else with "Netzspiel beenden"
        const char* lease;  // what miniupnpd logs of the request: for an hour
    } faelle[] = {
        {"NAT-PMP and UPnP", true, true, false, "Im Internet erreichbar: 11.22.33.1:PORT", true,
         true, "PORT->192.168.77.2:PORT tcp lifetime=3600s"},
        {"UPnP only", false, true, true,
         "Im Internet erreichbar: 11.22.33.1:PORT, [2001:db8:77::2]:PORT", false, false,
         "ext port PORT to 192.168.77.2:PORT protocol TCP for: brettspiel leaseduration=3600"},
        {"neither", false, false, false,
         "Der Router oeffnet keinen Port: nur im eigenen Netz erreichbar", false, true, ""},
        {"neither, IPv6", false, false, true, "Im Internet erreichbar: [2001:db8:77::2]:PORT",
         false, true, ""},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.router);
        Heimnetz netz(fall.natpmp, fall.upnp, fall.ipv6);
        // The namespaces' plumbing (ip netns, links, addresses) needs a system that has them;
        // in a chroot, for one, "ip -n" cannot mount. What fails past it is the test's.
        if (!netz.fehler.empty() && netz.fehler.rfind("ip ", 0) == 0)
            GTEST_SKIP() << "no network namespaces here: " << netz.fehler;
        ASSERT_EQ(netz.fehler, "");
        Maschine host{"host"};
        host.namensraum = netz.heim;
        host.fragtRouter = true;
        host.starte({"--eroeffnen=0"}, true);
        ASSERT_TRUE(warteBis([&] { return !routerZeile(host).empty(); }, 60s)) << bericht(host);
        const std::vector<std::string> zeilen = ganzeZeilen(host.ausgabe());
        const std::string& offen = zeilen[0];
        const std::size_t p = offen.find("Port ") + 5, c = offen.find(", Code ");
        ASSERT_NE(c, std::string::npos) << offen;
        const std::string port = offen.substr(p, c - p), code = offen.substr(c + 7);
        // The browser's line names the host's address in its own network, the namespace's.
        if (!net::Seite::findeOrdner().empty()) {
            EXPECT_TRUE(std::regex_match(zeilen[1], std::regex("Im Browser: http://[0-9.]+:" + port + "/#" + code)))
                << zeilen[1];
        }
        EXPECT_EQ(routerZeile(host), std::regex_replace(fall.zeile, std::regex("PORT"), port));
        EXPECT_EQ(netz.leitetWeiter(port), fall.natpmp || fall.upnp) << liesText(netz.log());
        if (*fall.lease != '\0') {
            const std::string lease = std::regex_replace(fall.lease, std::regex("PORT"), port);
            EXPECT_NE(liesText(netz.log()).find(lease), std::string::npos) << lease;
        }
        // The IPv6 address named reaches the game.
        if (fall.ipv6) {
            EXPECT_TRUE(gelingt("ip netns exec " + netz.heim +
                                " timeout 5 bash -c 'exec 3<>/dev/tcp/" + hostIpv6 + "/" + port +
                                "'"));
        }

        if (fall.freundSpielt) {
            Maschine freund{"gruen"};
            freund.namensraum = netz.aussen;
            freund.starte(
                {"--beitreten=" + std::string(routerAussen) + ":" + port, "--code=" + code}, false);
            const auto gruenSitzt = [&] {
                const json& z = host.letzte();
                return z.contains("maschine") && z["maschine"][0] == 1;
            };
            ASSERT_TRUE(freund.amDeckel(0, gruenSitzt)) << bericht(freund) << "\n" << bericht(host);
            const auto blauSitzt = [&] {
                const json z = host.letzte();
                return z.contains("maschine") && z["maschine"][1] == 0;
            };
            ASSERT_TRUE(host.amDeckel(1, blauSitzt)) << bericht(host);
            ASSERT_TRUE(host.amDeckel(4, [&] { return host.begonnen(); })) << bericht(host);
            // Green's turn at the friend's space bar, blue's at the host's, until green's
            // action has changed the game and the friend shows the host's state.
            const auto gruenGezogen = [&] {
                const auto& z = host.lies();
                for (std::size_t i = 1; i < z.size(); ++i)
                    if (z[i - 1].contains("spiel") && z[i - 1]["spiel"]["amZug"] == "GRUEN" &&
                        z[i].contains("spiel") && z[i]["spiel"] != z[i - 1]["spiel"])
                        return freund.letzte() == host.letzte();
                return false;
            };
            const bool gezogen = warteBis(
                [&] {
                    if (gruenGezogen()) return true;
                    const json h = host.letzte();
                    if (h.contains("spiel") && freund.letzte()["nummer"] == h["nummer"])
                        (h["spiel"]["amZug"] == "GRUEN" ? freund : host).drueckeBald("space");
                    return false;
                },
                120s);
            ASSERT_TRUE(gezogen) << bericht(host) << "\n" << bericht(freund);
            host.taste("Escape");
        } else if (fall.mitEsc) {
            ASSERT_TRUE(
                warteBis([&] { return host.xdotool("search --classname '^brettspiel$'"); }, 30s));
            host.taste("Escape");
        } else {
            ASSERT_TRUE(host.amDeckel(verlassenFlaeche, [&] { return !netz.leitetWeiter(port); }))
                << bericht(host);
        }
        if (fall.mitEsc) {
            EXPECT_TRUE(warteBis([&] { return !host.laeuft(); }, 30s)) << bericht(host);
            host.pid = -1;
        }
        EXPECT_TRUE(warteBis([&] { return !netz.leitetWeiter(port); }, 10s))
            << liesText(netz.log());
    }
}

// Two network namespaces of the test's own, joined by a veth pair: the host's at 10.201.0.1,
// the joining machine's at 10.201.0.2. Both go, with the pair, when the test ends. schneide
// drops everything on the pair both ways (nftables in each namespace), verbinde mends it.
struct Namensraeume {
    std::string host = "bsh" + std::to_string(getpid()), gast = "bsg" + std::to_string(getpid());
    bool gemacht = false;

    static bool befehl(const std::string& b) {
        return std::system((b + " >/dev/null 2>&1").c_str()) == 0;
    }
    Namensraeume() {
        gemacht = geteuid() == 0 && befehl("ip netns add " + host) &&
                  befehl("ip netns add " + gast) &&
                  befehl("ip link add " + host + " type veth peer name " + gast) &&
                  befehl("ip link set " + host + " netns " + host) &&
                  befehl("ip link set " + gast + " netns " + gast);
        for (const auto& [ns, adresse] :
             {std::pair{host, "10.201.0.1/30"}, std::pair{gast, "10.201.0.2/30"}})
            gemacht = gemacht && befehl("ip -n " + ns + " addr add " + adresse + " dev " + ns) &&
                      befehl("ip -n " + ns + " link set " + ns + " up") &&
                      befehl("ip -n " + ns + " link set lo up");
    }
    ~Namensraeume() {
        befehl("ip netns del " + host);
        befehl("ip netns del " + gast);
    }
    bool schneide() const {
        for (const std::string& ns : {host, gast}) {
            const std::string regeln =
                "add table inet schnitt; "
                "add chain inet schnitt ein { type filter hook input priority 0; }; "
                "add rule inet schnitt ein iifname " +
                ns +
                " drop; "
                "add chain inet schnitt aus { type filter hook output priority 0; }; "
                "add rule inet schnitt aus oifname " +
                ns + " drop";
            if (!befehl("ip netns exec " + ns + " nft '" + regeln + "'")) return false;
        }
        return true;
    }
    bool verbinde() const {
        return befehl("ip netns exec " + host + " nft delete table inet schnitt") &&
               befehl("ip netns exec " + gast + " nft delete table inet schnitt");
    }
};

bool zeigtInEcke(Maschine& m, const std::string& text) {
    const json z = m.letzte();
    if (!z.contains("ecke")) return false;
    for (const json& zeile : z["ecke"])
        if (zeile == text) return true;
    return false;
}

// The host in one namespace holds blue, the joining program in the other green. The link
// between them falls silent (dropped both ways) in the middle of the game: after the
// heartbeat's silence both screens say so, and once the link is back the joining program
// comes back to green by itself and the game goes on.
TEST(NetzProgramme, AfterAPartitionBothSidesSaySoAndTheGameGoesOnOnceTheLinkIsBack) {
    if (!bereit()) GTEST_SKIP() << "needs xdotool and the program in the working folder";
    if (!namensraeumeMoeglich())
        GTEST_SKIP() << "needs root outside a chroot to make network namespaces (ip netns) and "
                        "nftables rules";
    const Namensraeume netz;
    if (!netz.gemacht)
        GTEST_SKIP() << "network namespaces with a veth pair could not be made (ip netns, ip link)";
    Maschine host{"host"}, gruen{"gruen"};
    host.namensraum = netz.host;
    gruen.namensraum = netz.gast;
    host.starte({"--eroeffnen=0"}, true);
    ASSERT_TRUE(warteBis([&] { return host.ausgabe().find('\n') != std::string::npos; }, 60s))
        << bericht(host);
    const std::string offen = host.ausgabe().substr(0, host.ausgabe().find('\n'));
    const std::size_t p = offen.find("Port "), c = offen.find(", Code ");
    ASSERT_NE(c, std::string::npos) << offen;
    gruen.starte({"--beitreten=10.201.0.1:" + offen.substr(p + 5, c - p - 5),
                  "--code=" + offen.substr(c + 7)},
                 false);
    const auto sitzt = [&](int farbe, int maschine) {
        return [&, farbe, maschine] {
            const json& z = host.letzte();
            return z.contains("maschine") && z["maschine"][farbe] == maschine;
        };
    };
    ASSERT_TRUE(gruen.amDeckel(logic::GRUEN, sitzt(logic::GRUEN, 1))) << bericht(gruen);
    ASSERT_TRUE(host.amDeckel(logic::BLAU, sitzt(logic::BLAU, 0))) << bericht(host);
    ASSERT_TRUE(host.amDeckel(4, [&] { return host.begonnen(); })) << bericht(host);
    // The colour on turn rolls at its machine once both show the host's latest event.
    const auto spieleBis = [&](const std::function<bool()>& genug) {
        for (const auto bis = Uhr::now() + 120s; Uhr::now() < bis;) {
            if (genug()) return true;
            const json h = host.letzte();
            if (h.contains("spiel") && gruen.letzte()["nummer"] == h["nummer"])
                (h["spiel"]["amZug"] == "GRUEN" ? gruen : host).drueckeBald("space");
            std::this_thread::sleep_for(40ms);
        }
        return genug();
    };
    // Each colour has moved since the host's line index.
    const auto gezogen = [&](std::size_t ab) {
        return [&, ab] {
            std::set<std::string> farben;
            const auto& z = host.lies();
            for (std::size_t i = std::max<std::size_t>(ab, 1); i < z.size(); ++i)
                if (z[i].contains("spiel") && z[i - 1].contains("spiel") &&
                    z[i]["spiel"] != z[i - 1]["spiel"])
                    farben.insert(z[i - 1]["spiel"]["amZug"].get<std::string>());
            return farben.size() == 2;
        };
    };
    ASSERT_TRUE(spieleBis(gezogen(0))) << bericht(host) << "\n" << bericht(gruen);

    ASSERT_TRUE(netz.schneide());
    const auto beideSagenEs = [&] {
        return zeigtInEcke(host, "Gruen ist nicht verbunden (u: Computer)") &&
               zeigtInEcke(gruen, "Der Gastgeber ist nicht verbunden");
    };
    ASSERT_TRUE(warteBis(beideSagenEs, 30s)) << bericht(host) << "\n" << bericht(gruen);
    std::this_thread::sleep_for(3s);  // silent for a while longer: the tries go on meanwhile
    EXPECT_TRUE(beideSagenEs());
    ASSERT_TRUE(netz.verbinde());
    const auto wiederDa = [&] {
        return !zeigtInEcke(host, "Gruen ist nicht verbunden (u: Computer)") &&
               !zeigtInEcke(gruen, "Der Gastgeber ist nicht verbunden");
    };
    ASSERT_TRUE(warteBis(wiederDa, 90s)) << bericht(host) << "\n" << bericht(gruen);
    EXPECT_EQ(gruen.ausgabe().find("abgelehnt"), std::string::npos) << bericht(gruen);
    ASSERT_TRUE(spieleBis(gezogen(host.lies().size()))) << bericht(host) << "\n" << bericht(gruen);
    // Both show the same game once the joining program has caught up with the last event.
    EXPECT_TRUE(warteBis([&] { return gruen.letzte()["spiel"] == host.letzte()["spiel"]; }, 30s))
        << bericht(host) << "\n"
        << bericht(gruen);
}

}  // namespace
