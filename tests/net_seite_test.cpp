#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "gtest/gtest.h"
#include "net/asio.h"
#include "net/seite.h"
#include "tests/support/netz_runde.h"

using testsupport::NetzRunde;
namespace fs = std::filesystem;

namespace {

// A web edition of our own: the five files with bytes of their own (the wasm larger than a
// machine's queue), a file beside them that is not in the table, and a secret one level up.
struct WebOrdner {
    fs::path oben = fs::temp_directory_path() / ("brettspiel-seite-" + std::to_string(::getpid()));
    fs::path ordner = oben / "web";
    std::map<std::string, std::string> inhalt;  // by request path
    const std::string geheim = "GEHEIM-nicht-zu-lesen";

    WebOrdner() {
        fs::create_directories(ordner);
        std::mt19937 zufall(7);
        for (const net::Seite::Datei& d : net::Seite::tabelle()) {
            std::string bytes = d.pfad + "\n";
            const std::size_t laenge = d.pfad == "/brettspiel.wasm" ? 600 * 1024 : 3000;
            while (bytes.size() < laenge) bytes.push_back(static_cast<char>(zufall()));
            inhalt[d.pfad] = bytes;
            schreibe(ordner / d.pfad.substr(1), bytes);
        }
        schreibe(ordner / "extra.txt", geheim);
        schreibe(oben / "geheim.txt", geheim);
    }
    ~WebOrdner() {
        std::error_code f;
        fs::remove_all(oben, f);
    }
    static void schreibe(const fs::path& pfad, const std::string& bytes) {
        std::ofstream(pfad, std::ios::binary) << bytes;
    }
};

// What a caller has heard, and whether the host has closed.
struct Antwort {
    std::string antwort;
    bool zu = false;

    std::string status() const { return antwort.substr(0, antwort.find("\r\n")); }
    std::string kopf(const std::string& name) const {
        const std::size_t wo = antwort.find("\r\n" + name + ": ");
        if (wo == std::string::npos) return "";
        const std::size_t anfang = wo + 4 + name.size();
        return antwort.substr(anfang, antwort.find("\r\n", anfang) - anfang);
    }
    std::string koerper() const {
        const std::size_t wo = antwort.find("\r\n\r\n");
        return wo == std::string::npos ? "" : antwort.substr(wo + 4);
    }
};

// A browser of our own making: sends raw bytes and takes what comes until the host closes.
class Anrufer : public Antwort {
public:
    explicit Anrufer(unsigned short port) : socket(io) {
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        socket.non_blocking(true);
    }
    // Writes as much of bytes as the system takes now; false once the host has closed.
    bool schreibe(const std::string& bytes) {
        while (geschrieben < bytes.size()) {
            boost::system::error_code f;
            geschrieben += socket.write_some(
                asio::buffer(bytes.data() + geschrieben, bytes.size() - geschrieben), f);
            if (f == asio::error::would_block) return true;
            if (f) return false;
        }
        return true;
    }
    void lies() {
        std::array<char, 65536> puffer{};
        for (;;) {
            boost::system::error_code f;
            const std::size_t n = socket.read_some(asio::buffer(puffer), f);
            if (f == asio::error::would_block) return;
            if (f) {
                zu = true;
                return;
            }
            antwort.append(puffer.data(), n);
        }
    }

    std::size_t geschrieben = 0;

private:
    asio::io_context io;
    asio::ip::tcp::socket socket;
};

// A host with the page and two native machines in it.
struct Tafel {
    WebOrdner web;
    NetzRunde runde{5};
    testsupport::Mitspieler& gast = runde.trittBei();
    testsupport::Mitspieler& zweiter = runde.trittBei();

    Tafel() { runde.host().bieteSeite(net::Seite::lade(web.ordner.string())); }

    // Green and blue for the machines, and a few moves of the game; true when all were played.
    bool spiele() {
        const bool begonnen = runde.fordere(1, {{"art", "nimm"}, {"farbe", logic::GRUEN}}) &&
                              runde.fordere(2, {{"art", "nimm"}, {"farbe", logic::BLAU}}) &&
                              runde.fordere(0, {{"art", "start"}});
        for (int schritt = 0; begonnen && schritt < 12; ++schritt)
            if (!runde.naechsterSchritt()) return false;
        return begonnen && runde.alleGleich() && gast.abgelehnt.empty() &&
               zweiter.abgelehnt.empty();
    }

    // Sends bytes (as fast as they are taken) and polls until the host has closed.
    Antwort frage(const std::string& bytes) {
        Anrufer a(runde.port());
        runde.bis([&] {
            a.schreibe(bytes);
            a.lies();
            return a.zu;
        });
        return a;
    }
};

std::string anfrage(const std::string& zeile, const std::string& kopfzeilen = "") {
    return zeile + "\r\nHost: 127.0.0.1\r\n" + kopfzeilen + "\r\n";
}

// The headers of a browser's request for the game's WebSocket.
std::string upgradeKopf(const std::string& version = "13") {
    return "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
           "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: " +
           version + "\r\nSec-WebSocket-Protocol: binary\r\n";
}

TEST(NetzSeite, EachFileOfTheWebEditionComesWithItsBytesAndType) {
    Tafel t;
    ASSERT_TRUE(net::Seite::lade(t.web.ordner.string()));
    for (const net::Seite::Datei& d : net::Seite::tabelle()) {
        SCOPED_TRACE(d.pfad);
        const Antwort a = t.frage(anfrage("GET " + d.pfad + " HTTP/1.1"));
        EXPECT_EQ(a.status(), "HTTP/1.1 200 OK");
        EXPECT_EQ(a.kopf("Content-Type"), d.art);
        EXPECT_EQ(a.kopf("Content-Length"), std::to_string(t.web.inhalt[d.pfad].size()));
        EXPECT_TRUE(a.koerper() == t.web.inhalt[d.pfad]);
    }
    // A browser's headers are often longer than a machine's greeting may be.
    const Antwort wurzel =
        t.frage(anfrage("GET / HTTP/1.0", "Cookie: " + std::string(6000, 'k') + "\r\n"));
    EXPECT_TRUE(wurzel.koerper() == t.web.inhalt["/index.html"]);
    // The page's options come in its query.
    const Antwort mitFrage = t.frage(anfrage("GET /?seite=200&saat=7 HTTP/1.1"));
    EXPECT_TRUE(mitFrage.koerper() == t.web.inhalt["/index.html"]);
    const Antwort kopf = t.frage(anfrage("HEAD /seite.js HTTP/1.1"));
    EXPECT_EQ(kopf.status(), "HTTP/1.1 200 OK");
    EXPECT_EQ(kopf.kopf("Content-Length"), std::to_string(t.web.inhalt["/seite.js"].size()));
    EXPECT_EQ(kopf.koerper(), "");
    // The machines in the game never noticed.
    EXPECT_TRUE(t.spiele());
}

struct Feindlich {
    const char* name;
    std::string bytes;
    const char* status;  // the answer's status line; empty: closed without one
    // The host closes while the caller is still sending: its answer may be lost with the
    // rest, and all that counts is that it is closed.
    bool abgebrochen = false;
};

const std::string einMegabyte(1024 * 1024, 'x');

const Feindlich feindliche[] = {
    {"aufwaerts", anfrage("GET /../../etc/passwd HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"aufwaerts kodiert", anfrage("GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1"),
     "HTTP/1.1 404 Not Found"},
    {"schraegstrich kodiert", anfrage("GET /..%2f..%2fgeheim.txt HTTP/1.1"),
     "HTTP/1.1 404 Not Found"},
    {"gross kodiert", anfrage("GET /%2E%2E/geheim.txt HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"rueckstrich", anfrage("GET /..\\geheim.txt HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"rueckstrich kodiert", anfrage("GET /..%5cgeheim.txt HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"null kodiert", anfrage("GET /index.html%00 HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"null", anfrage(std::string("GET /index.html\0 HTTP/1.1", 26)), "HTTP/1.1 400 Bad Request"},
    {"ohne schraegstrich", anfrage("GET ../geheim.txt HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"absolut", anfrage("GET http://127.0.0.1/index.html HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"nicht in der tabelle", anfrage("GET /extra.txt HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"frage mit aufwaerts", anfrage("GET /..?/geheim.txt HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"ordner", anfrage("GET /index.html/ HTTP/1.1"), "HTTP/1.1 404 Not Found"},
    {"ein megabyte kopf", anfrage("GET / HTTP/1.1", "X-Gross: " + einMegabyte + "\r\n"),
     "HTTP/1.1 431 Request Header Fields Too Large", true},
    {"upgrade ohne schluessel",
     anfrage("GET / HTTP/1.1", "Upgrade: websocket\r\nConnection: Upgrade\r\n"),
     "HTTP/1.1 400 Bad Request"},
    {"upgrade alte version", anfrage("GET / HTTP/1.1", upgradeKopf("8")),
     "HTTP/1.1 426 Upgrade Required"},
    {"upgrade mit fruehem rahmen", anfrage("GET / HTTP/1.1", upgradeKopf()) + "\x82\x80" "abcd",
     "HTTP/1.1 400 Bad Request"},
    {"upgrade einer datei", anfrage("GET /index.html HTTP/1.1", upgradeKopf()),
     "HTTP/1.1 501 Not Implemented"},
    {"upgrade mit head", anfrage("HEAD / HTTP/1.1", upgradeKopf()), "HTTP/1.1 501 Not Implemented"},
    {"upgrade zu anderem", anfrage("GET / HTTP/1.1", "Upgrade: h2c\r\nConnection: Upgrade\r\n"),
     "HTTP/1.1 501 Not Implemented"},
    {"post", anfrage("POST /index.html HTTP/1.1", "Content-Length: 3\r\n") + "abc",
     "HTTP/1.1 405 Method Not Allowed"},
    {"delete", anfrage("DELETE /index.html HTTP/1.1"), "HTTP/1.1 405 Method Not Allowed"},
    {"fremdes wort", anfrage("BREW / HTTP/1.1"), "HTTP/1.1 405 Method Not Allowed"},
    {"kaputtes wort", anfrage("G@T / HTTP/1.1"), "HTTP/1.1 400 Bad Request"},
    {"keine version", "GET /\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    // Not a capital: read as a frame whose length is far beyond the greeting's cap.
    {"klein", anfrage("get / HTTP/1.1"), ""},
};

TEST(NetzSeite, HostileRequestsGetTheirRefusalReadNothingElseAndLeaveTheGameAlone) {
    Tafel t;
    const int vorher = t.runde.host().verbindungen();
    const std::uint64_t ereignisse = t.runde.host().tisch().ereignisNummer();
    for (const Feindlich& f : feindliche) {
        SCOPED_TRACE(f.name);
        const Antwort a = t.frage(f.bytes);
        EXPECT_TRUE(a.zu);
        EXPECT_EQ(a.antwort.find(t.web.geheim), std::string::npos);
        if (f.abgebrochen && a.antwort.empty()) continue;
        EXPECT_EQ(a.status(), f.status);
        EXPECT_EQ(a.kopf("Connection"), *f.status ? "close" : "");
    }
    t.runde.bis([&] { return t.runde.host().verbindungen() == vorher; });
    EXPECT_EQ(t.runde.host().verbindungen(), vorher);
    EXPECT_EQ(t.runde.host().tisch().ereignisNummer(), ereignisse);
    EXPECT_TRUE(t.runde.alleGleich());
    EXPECT_TRUE(t.spiele());
}

// A client's WebSocket frame: binary, masked unless told otherwise, with the length it claims
// (which may be more than it carries).
std::string wsRahmen(const std::string& nutzlast, std::uint64_t laenge, bool maskiert = true) {
    std::string r = "\x82";
    const char maske = maskiert ? '\x80' : 0;
    const int bytes = laenge < 126 ? 0 : laenge <= 0xffff ? 2 : 8;
    r += static_cast<char>(maske | (bytes == 0   ? static_cast<char>(laenge)
                                    : bytes == 2 ? 126
                                                 : 127));
    for (int b = bytes - 1; b >= 0; --b) r += static_cast<char>((laenge >> (8 * b)) & 0xff);
    const char schluessel[4] = {'\x11', '\x22', '\x33', '\x44'};
    if (maskiert) r.append(schluessel, 4);
    for (std::size_t i = 0; i < nutzlast.size(); ++i)
        r += maskiert ? static_cast<char>(nutzlast[i] ^ schluessel[i % 4]) : nutzlast[i];
    return r;
}

// After a good upgrade: frames no tab of ours sends end that connection alone, and a caller
// that sends nothing is closed within the greeting's time.
TEST(NetzSeite, BadWebSocketFramesEndTheirConnectionAndLeaveTheGameAlone) {
    Tafel t;
    const int vorher = t.runde.host().verbindungen();
    const std::uint64_t ereignisse = t.runde.host().tisch().ereignisNummer();
    const std::string muell(300, '\x07');
    // Beast says why in its closing frame where the frame itself is at fault.
    const std::string zuGross("\x88\x02\x03\xf1", 4), protokollFehler("\x88\x02\x03\xea", 4);
    const struct {
        const char* name;
        std::string rahmen;
        std::string schluss;  // what the host sends after its answer
    } faelle[] = {
        {"groesser als die grenze", wsRahmen(std::string(2000, 'x'), 1024 * 1024), zuGross},
        {"unmaskiert", wsRahmen("abc", 3, false), protokollFehler},
        {"muell statt gruss", wsRahmen(muell, muell.size()), ""},
        {"nichts", "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Anrufer a(t.runde.port());
        const std::string hallo = anfrage("GET / HTTP/1.1", upgradeKopf());
        t.runde.bis([&] {
            a.schreibe(hallo);
            a.lies();
            return a.zu || a.antwort.find("\r\n\r\n") != std::string::npos;
        });
        EXPECT_EQ(a.status(), "HTTP/1.1 101 Switching Protocols");
        EXPECT_EQ(a.kopf("Sec-WebSocket-Protocol"), "binary");
        t.runde.bis([&] {
            a.schreibe(hallo + f.rahmen);
            a.lies();
            return a.zu;
        });
        EXPECT_TRUE(a.zu);
        EXPECT_EQ(a.koerper(), f.schluss);
    }
    t.runde.bis([&] { return t.runde.host().verbindungen() == vorher; });
    EXPECT_EQ(t.runde.host().verbindungen(), vorher);
    EXPECT_EQ(t.runde.host().tisch().ereignisNummer(), ereignisse);
    EXPECT_TRUE(t.spiele());
}

// A caller that sends its headers a byte per poll is closed within the greeting's time
// (300 ms here), long before its request is complete, and answered nothing.
TEST(NetzSeite, ASlowCallerIsClosedWithinTheGreetingsTime) {
    Tafel t;
    const std::string langsam =
        anfrage("GET / HTTP/1.1", "X-Langsam: " + std::string(4000, 'a') + "\r\n");
    Anrufer a(t.runde.port());
    std::size_t gesendet = 0;
    t.runde.bis(
        [&] {
            if (gesendet < langsam.size()) a.schreibe(langsam.substr(0, ++gesendet));
            a.lies();
            return a.zu;
        },
        6000);
    EXPECT_TRUE(a.zu);
    EXPECT_LT(gesendet, langsam.size());
    EXPECT_EQ(a.antwort, "");
    EXPECT_TRUE(t.spiele());
}

// Browsers count as connections in their greeting: fifty at once never hold more than the
// limit of one address, and a machine joins the same port while they are there.
TEST(NetzSeite, BrowsersAndAMachineShareThePort) {
    Tafel t;
    const int vorher = t.runde.host().verbindungen();
    std::vector<std::unique_ptr<Anrufer>> viele;
    for (int i = 0; i < 50; ++i) {
        viele.push_back(std::make_unique<Anrufer>(t.runde.port()));
        viele.back()->schreibe("GET /index.html HTTP/1.1\r\n");  // never finished
    }
    int hoechstens = 0;
    testsupport::Mitspieler& dritter = t.runde.trittBei();
    t.runde.bis([&] {
        hoechstens = std::max(hoechstens, t.runde.host().verbindungen());
        for (auto& a : viele) a->lies();
        return std::all_of(viele.begin(), viele.end(), [](const auto& a) { return a->zu; });
    });
    EXPECT_LE(hoechstens, vorher + 1 + net::Grenzen().gruesseJeAdresse);
    for (auto& a : viele) EXPECT_TRUE(a->zu && a->antwort.empty());
    const Antwort danach = t.frage(anfrage("GET /brettspiel.js HTTP/1.1"));
    EXPECT_TRUE(danach.koerper() == t.web.inhalt["/brettspiel.js"]);
    EXPECT_TRUE(t.spiele());
    EXPECT_TRUE(dritter.abgelehnt.empty());
}

TEST(NetzSeite, AHostWithoutTheWebEditionOffersNoLink) {
    NetzRunde ohne(3);
    EXPECT_EQ(ohne.host().browserText(), "");
    EXPECT_EQ(net::Seite::lade(""), nullptr);
    Tafel t;
    EXPECT_EQ(
        t.runde.host().browserText(),
        "Im Browser: http://127.0.0.1:" + std::to_string(t.runde.port()) + "/#" + t.runde.code());
}

}  // namespace
