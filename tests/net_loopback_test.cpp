#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "net/asio.h"
#include "net/gast.h"
#include "net/rahmen.h"
#include "net/siegel.h"
#include "tests/support/netz_runde.h"

using nlohmann::json;
using testsupport::Mitspieler;
using testsupport::NetzRunde;

namespace {

// A client of our own making that sends whatever it is told: bytes, not requests, sealed
// as the game seals them or not at all. Without a port, it is a host of our own making once
// nimmAn has taken a connection, answering openings by code or by the seat tokens in plaetze.
class RoherGast {
public:
    RoherGast() : socket(io) {}
    explicit RoherGast(unsigned short port) : socket(io) {
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        socket.non_blocking(true);
    }
    bool nimmAn(asio::ip::tcp::acceptor& annahme) {
        boost::system::error_code f;
        annahme.accept(socket, f);
        if (!f) socket.non_blocking(true);
        return !f;
    }
    // The exchange with code (or the seat token); what is sent before its answer waits.
    void eroeffne(const std::string& code, const std::string& platz = "") {
        beitritt = std::make_unique<net::siegel::Beitritt>(code, platz);
        schreibe(beitritt->eroeffnung());
    }
    void schreibe(const std::string& bytes) {
        boost::system::error_code f;
        asio::write(socket, asio::buffer(bytes), f);
    }
    // All of bytes, calling warte while the system takes no more; false once closed.
    bool schreibeGanz(const std::string& bytes, const std::function<void()>& warte) {
        std::size_t geschrieben = 0;
        for (int i = 0; i < 100000 && geschrieben < bytes.size(); ++i) {
            boost::system::error_code f;
            geschrieben += socket.write_some(
                asio::buffer(bytes.data() + geschrieben, bytes.size() - geschrieben), f);
            if (f == asio::error::would_block) {
                warte();
            } else if (f) {
                return false;
            }
        }
        return geschrieben == bytes.size();
    }
    // One sealed frame, for rows that change it on the way; after the exchange only.
    std::string versiegle(const std::string& text) { return aus->versiegle(text); }
    void sendeText(const std::string& text) {
        if (aus) {
            schreibe(aus->versiegle(text));
        } else {
            warten.push_back(text);
        }
    }
    void sende(const json& n) { sendeText(n.dump()); }
    // Takes what has arrived, without waiting.
    void lies() {
        std::array<char, 4096> puffer{};
        for (;;) {
            boost::system::error_code f;
            const std::size_t n = socket.read_some(asio::buffer(puffer), f);
            if (f == asio::error::would_block) return;
            if (f) {
                geschlossen = true;
                return;
            }
            if (aus) {
                leser.fuettere(puffer.data(), n);
            } else {
                roh.append(puffer.data(), n);
                tausche();
            }
            std::string koerper, klar;
            while (aus && !siegelBruch &&
                   leser.naechsterRahmen(koerper) == net::Lesestand::nachricht) {
                siegelBruch = !aus->oeffne(koerper, klar);
                if (!siegelBruch) empfangen.push_back(json::parse(klar, nullptr, false));
            }
        }
    }
    bool hat(const std::string& art) const {
        for (const json& m : empfangen)
            if (m.value("art", "") == art) return true;
        return false;
    }
    const json* erste(const std::string& art) const {
        for (const json& m : empfangen)
            if (m.value("art", "") == art) return &m;
        return nullptr;
    }
    std::string grund() const {
        for (const json& m : empfangen)
            if (m.value("art", "") == "abgelehnt") return m.value("grund", "");
        return "";
    }

    void schliesse() { socket.close(); }
    // What came before any exchange: an older program's plain frames.
    const std::string& ungesiegelt() const { return roh; }

    bool geschlossen = false;
    bool siegelBruch = false;  // a frame of the other side did not open
    bool alt = false;          // of the older protocol: no exchange at all
    char art = 0;              // as a host: the opening's, 'C' by code or 'P' by seat token
    std::string code;          // as a host: the code and the seat tokens it knows
    std::vector<std::string> plaetze;
    std::vector<json> empfangen;  // a host's refusal in clear among them

private:
    void tausche() {
        if (alt) return;
        namespace siegel = net::siegel;
        siegel::Schluessel schluessel;
        if (beitritt) {
            if (roh.size() >= 6 && roh[4] == 'A' &&
                roh.size() >= 6u + static_cast<unsigned char>(roh[5])) {
                empfangen.push_back({{"art", "abgelehnt"}, {"grund", roh.substr(6, roh[5])}});
            } else if (roh.size() >= 5 + siegel::punktBytes && roh[4] == 'Y' &&
                       beitritt->schliesse(roh.substr(5, siegel::punktBytes), schluessel)) {
                versiegle(schluessel, 5 + siegel::punktBytes);
            }
            return;
        }
        siegel::Eroeffnung e;
        if (roh.size() < siegel::eroeffnungBytes || !e.aus(roh.substr(0, siegel::eroeffnungBytes)))
            return;
        art = e.art;
        std::string passwort = siegel::codePasswort(code);
        for (const std::string& p : plaetze)
            if (siegel::nennt(e, p)) passwort = p;
        std::string antwort;
        if (!siegel::antworte(e, passwort, antwort, schluessel)) return;
        schreibe(antwort);
        versiegle(schluessel, siegel::eroeffnungBytes);
    }
    void versiegle(const net::siegel::Schluessel& schluessel, std::size_t verbraucht) {
        aus = std::make_unique<net::siegel::Siegel>(schluessel);
        leser.fuettere(roh.data() + verbraucht, roh.size() - verbraucht);
        for (const std::string& text : warten) schreibe(aus->versiegle(text));
        warten.clear();
    }

    asio::io_context io;
    asio::ip::tcp::socket socket;
    net::Leser leser{net::groessteNachricht + 64};
    std::string roh;
    std::unique_ptr<net::siegel::Beitritt> beitritt;
    std::unique_ptr<net::siegel::Siegel> aus;  // after the exchange
    std::vector<std::string> warten;
};

json gruss(const std::string& code) {
    return {{"art", "hallo"}, {"code", code}};
}

// Two joining machines with green and blue, a third that holds no colour and does as each
// row says, the game started by the host.
struct Tafel {
    // The order of these members matters: runde must exist before anyone joins, and joining first
    // makes a machine 1 and b machine 2, the numbers the constructor passes to fordere.
    NetzRunde runde{11};
    Mitspieler& a = runde.trittBei();
    Mitspieler& b = runde.trittBei();
    std::unique_ptr<RoherGast> roh;

    Tafel() {
        roh = std::make_unique<RoherGast>(runde.port());
        roh->eroeffne(runde.code());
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
        runde.bis(
            [&] {
                r.lies();
                return bisZu && r.geschlossen;
            },
            bisZu ? 3000 : 200);
    }
};

// What a refused request must leave untouched: the game itself and the roll still waiting for a
// piece.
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

// Who sends: a fresh connection that has not greeted, the table's greeted client without a colour,
// or the joining machine that holds green or blue.
enum class Wer { neu, roh, gruen, blau };

struct Feindlich {
    const char* name;
    Wer wer;
    // Sends as the row's machine; a row that finds its sender only then sets it.
    std::function<void(Tafel&, RoherGast*, Mitspieler*&)> tut;
    // Whether the host must end the connection. Checked only for raw clients, not for rows sent by
    // green or blue.
    bool geschlossen;
    const char* grund;  // the refusal that must arrive, or null
};

// A raw client that has run the exchange with the right code (rows before the greeting).
RoherGast* mitCode(Tafel& t, RoherGast* r) {
    r->eroeffne(t.runde.code());
    return r;
}

// Two requests sealed in order, for the rows that change them on the way; the request
// that opens changes nothing but the answer.
std::vector<std::string> zweiRahmen(RoherGast* r) {
    return {r->versiegle(R"({"art":"standBitte"})"), r->versiegle(R"({"art":"standBitte"})")};
}

const Feindlich feindliche[] = {
    {"ohne Gruss", Wer::neu, [](Tafel&, RoherGast*, Mitspieler*&) {}, true, nullptr},
    {"falscher Code", Wer::neu,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         r->eroeffne("ABCDE-FGHJK");
         r->sende(gruss("ABCDE-FGHJK"));
     },
     true, nullptr},
    {"langsame Eroeffnung", Wer::neu,
     [](Tafel& t, RoherGast* r, Mitspieler*&) {
         r->schreibe(net::siegel::Beitritt(t.runde.code(), "").eroeffnung().substr(0, 7));
     },
     true, nullptr},
    {"Laenge 0 vor dem Gruss", Wer::neu,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(std::string(4, '\0')); }, true, nullptr},
    {"Laenge 2^31 vor dem Gruss", Wer::neu,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(std::string("\x80\0\0\0", 4)); }, true,
     nullptr},
    {"Gruss ueber 1 KiB", Wer::neu,
     [](Tafel& t, RoherGast* r, Mitspieler*&) {
         mitCode(t, r)->sende(
             {{"art", "hallo"}, {"code", t.runde.code()}, {"platz", std::string(2000, 'x')}});
     },
     true, nullptr},
    {"kein JSON als Gruss", Wer::neu,
     [](Tafel& t, RoherGast* r, Mitspieler*&) { mitCode(t, r)->sendeText("{nicht"); }, true,
     "Keine JSON-Nachricht"},
    {"Anfrage vor dem Gruss", Wer::neu,
     [](Tafel& t, RoherGast* r, Mitspieler*&) {
         mitCode(t, r)->sende({{"art", "wuerfeln"}, {"farbe", 0}});
     },
     true, "Kein Gruss"},
    {"kein JSON", Wer::roh, [](Tafel&, RoherGast* r, Mitspieler*&) { r->sendeText("{nicht json"); },
     false, "Keine JSON-Nachricht"},
    {"JSON falscher Gestalt", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         r->sende({{"art", "wuerfeln"}, {"farbe", "GRUEN"}});
     },
     false, "Keine Farbe in der Anfrage"},
    {"unbekannte Anfrage", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         r->sende({{"art", "lade"}, {"datei", "/etc/passwd"}});
     },
     false, "Unbekannte Anfrage"},
    {"fremde Farbe", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         r->sende({{"art", "wuerfeln"}, {"farbe", logic::GRUEN}});
     },
     false, "Diese Farbe spielt eine andere Maschine"},
    {"nur der Gastgeber startet", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         r->sende({{"art", "start"}});
     },
     false, "Das darf nur der Gastgeber"},
    {"ausser der Reihe", Wer::blau,
     [](Tafel&, RoherGast*, Mitspieler*& m) {
         m->gast->sende({{"art", "wuerfeln"}, {"farbe", logic::BLAU}});
     },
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
    // Sealed frames changed on the way: each ends the connection without a word.
    {"ein Byte gekippt", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         std::string rahmen = zweiRahmen(r)[0];
         rahmen[6] = static_cast<char>(rahmen[6] ^ 0x20);
         r->schreibe(rahmen);
     },
     true, nullptr},
    {"wiederholt", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         const auto rahmen = zweiRahmen(r);
         r->schreibe(rahmen[0] + rahmen[1] + rahmen[1]);
     },
     true, nullptr},
    {"ausgelassen", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) { r->schreibe(zweiRahmen(r)[1]); }, true, nullptr},
    {"vertauscht", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         const auto rahmen = zweiRahmen(r);
         r->schreibe(rahmen[1] + rahmen[0]);
     },
     true, nullptr},
    {"gekuerzt", Wer::roh,
     [](Tafel&, RoherGast* r, Mitspieler*&) {
         std::string rahmen = zweiRahmen(r)[0];
         rahmen.pop_back();
         rahmen[3] = static_cast<char>(rahmen[3] - 1);  // the length that fits what is left
         r->schreibe(rahmen);
     },
     true, nullptr},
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
        // The game plays on: six steps, and the host's own choice after a roll with nothing to
        // choose.
        EXPECT_GE(t.runde.host().tisch().ereignisNummer(), ereignisse + 6);
    }
}

TEST(NetzLoopback, FiftyConnectionsAtOnceNeverHoldMoreThanFourGreetingsFromOneAddress) {
    Tafel t;
    const int vorher = t.runde.host().verbindungen();
    std::vector<std::unique_ptr<RoherGast>> viele;
    for (int i = 0; i < 50; ++i) viele.push_back(std::make_unique<RoherGast>(t.runde.port()));
    int hoechstens = 0;
    t.runde.bis([&] {
        hoechstens = std::max(hoechstens, t.runde.host().verbindungen());
        for (auto& r : viele) r->lies();
        return std::all_of(viele.begin(), viele.end(),
                           [](const auto& r) { return r->geschlossen; });
    });
    EXPECT_LE(hoechstens, vorher + net::Grenzen().gruesseJeAdresse);
    EXPECT_GT(hoechstens, vorher);
    for (auto& r : viele) EXPECT_TRUE(r->geschlossen && !r->hat("willkommen"));
    EXPECT_EQ(t.runde.host().verbindungen(), vorher);
    for (int schritt = 0; schritt < 6; ++schritt) ASSERT_TRUE(t.runde.naechsterSchritt());
}

// The line of a joining machine that is not let in.
std::string grundDesGasts(NetzRunde& runde, const std::string& code) {
    net::Gast gast("127.0.0.1", runde.port(), code);
    runde.bis([&] {
        gast.takt();
        return gast.zustand() == net::GastZustand::aufgegeben;
    });
    return gast.grund();
}

// A raw guest that opens and greets with a wrong code, until the host closes it.
struct FalscherCode {
    bool siegelBruch = false;
    std::string grund;
};
FalscherCode versucheFalschenCode(NetzRunde& runde) {
    RoherGast r(runde.port());
    r.eroeffne("ABCDE-FGHJK");
    r.sende(gruss("ABCDE-FGHJK"));
    runde.bis([&] {
        r.lies();
        return r.geschlossen;
    });
    return {r.siegelBruch, r.grund()};
}

TEST(NetzLoopback, ThreeWrongCodesShutTheAddressOutEvenWithTheRightOne) {
    NetzRunde runde(3);
    EXPECT_EQ(grundDesGasts(runde, "ABCDE-FGHJK"), "Netzspiel abgelehnt: Falscher Code");
    for (int i = 1; i < 3; ++i) {
        const FalscherCode r = versucheFalschenCode(runde);
        EXPECT_TRUE(r.siegelBruch);  // the host's first sealed frame: another code
        EXPECT_EQ(r.grund, "");
    }
    RoherGast richtig(runde.port());
    richtig.eroeffne(runde.code());
    richtig.sende(gruss(runde.code()));
    runde.bis([&] {
        richtig.lies();
        return richtig.geschlossen;
    });
    EXPECT_TRUE(richtig.geschlossen);
    EXPECT_FALSE(richtig.hat("willkommen"));
    EXPECT_EQ(richtig.grund(), "Zu viele falsche Codes, spaeter wieder");
    EXPECT_EQ(grundDesGasts(runde, runde.code()),
              "Netzspiel abgelehnt: Zu viele falsche Codes, spaeter wieder");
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
    // Every machine logged the same rolls and choices, and they replay to the ranking.
    const logic::Zugbuch& buch = runde.hostPartie().spiel().getZugbuch();
    EXPECT_EQ(logic::Spiel(buch).getSpielStand(), ende);
    for (const auto& m : runde.mitspieler()) {
        EXPECT_TRUE(m->spiegel.partie().spiel().getSpielStand() == ende);
        EXPECT_TRUE(m->spiegel.partie().spiel().getZugbuch() == buch);
        EXPECT_TRUE(m->abgelehnt.empty());
    }
}

json nimm(int farbe) {
    return {{"art", "nimm"}, {"farbe", farbe}};
}

// Strangers at the address of a machine that has gone from a running game; then that machine
// comes back with its seat token.
struct Fremde {
    const char* name;
    int stille;        // connections that never greet
    int falscheCodes;  // greetings with a wrong code, one after another
};

TEST(NetzLoopback, StrangersAtTheSameAddressNeverKeepASeatTokenOut) {
    const Fremde fremde[] = {
        {"acht stille Verbindungen", 8, 0},
        {"drei falsche Codes", 0, 3},
        {"beides", 8, 3},
    };
    for (const Fremde& f : fremde) {
        SCOPED_TRACE(f.name);
        net::Grenzen grenzen;  // the idle ones stay for the whole row
        NetzRunde runde(21, grenzen);
        Mitspieler& m = runde.trittBei();
        ASSERT_TRUE(runde.fordere(1, nimm(logic::GRUEN)));
        ASSERT_TRUE(runde.fordere(0, nimm(logic::BLAU)));
        ASSERT_TRUE(runde.fordere(0, {{"art", "start"}}));
        const std::string platz = m.gast->platz();
        const int maschine = m.gast->maschine();
        runde.mitspieler().clear();
        const auto& sitze = runde.hostPartie().sitze();
        ASSERT_TRUE(runde.bis([&] { return !sitze.verbunden[logic::GRUEN]; }));

        std::vector<std::unique_ptr<RoherGast>> stille;
        for (int i = 0; i < f.stille; ++i)
            stille.push_back(std::make_unique<RoherGast>(runde.port()));
        runde.bis([] { return false; }, 20);
        for (int i = 0; i < f.falscheCodes; ++i)
            EXPECT_TRUE(versucheFalschenCode(runde).siegelBruch);
        if (f.falscheCodes > 0) {  // a greeting by code from there is still shut out
            RoherGast r(runde.port());
            r.eroeffne(runde.code());
            r.sende(gruss(runde.code()));
            runde.bis([&] {
                r.lies();
                return r.geschlossen;
            });
            EXPECT_EQ(r.grund(), "Zu viele falsche Codes, spaeter wieder");
        }

        Mitspieler& zurueck = runde.trittBei(platz);
        EXPECT_EQ(zurueck.gast->zustand(), net::GastZustand::verbunden);
        EXPECT_EQ(zurueck.gast->maschine(), maschine);
        EXPECT_TRUE(sitze.verbunden[logic::GRUEN]);
        EXPECT_LE(runde.host().verbindungen(), 1 + grenzen.gruesseJeAdresse);
        for (int schritt = 0; schritt < 6; ++schritt) ASSERT_TRUE(runde.naechsterSchritt());
        EXPECT_TRUE(runde.alleGleich());
    }
}

TEST(NetzLoopback, AMachineThatAsksWithoutReadingIsDroppedWithinTheQueueCapAndMayComeBack) {
    NetzRunde runde(22);
    RoherGast roh(runde.port());
    roh.eroeffne(runde.code());
    roh.sende(gruss(runde.code()));
    ASSERT_TRUE(runde.bis([&] {
        roh.lies();
        return roh.hat("stand");
    }));
    const std::string platz = roh.erste("willkommen")->value("platz", "");
    // Each request changes the lid and asks for the state after it; nothing is read back.
    const std::size_t grenze = net::Grenzen().warteschlange;
    for (int i = 0; i < 20000 && runde.host().verbindungen() > 0; ++i) {
        std::string stapel;
        for (int k = 0; k < 100; ++k) {
            stapel +=
                roh.versiegle(nimm(logic::GRUEN).dump());  // in order: the frames are numbered
            stapel += roh.versiegle(R"({"art":"standBitte"})");
        }
        const auto warte = [&] { runde.runde(); };
        if (!roh.schreibeGanz(stapel, warte)) break;
        warte();
    }
    runde.bis([&] { return runde.host().verbindungen() == 0; }, 100);
    EXPECT_EQ(runde.host().verbindungen(), 0);
    const std::size_t hoechstens = runde.host().meisteWartende();
    EXPECT_LE(hoechstens, grenze);
    EXPECT_GT(hoechstens, grenze / 2);  // it was the queue that filled
    EXPECT_EQ(runde.hostPartie().sitze().maschine[logic::GRUEN], net::keineMaschine);

    RoherGast wieder(runde.port());
    wieder.eroeffne(runde.code(), platz);
    wieder.sende({{"art", "hallo"}, {"code", runde.code()}, {"platz", platz}});
    ASSERT_TRUE(runde.bis([&] {
        wieder.lies();
        return wieder.hat("willkommen");
    }));
    EXPECT_EQ(wieder.erste("willkommen")->value("maschine", 0), 1);
}

net::Puls kurzerPuls() {
    return {std::chrono::milliseconds(50), std::chrono::milliseconds(300)};
}

// A peer that sends a pulse every pulsAlle, or nothing at all (0), after its last request.
struct Schweigen {
    const char* name;
    int pulsAlle;
    bool getrennt;
};

const Schweigen schweigen[] = {
    {"verstummt", 0, true},
    {"pulst", 100, false},
};

TEST(NetzLoopback, AGreetedMachineThatFallsSilentIsDroppedAndItsColourWaits) {
    for (const Schweigen& s : schweigen) {
        SCOPED_TRACE(s.name);
        net::Grenzen grenzen = NetzRunde::schnelleGrenzen();
        grenzen.puls = kurzerPuls();
        NetzRunde runde(23, grenzen);
        RoherGast roh(runde.port());
        roh.eroeffne(runde.code());
        roh.sende(gruss(runde.code()));
        roh.sende(nimm(logic::GRUEN));
        const auto& sitze = runde.hostPartie().sitze();
        ASSERT_TRUE(runde.bis([&] {
            roh.lies();
            return sitze.maschine[logic::GRUEN] == 1;
        }));
        ASSERT_TRUE(runde.fordere(0, nimm(logic::BLAU)));
        ASSERT_TRUE(runde.fordere(0, {{"art", "start"}}));
        ASSERT_TRUE(sitze.verbunden[logic::GRUEN]);
        const std::chrono::milliseconds pulsAlle(s.pulsAlle);
        auto zuletzt = net::Uhr::now();
        const auto anfang = zuletzt;
        // Bounded by rounds; a second is over three times the silence that counts.
        runde.bis([&] {
            roh.lies();
            if (s.pulsAlle > 0 && net::Uhr::now() - zuletzt >= pulsAlle) {
                roh.sende({{"art", "puls"}});
                zuletzt = net::Uhr::now();
            }
            return !sitze.verbunden[logic::GRUEN] ||
                   net::Uhr::now() - anfang > std::chrono::seconds(1);
        });
        const auto nach = net::Uhr::now() - anfang;
        EXPECT_EQ(!sitze.verbunden[logic::GRUEN], s.getrennt);
        EXPECT_EQ(sitze.maschine[logic::GRUEN], 1);  // in a game the colour waits for it
        if (s.getrennt) {
            EXPECT_GE(nach, kurzerPuls().stille);
        }
        roh.lies();
        EXPECT_TRUE(roh.hat("puls"));  // the host pulses too
        EXPECT_FALSE(roh.hat("abgelehnt"));
        EXPECT_EQ(roh.geschlossen, s.getrennt);
    }
}

TEST(NetzLoopback, AJoiningMachineWhoseHostFallsSilentTriesAgainWithItsToken) {
    for (const Schweigen& s : schweigen) {
        SCOPED_TRACE(s.name);
        asio::io_context io;
        asio::ip::tcp::acceptor annahme(io, {asio::ip::make_address("127.0.0.1"), 0});
        annahme.non_blocking(true);
        net::Wiederholung wiederholung;
        wiederholung.abstand = std::chrono::milliseconds(50);
        wiederholung.puls = kurzerPuls();
        net::Gast gast("127.0.0.1", annahme.local_endpoint().port(), "K7QM2-XHR9P", "",
                       wiederholung);
        // Polls the machine and the host of our own until erfuellt, for at most 3000 rounds.
        const auto bis = [&](const std::function<bool()>& erfuellt) {
            for (int i = 0; i < 3000; ++i) {
                gast.takt();
                if (erfuellt()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        };
        RoherGast host;
        host.code = "K7QM2-XHR9P";
        ASSERT_TRUE(bis([&] { return host.nimmAn(annahme); }));
        ASSERT_TRUE(bis([&] {
            host.lies();
            return host.hat("hallo");
        }));
        host.sende({{"art", "willkommen"}, {"maschine", 1}, {"platz", "PLATZ-1"}});
        ASSERT_TRUE(bis([&] { return gast.zustand() == net::GastZustand::verbunden; }));
        const std::chrono::milliseconds pulsAlle(s.pulsAlle);
        auto zuletzt = net::Uhr::now();
        const auto anfang = zuletzt;
        bis([&] {
            host.lies();
            if (s.pulsAlle > 0 && net::Uhr::now() - zuletzt >= pulsAlle) {
                host.sende({{"art", "puls"}});
                zuletzt = net::Uhr::now();
            }
            return gast.zustand() != net::GastZustand::verbunden ||
                   net::Uhr::now() - anfang > std::chrono::seconds(1);
        });
        EXPECT_EQ(gast.zustand() == net::GastZustand::getrennt, s.getrennt);
        EXPECT_TRUE(host.hat("puls"));         // the joining machine pulses too
        ASSERT_EQ(gast.ankunft().size(), 1u);  // the welcome; pulses are not the game's
        if (!s.getrennt) continue;
        EXPECT_GE(net::Uhr::now() - anfang, kurzerPuls().stille);
        RoherGast wieder;
        wieder.plaetze = {"PLATZ-1"};
        ASSERT_TRUE(bis([&] { return wieder.nimmAn(annahme); }));
        ASSERT_TRUE(bis([&] {
            wieder.lies();
            return wieder.hat("hallo");
        }));
        EXPECT_EQ(wieder.art, 'P');  // the exchange under the seat token
        EXPECT_EQ(wieder.erste("hallo")->value("platz", ""), "PLATZ-1");
    }
}

// Programs of the older plain protocol: its greeting is a length and JSON, and so is its
// refusal; it closes at a length beyond its cap. Each side says in one line what it met.
struct AlterHost {
    const char* name;
    bool antwortet;  // with a plain refusal, else it closes at once
};

TEST(NetzLoopback, AnOlderProgramMeetingANewerOneIsToldSoOnEitherSide) {
    NetzRunde runde(31);
    RoherGast alt(runde.port());
    alt.alt = true;
    alt.schreibe(net::rahmen(gruss(runde.code())));
    ASSERT_TRUE(runde.bis([&] {
        alt.lies();
        return alt.geschlossen;
    }));
    net::Leser leser(net::groessteNachricht);
    leser.fuettere(alt.ungesiegelt().data(), alt.ungesiegelt().size());
    json antwort;
    ASSERT_EQ(leser.naechste(antwort), net::Lesestand::nachricht);
    EXPECT_EQ(antwort, json({{"art", "abgelehnt"},
                             {"grund", "Der Gastgeber hat eine neuere Version von brettspiel"}}));
    EXPECT_EQ(runde.host().verbindungen(), 0);

    for (const AlterHost a : {AlterHost{"schliesst", false}, AlterHost{"lehnt ab", true}}) {
        SCOPED_TRACE(a.name);
        asio::io_context io;
        asio::ip::tcp::acceptor annahme(io, {asio::ip::make_address("127.0.0.1"), 0});
        annahme.non_blocking(true);
        net::Gast gast("127.0.0.1", annahme.local_endpoint().port(), runde.code());
        RoherGast host;
        host.alt = true;
        for (int i = 0; i < 3000 && !host.nimmAn(annahme); ++i) gast.takt();
        for (int i = 0; i < 3000 && host.ungesiegelt().size() < 4; ++i) {
            gast.takt();
            host.lies();
        }
        // The opening reads as a length beyond the older program's cap of 64 KiB.
        ASSERT_GE(host.ungesiegelt().size(), 4u);
        EXPECT_GT(static_cast<unsigned char>(host.ungesiegelt()[0]), 0u);
        if (a.antwortet)
            host.schreibe(net::rahmen({{"art", "abgelehnt"}, {"grund", "Kein Gruss"}}));
        host.schliesse();
        for (int i = 0; i < 3000 && gast.zustand() != net::GastZustand::aufgegeben; ++i) {
            gast.takt();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(gast.zustand(), net::GastZustand::aufgegeben);
        EXPECT_EQ(gast.grund(), "Der Gastgeber hat eine aeltere Version von brettspiel");
    }
}

}  // namespace
