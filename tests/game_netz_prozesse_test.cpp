// Whole programs in one network game on the loopback address: a host and two joining
// machines, each with a state folder and an X server of its own, the host's die seeded.
// Each program writes the events its scene has played into the protocol that
// BRETTSPIEL_NETZPROTOKOLL names; the test reads them and presses the space bar on the
// display of the machine whose colour is on turn, as its player would. Small windows and fast
// play keep the drawing cheap. Runs from the build directory, where the program and its
// pictures are.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/einstellungen.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "net/gast.h"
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
    std::string namensraum;           // a network namespace to run in; empty: this process's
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
        std::vector<std::string> argumente = {name, "--ohne-ton", "-geometry",
                                              std::to_string(seite) + "x" + std::to_string(seite) + "+0+0"};
        argumente.insert(argumente.end(), optionen.begin(), optionen.end());
        std::string ausfuehren = programm;
        if (!namensraum.empty()) {
            argumente[0] = programm;
            argumente.insert(argumente.begin(), {"ip", "netns", "exec", namensraum});
            ausfuehren = "ip";
        }
        std::vector<char*> argv;
        for (std::string& a : argumente) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(ausfuehren.c_str(), argv.data());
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

    ::testing::AssertionResult eroeffne() {
        host.starte({"--eroeffnen=0"}, true);
        if (!warteBis([&] { return host.ausgabe().find('\n') != std::string::npos; }, 60s))
            return ::testing::AssertionFailure() << bericht(host);
        offen = host.ausgabe().substr(0, host.ausgabe().find('\n'));
        const std::size_t p = offen.find("Port "), c = offen.find(", Code ");
        if (offen.rfind("Netzspiel offen: Port ", 0) != 0 || c == std::string::npos)
            return ::testing::AssertionFailure() << offen;
        const std::string port = offen.substr(p + 5, c - p - 5), code = offen.substr(c + 7);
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
    const auto zweiteZeile = [&] {
        const std::string a = r.host.ausgabe();
        const std::size_t erste = a.find('\n');
        return a.find('\n', erste + 1) != std::string::npos;
    };
    ASSERT_TRUE(r.host.amDeckel(weiterspielenFlaeche, zweiteZeile)) << bericht(r.host);
    const std::string ausgabe = r.host.ausgabe();
    EXPECT_EQ(ausgabe.substr(0, 2 * (r.offen.size() + 1)), r.offen + "\n" + r.offen + "\n");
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
TEST(NetzProgramme, ABusyPortLeavesTheWindowOnTheLidWhoseFreePortOpensTheGame) {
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
    EXPECT_TRUE(warteBis([&] {
        gast.takt();
        return gast.maschine() == 1;
    }, 30s)) << bericht(host);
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
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make network namespaces (ip netns) and nftables rules";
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
