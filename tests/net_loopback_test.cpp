#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "gtest/gtest.h"
#include "net/rahmen.h"
#include "tests/support/netz_runde.h"

using nlohmann::json;
using testsupport::Mitspieler;
using testsupport::NetzRunde;

namespace {

// A client of our own making that sends whatever it is told: bytes, not requests.
class RoherGast {
public:
    explicit RoherGast(unsigned short port) : socket(io) {
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        socket.non_blocking(true);
    }
    void schreibe(const std::string& bytes) {
        asio::error_code f;
        asio::write(socket, asio::buffer(bytes), f);
    }
    void sende(const json& n) { schreibe(net::rahmen(n)); }
    // Takes what has arrived, without waiting.
    void lies() {
        std::array<char, 4096> puffer{};
        for (;;) {
            asio::error_code f;
            const std::size_t n = socket.read_some(asio::buffer(puffer), f);
            if (f == asio::error::would_block) return;
            if (f) {
                geschlossen = true;
                return;
            }
            leser.fuettere(puffer.data(), n);
            json m;
            while (leser.naechste(m) == net::Lesestand::nachricht) empfangen.push_back(m);
        }
    }
    bool hat(const std::string& art) const {
        for (const json& m : empfangen)
            if (m.value("art", "") == art) return true;
        return false;
    }
    std::string grund() const {
        for (const json& m : empfangen)
            if (m.value("art", "") == "abgelehnt") return m.value("grund", "");
        return "";
    }

    bool geschlossen = false;
    std::vector<json> empfangen;

private:
    asio::io_context io;
    asio::ip::tcp::socket socket;
    net::Leser leser{net::groessteNachricht};
};

json gruss(const std::string& code) {
    return {{"art", "hallo"}, {"code", code}};
}

// Two joining machines with green and blue, a third that holds no colour and does as each
// row says, the game started by the host.
struct Tafel {
    NetzRunde runde{11};
    Mitspieler& a = runde.trittBei();
    Mitspieler& b = runde.trittBei();
    std::unique_ptr<RoherGast> roh;

    Tafel() {
        roh = std::make_unique<RoherGast>(runde.port());
        roh->sende(gruss(runde.code()));
        runde.bis([&] {
            roh->lies();
            return roh->hat("stand");
        });
        runde.fordere(1, {{"art", "nimm"}, {"farbe", logic::GRUEN}});
        runde.fordere(2, {{"art", "nimm"}, {"farbe", logic::BLAU}});
        runde.fordere(0, {{"art", "start"}});
    }
    // Polls until the raw client is closed, or as long as a closed one would have taken.
    void warteAufRoh(RoherGast& r, bool bisZu = true) {
        runde.bis([&] {
            r.lies();
            return bisZu && r.geschlossen;
        }, bisZu ? 3000 : 200);
    }
};

struct Stand {
    logic::SpielStand spiel;
    int augen = 0;
    bool operator==(const Stand& o) const { return spiel == o.spiel && augen == o.augen; }
};

Stand standVon(const net::Partie& p) {
    return {p.spiel().getSpielStand(), p.offeneAugen()};
}

// The holder's first piece that the open roll may not move, or -1.
int keineKandidatin(const net::Partie& p) {
    for (int k = 0; k < 4; ++k)
        if (!p.istKandidat(k)) return k;
    return -1;
}

enum class Wer { neu, roh, gruen, blau };

struct Feindlich {
    const char* name;
    Wer wer;
    // Sends as the row's machine; a row that finds its sender only then sets it.
    std::function<void(Tafel&, RoherGast*, Mitspieler*&)> tut;
    bool geschlossen;
    const char* grund;  // the refusal that must arrive, or null
};

const std::string gruss1 = net::rahmen(json{{"art", "hallo"}, {"code", "00000-00000"}});

const Feindlich feindliche[] = {
    {"ohne Gruss", Wer::neu, [](Tafel&, RoherGast*, Mitspieler*&) {}, true, nullptr},
    {"falscher Code", Wer::neu,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->sende(gruss("ABCDE-FGHJK")); }, true,
     "Falscher Code"},
    {"langsamer Gruss", Wer::neu, [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(gruss1.substr(0, 7)); },
     true, nullptr},
    {"Laenge 0 vor dem Gruss", Wer::neu,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(std::string(4, '\0')); }, true, nullptr},
    {"Laenge 2^31 vor dem Gruss", Wer::neu,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(std::string("\x80\0\0\0", 4)); }, true,
     nullptr},
    {"Gruss ueber 1 KiB", Wer::neu,
     [](Tafel& t, RoherGast* r, Mitspieler*&) {
         r->sende({{"art", "hallo"}, {"code", t.runde.code()}, {"platz", std::string(2000, 'x')}});
     },
     true, nullptr},
    {"Anfrage vor dem Gruss", Wer::neu,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->sende({{"art", "wuerfeln"}, {"farbe", 0}}); }, true,
     "Kein Gruss"},
    {"kein JSON", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(std::string("\0\0\0\x0b{nicht json", 15)); },
     false, "Eine Anfrage ist ein JSON-Objekt"},
    {"JSON falscher Gestalt", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->sende({{"art", "wuerfeln"}, {"farbe", "GRUEN"}}); },
     false, "Keine Farbe in der Anfrage"},
    {"unbekannte Anfrage", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->sende({{"art", "lade"}, {"datei", "/etc/passwd"}}); },
     false, "Unbekannte Anfrage"},
    {"fremde Farbe", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->sende({{"art", "wuerfeln"}, {"farbe", logic::GRUEN}}); },
     false, "Diese Farbe spielt eine andere Maschine"},
    {"nur der Gastgeber startet", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->sende({{"art", "start"}}); }, false,
     "Das darf nur der Gastgeber"},
    {"ausser der Reihe", Wer::blau,
     [](Tafel&, RoherGast*, Mitspieler*& m) { m->gast->sende({{"art", "wuerfeln"}, {"farbe", logic::BLAU}}); },
     false, "Diese Farbe ist nicht am Zug"},
    {"erzwungene Zahl", Wer::gruen,
     [](Tafel&, RoherGast*, Mitspieler*& m) {
         m->gast->sende({{"art", "wuerfeln"}, {"farbe", logic::GRUEN}, {"augen", 6}});
     },
     false, "Im Netzspiel wuerfelt nur der Gastgeber"},
    {"keine Kandidatin", Wer::gruen,
     [](Tafel& t, RoherGast*, Mitspieler*& m) {
         // Played until a roll asks for a piece and leaves another out.
         const net::Partie& p = t.runde.hostPartie();
         for (int i = 0; i < 1000 && (p.offeneAugen() == 0 || keineKandidatin(p) < 0); ++i)
             ASSERT_TRUE(t.runde.naechsterSchritt());
         const int k = keineKandidatin(p);
         ASSERT_GE(k, 0);
         m = p.amZug() == logic::GRUEN ? &t.a : &t.b;
         m->gast->sende({{"art", "waehle"}, {"farbe", p.amZug()}, {"figur", k}});
     },
     false, "Diese Figur kann nicht ziehen"},
    {"Laenge 2^31 nach dem Gruss", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(std::string("\x80\0\0\0", 4)); }, true,
     "Nachricht groesser als 64 KiB"},
    {"immer wieder abgelehnt", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         for (int i = 0; i < net::fehlerGrenze; ++i) r->sende(json::array({i}));
     },
     true, "Eine Anfrage ist ein JSON-Objekt"},
};

TEST(NetzLoopback, HostileClientsAreRefusedAndTheGameStaysPlayable) {
    for (const Feindlich& f : feindliche) {
        SCOPED_TRACE(f.name);
        Tafel t;
        ASSERT_TRUE(t.runde.alleGleich());
        std::unique_ptr<RoherGast> neu;
        RoherGast* r = t.roh.get();
        if (f.wer == Wer::neu) {
            neu = std::make_unique<RoherGast>(t.runde.port());
            r = neu.get();
        }
        Mitspieler* m = f.wer == Wer::gruen ? &t.a : f.wer == Wer::blau ? &t.b : nullptr;
        f.tut(t, r, m);
        if (::testing::Test::HasFatalFailure()) return;
        const Stand vorher = standVon(t.runde.hostPartie());
        const std::size_t abgelehntVorher = m != nullptr ? m->abgelehnt.size() : 0;
        if (m != nullptr) {
            t.runde.bis([&] { return m->abgelehnt.size() > abgelehntVorher; });
            ASSERT_EQ(m->abgelehnt.size(), abgelehntVorher + 1);
            EXPECT_EQ(m->abgelehnt.back().value("grund", ""), f.grund);
            // Only the sender hears of it.
            const Mitspieler& anderer = m == &t.a ? t.b : t.a;
            EXPECT_TRUE(anderer.abgelehnt.empty());
        } else {
            t.warteAufRoh(*r, f.geschlossen);
            EXPECT_EQ(r->geschlossen, f.geschlossen);
            EXPECT_FALSE(r != t.roh.get() && r->hat("willkommen"));
            EXPECT_EQ(r->grund(), f.grund != nullptr ? f.grund : "");
            EXPECT_TRUE(t.a.abgelehnt.empty() && t.b.abgelehnt.empty());
        }
        EXPECT_TRUE(standVon(t.runde.hostPartie()) == vorher);
        EXPECT_TRUE(t.runde.alleGleich());
        const std::uint64_t ereignisse = t.runde.host().tisch().ereignisNummer();
        for (int schritt = 0; schritt < 6; ++schritt) ASSERT_TRUE(t.runde.naechsterSchritt());
        // The game plays on: six steps, and the host's own choice after a roll with nothing to choose.
        EXPECT_GE(t.runde.host().tisch().ereignisNummer(), ereignisse + 6);
    }
}

TEST(NetzLoopback, FiftyConnectionsAtOnceNeverHoldMoreThanEightAndTheGameGoesOn) {
    Tafel t;
    const int vorher = t.runde.host().verbindungen();
    std::vector<std::unique_ptr<RoherGast>> viele;
    for (int i = 0; i < 50; ++i) viele.push_back(std::make_unique<RoherGast>(t.runde.port()));
    int hoechstens = 0;
    t.runde.bis([&] {
        hoechstens = std::max(hoechstens, t.runde.host().verbindungen());
        for (auto& r : viele) r->lies();
        return std::all_of(viele.begin(), viele.end(), [](const auto& r) { return r->geschlossen; });
    });
    EXPECT_LE(hoechstens, net::Grenzen().verbindungen);
    EXPECT_GT(hoechstens, vorher);
    for (auto& r : viele) EXPECT_TRUE(r->geschlossen && !r->hat("willkommen"));
    EXPECT_EQ(t.runde.host().verbindungen(), vorher);
    for (int schritt = 0; schritt < 6; ++schritt) ASSERT_TRUE(t.runde.naechsterSchritt());
}

TEST(NetzLoopback, ThreeWrongCodesShutTheAddressOutEvenWithTheRightOne) {
    NetzRunde runde(3);
    for (int i = 0; i < 3; ++i) {
        RoherGast r(runde.port());
        r.sende(gruss("ABCDE-FGHJK"));
        runde.bis([&] {
            r.lies();
            return r.geschlossen;
        });
        EXPECT_EQ(r.grund(), "Falscher Code");
    }
    RoherGast richtig(runde.port());
    richtig.sende(gruss(runde.code()));
    runde.bis([&] {
        richtig.lies();
        return richtig.geschlossen;
    });
    EXPECT_TRUE(richtig.geschlossen);
    EXPECT_FALSE(richtig.hat("willkommen"));
}

TEST(NetzLoopback, HostAndTwoMachinesPlayASeededGameToTheRanking) {
    NetzRunde runde(2024);
    runde.trittBei();
    runde.trittBei();
    ASSERT_TRUE(runde.fordere(1, {{"art", "nimm"}, {"farbe", logic::BLAU}}));
    ASSERT_TRUE(runde.fordere(2, {{"art", "nimm"}, {"farbe", logic::SCHWARZ}}));
    ASSERT_TRUE(runde.fordere(0, {{"art", "computer"}, {"farbe", logic::GRUEN}}));
    ASSERT_TRUE(runde.fordere(0, {{"art", "start"}}));
    int schritte = 0;
    while (!runde.hostPartie().fertig() && schritte < 20000) {
        ASSERT_TRUE(runde.naechsterSchritt()) << "after " << schritte << " steps";
        ++schritte;
    }
    ASSERT_TRUE(runde.hostPartie().fertig());
    const logic::SpielStand ende = runde.hostPartie().spiel().getSpielStand();
    EXPECT_EQ(ende.sieger.size(), 3u);
    for (const auto& m : runde.mitspieler()) {
        EXPECT_TRUE(m->spiegel.partie().spiel().getSpielStand() == ende);
        EXPECT_TRUE(m->abgelehnt.empty());
    }
}

}  // namespace
