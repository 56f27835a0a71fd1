// The program in a network game: the shell of this process hosts or joins, and machines of
// the test's own (on the loopback address, polled each frame) play the other colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/partien.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "net/spiegel.h"
#include "tests/support/browser_zeile.h"
#include "tests/support/game_driver.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// The host's poll; its own events are dropped, since this shell plays the game.
void taktOhneEigene(net::Gastgeber& host) {
    host.takt();
    host.eigene().clear();
}

// This shell joins the host's game on loopback and takes blue; the host takes green and starts.
bool spieleBlauGegenGruen(net::Gastgeber& host, const std::string& code,
                          const net::Wiederholung& wiederholung = net::Wiederholung()) {
    const int willkommen = netzspiel::uebernahmen();
    if (!netzspiel::trittBei("127.0.0.1", host.port(), code, "", wiederholung)) return false;
    if (!framesUntil([&] {
            taktOhneEigene(host);
            return netzspiel::sitze() != nullptr && netzspiel::uebernahmen() > willkommen;
        }, 200))
        return false;
    const Pixel blau = menuFieldPixel(logic::BLAU);
    clickPixel(blau.x, blau.y);
    if (!framesUntil([&] {
            taktOhneEigene(host);
            return host.tisch().partie().sitze().maschine[logic::BLAU] == 1;
        }, 200))
        return false;
    host.anfrage({{"art", "nimm"}, {"farbe", logic::GRUEN}});
    host.anfrage({{"art", "start"}});
    return true;
}

// Green, the host's, takes its turn: a roll, or its first candidate.
void spieleGruen(net::Gastgeber& host) {
    const net::Partie& p = host.tisch().partie();
    if (p.amZug() != logic::GRUEN || p.fertig()) return;
    host.anfrage(p.offeneAugen() == 0
                     ? json{{"art", "wuerfeln"}, {"farbe", logic::GRUEN}}
                     : json{{"art", "waehle"}, {"farbe", logic::GRUEN}, {"figur", p.kandidaten().front()}});
}

std::vector<std::string> texte() {
    std::vector<std::string> t;
    for (const Hinweis& h : hinweisZeilen()) t.push_back(h.text);
    return t;
}

bool zeigt(const std::string& text) {
    for (const std::string& t : texte())
        if (t == text) return true;
    return false;
}

// A joining machine of the test's own: it plays its colours at once, one request per event.
struct Bot {
    net::Gast gast;
    net::Spiegel spiegel;
    std::uint64_t gefragtBei = ~0ull;
    int abgelehnt = 0;

    // A watcher (zuschauen) holds no colour, so it never asks for a move.
    Bot(unsigned short port, const std::string& code, net::Wiederholung w = net::Wiederholung(),
        bool zuschauen = false)
        : gast("127.0.0.1", port, code, "", w, zuschauen) {}
    void takt() {
        gast.takt();
        while (!gast.ankunft().empty()) {
            const json n = gast.ankunft().front();
            gast.ankunft().pop_front();
            if (n.value("art", "") == "abgelehnt") ++abgelehnt;
            if (spiegel.nimm(n) == net::Spiegelung::brauchtStand) gast.sende({{"art", "standBitte"}});
        }
        const net::Partie& p = spiegel.partie();
        if (!p.gestartet() || p.fertig() || gefragtBei == spiegel.nummer()) return;
        const int farbe = p.amZug();
        if (p.sitze().maschine[farbe] != gast.maschine() || p.sitze().computer[farbe]) return;
        gefragtBei = spiegel.nummer();
        if (p.offeneAugen() == 0) {
            gast.sende({{"art", "wuerfeln"}, {"farbe", farbe}});
        } else {
            gast.sende({{"art", "waehle"}, {"farbe", farbe}, {"figur", p.kandidaten().front()}});
        }
    }
};

// Port and code of the host's line "Netzspiel offen: Port <port>, Code <code>".
unsigned short portIn(const std::string& zeile) {
    return static_cast<unsigned short>(std::stoi(zeile.substr(zeile.find("Port ") + 5)));
}
std::string codeIn(const std::string& zeile) {
    return zeile.substr(zeile.rfind(' ') + 1);
}

// A machine that has lost its host tries again every two seconds: frames until it is back,
// each with a pause, so that the wait costs no processor.
bool bisZurueck(const std::function<bool()>& erfuellt) {
    return framesUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return erfuellt();
        },
        3000);
}

std::optional<spielstand::Netz> gespeichertesNetz() {
    const auto s = spielstand::lade();
    return s ? s->netz : std::nullopt;
}

class Netz : public ::testing::Test {
protected:
    void SetUp() override {
        // These games are judged by their states alone: fast play draws one frame in 25.
        setenv("BRETTSPIEL_TEST_SCHNELL", "25", 1);
        startProgram();
        schnellSpiel = true;
        ASSERT_TRUE(backToMenu());
    }
    void TearDown() override {
        netzspiel::beende();
        schnellSpiel = false;
        reshape(600, 600);
    }
    // Frames with the bots polled before each, until the condition holds.
    bool bis(const std::function<bool()>& erfuellt, int maxFrames) {
        return framesUntil(
            [&] {
                for (auto& b : bots) b->takt();
                return erfuellt();
            },
            maxFrames);
    }
    std::vector<std::unique_ptr<Bot>> bots;
};

TEST_F(Netz, TheHostsShellPlaysAWholeGameWithJoiningMachinesThroughItsEvents) {
    std::string zeile;
    ASSERT_TRUE(netzspiel::eroeffne(0, 99, zeile));
    const std::string code = codeIn(zeile);
    const unsigned short port = portIn(zeile);
    EXPECT_EQ(zeile, "Netzspiel offen: Port " + std::to_string(port) + ", Code " + code);
    EXPECT_TRUE(zeigt("Netzspiel offen: Port " + std::to_string(port)));
    EXPECT_TRUE(zeigt("Code " + code));
    for (int i = 0; i < 2; ++i) bots.push_back(std::make_unique<Bot>(port, code));
    ASSERT_TRUE(bis([&] { return bots[0]->gast.maschine() > 0 && bots[1]->gast.maschine() > 0; }, 200));
    // Two colours keep the game short: blue at the first joining machine, green the host's
    // computer; the second joining machine watches.
    bots[0]->gast.sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    // The host's own colour goes to its computer with a right click, as at one desk.
    const Pixel gruen = menuFieldPixel(logic::GRUEN);
    rightClickPixel(gruen.x, gruen.y);
    ASSERT_TRUE(bis([&] { return spiel->getPlayerCount() == 2 && computerFarben[logic::GRUEN]; }, 2000));
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    ASSERT_TRUE(bis([&] { return spiel->istGestartet(); }, 200));
    const int vorher = netzspiel::uebernahmen();
    kleinesFenster();  // the whole game, of which the states are compared
    ASSERT_TRUE(bis([&] { return spiel->getSiegerCount() == spiel->getPlayerCount() && !netzspiel::wartet(); },
                    200000));
    for (const auto& b : bots) {
        EXPECT_TRUE(b->spiegel.partie().spiel().getSpielStand() == spiel->getSpielStand());
        EXPECT_EQ(b->abgelehnt, 0);
    }
    EXPECT_EQ(netzspiel::uebernahmen(), vorher);  // every event played, never the whole state
}

TEST_F(Netz, TheHostsShellSaysAColourWhoseMachineFellSilentIsNotConnected) {
    net::Grenzen grenzen;
    grenzen.puls = {std::chrono::milliseconds(50), std::chrono::milliseconds(300)};
    std::string zeile;
    ASSERT_TRUE(netzspiel::eroeffne(0, 7, zeile, "127.0.0.1", grenzen));
    // A machine that never pulses: it falls silent as soon as it stops asking.
    net::Wiederholung stumm;
    stumm.puls.abstand = std::chrono::hours(1);
    bots.push_back(std::make_unique<Bot>(portIn(zeile), codeIn(zeile), stumm));
    ASSERT_TRUE(bis([&] { return bots[0]->gast.maschine() > 0; }, 200));
    bots[0]->gast.sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    const Pixel gruen = menuFieldPixel(logic::GRUEN);
    rightClickPixel(gruen.x, gruen.y);
    ASSERT_TRUE(
        bis([&] { return spiel->getPlayerCount() == 2 && computerFarben[logic::GRUEN]; }, 2000));
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    ASSERT_TRUE(bis([&] { return spiel->istGestartet(); }, 200));
    EXPECT_FALSE(zeigt("Blau ist nicht verbunden (u: Computer)"));
    // The machine is no longer polled: it sends nothing more, and the host's pulses find it
    // silent.
    ASSERT_TRUE(bisZurueck([] { return zeigt("Blau ist nicht verbunden (u: Computer)"); }));
    EXPECT_EQ(bots[0]->abgelehnt, 0);
}

TEST_F(Netz, AJoiningShellTakesAColourRollsByTheHostAndRefusesForcedResults) {
    std::string fehler;
    auto host = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 17, fehler, "127.0.0.1");
    ASSERT_TRUE(host);
    ASSERT_TRUE(netzspiel::trittBei("127.0.0.1", host->port(), "k7qm2 xhr9p"));
    const auto& tisch = host->tisch();
    const auto takt = [&] {
        host->takt();
        host->eigene().clear();
    };
    ASSERT_TRUE(framesUntil([&] { takt(); return netzspiel::sitze() != nullptr && netzspiel::uebernahmen() > 0; }, 200));
    const Pixel blau = menuFieldPixel(logic::BLAU);
    clickPixel(blau.x, blau.y);
    ASSERT_TRUE(framesUntil([&] { takt(); return tisch.partie().sitze().maschine[logic::BLAU] == 1; }, 200));
    host->anfrage({{"art", "nimm"}, {"farbe", logic::GRUEN}});
    // Only the host starts.
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    EXPECT_TRUE(zeigt("Im Netzspiel startet der Gastgeber"));
    host->anfrage({{"art", "start"}});
    ASSERT_TRUE(framesUntil([&] { takt(); return spiel->istGestartet(); }, 200));
    // Green, the host's, begins: this machine watches until blue is on turn.
    ASSERT_TRUE(framesUntil([&] {
        takt();
        const net::Partie& p = tisch.partie();
        if (p.amZug() == logic::GRUEN && !p.fertig()) {
            host->anfrage(p.offeneAugen() == 0
                              ? json{{"art", "wuerfeln"}, {"farbe", logic::GRUEN}}
                              : json{{"art", "waehle"}, {"farbe", logic::GRUEN}, {"figur", p.kandidaten().front()}});
        }
        return p.amZug() == logic::BLAU && leertasteWuerfelt();
    }, 5000)) << "events " << tisch.ereignisNummer() << ", scene action " << Board::make;
    EXPECT_TRUE(zeigt("Blau: Leertaste zum Wuerfeln"));
    const std::uint64_t vorher = tisch.ereignisNummer();
    const logic::SpielStand stand = spiel->getSpielStand();
    press('6');
    EXPECT_TRUE(zeigt("Im Netzspiel gibt es keine festen Wuerfe: Leertaste wuerfelt"));
    // Neither a move taken back nor a hint: the corner says so, and nothing goes to the host.
    press('\b');
    EXPECT_TRUE(zeigt("Im Netzspiel kann kein Zug zurueckgenommen werden"));
    press('?');
    EXPECT_TRUE(zeigt("Im Netzspiel gibt es keine Tipps"));
    for (int i = 0; i < 10; ++i) {
        takt();
        frames(1);
    }
    EXPECT_EQ(tisch.ereignisNummer(), vorher);
    EXPECT_TRUE(spiel->getSpielStand() == stand);
    press(' ');
    // The roll, and the host's choice where there is nothing to choose.
    ASSERT_TRUE(framesUntil([&] { takt(); return tisch.ereignisNummer() > vorher; }, 200));
    // The host's roll is the one the die shows here.
    const int augen = tisch.partie().letztesErgebnis() != nullptr ? tisch.partie().offeneAugen() : 0;
    ASSERT_TRUE(framesUntil([&] { takt(); return !netzspiel::wartet() && (szeneRuht() || wahlBereit()); }, 2000));
    if (augen > 0) {
        EXPECT_EQ(letzteWuerfelAugen, augen);
    }
    EXPECT_EQ(net::standNummer(*spiel, offeneAugen(), tisch.partie().sitze()), tisch.partie().standNummer());
}

// The host's save holds port, code and seats: "Weiterspielen" opens the same game there again,
// and the joining machine, trying all the while, comes back to its colour with its token.
// No save of an earlier case: Start would ask before it replaces one.
void ohneSpielstand() {
    spielstand::entferne();
    gespeicherterStand.reset();
}

TEST_F(Netz, TheHostsSaveOpensTheGameAgainAndTheJoiningMachineReturnsWithItsToken) {
    ohneSpielstand();
    kleinesFenster();  // states, never pixels
    std::string zeile;
    ASSERT_TRUE(netzspiel::eroeffne(0, 5, zeile));
    const unsigned short port = portIn(zeile);
    const std::string code = codeIn(zeile);
    bots.push_back(std::make_unique<Bot>(port, code));
    Bot& bot = *bots[0];
    ASSERT_TRUE(bis([&] { return bot.gast.maschine() > 0; }, 200));
    bot.gast.sende({{"art", "nimm"}, {"farbe", logic::GRUEN}});
    const Pixel blau = menuFieldPixel(logic::BLAU);
    rightClickPixel(blau.x, blau.y);
    ASSERT_TRUE(bis([&] { return spiel->getPlayerCount() == 2 && computerFarben[logic::BLAU]; }, 2000));
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    ASSERT_TRUE(bis([&] { return spiel->istGestartet() && szeneRuht() && !netzspiel::wartet(); }, 2000));
    const auto netz = gespeichertesNetz();
    ASSERT_TRUE(netz.has_value());
    EXPECT_TRUE(netz->gastgeber);
    EXPECT_EQ(netz->port, port);
    EXPECT_EQ(netz->code, code);
    EXPECT_EQ(netz->plaetze, std::vector<std::string>{bot.gast.platz()});
    EXPECT_EQ(netz->maschine, (std::array<int, 4>{1, 0, -1, -1}));

    // The host ends; started again, its lid offers the game, and it opens where it was.
    netzspiel::beende();
    ASSERT_TRUE(bis([&] { return bot.gast.zustand() == net::GastZustand::getrennt; }, 200));
    ASSERT_TRUE(backToMenu());
    ASSERT_TRUE(weiterspielenAngeboten());
    const logic::SpielStand gespeichert = spielstand::lade()->spiel;
    const Pixel weiter = menuFieldPixel(weiterspielenFlaeche);
    ::testing::internal::CaptureStdout();
    clickPixel(weiter.x, weiter.y);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              zeile + "\n" + testsupport::browserZeile(std::to_string(port), code));
    ASSERT_TRUE(netzspiel::gastgeber());
    EXPECT_TRUE(spiel->getSpielStand() == gespeichert);
    EXPECT_TRUE(computerFarben[logic::BLAU]);
    ASSERT_TRUE(bisZurueck([&] {
        bot.takt();
        return bot.gast.zustand() == net::GastZustand::verbunden && netzspiel::sitze()->verbunden[logic::GRUEN];
    }));
    EXPECT_EQ(bot.gast.maschine(), 1);
    // The game goes on: green, on turn, rolls at its machine, and every machine shows it.
    ASSERT_TRUE(bis([&] {
        return bot.spiegel.partie().letztesErgebnis() != nullptr && szeneRuht() && !netzspiel::wartet();
    }, 2000));
    EXPECT_EQ(bot.abgelehnt, 0);
    EXPECT_EQ(net::standNummer(*spiel, offeneAugen(), bot.spiegel.partie().sitze()),
              bot.spiegel.partie().standNummer());
}

// A joining machine keeps the game with host, port, code and its seat token: the host that
// comes back after a crash finds it again, and so does "Weiterspielen" after it has ended.
TEST_F(Netz, AJoiningShellsSaveFindsTheHostAgainWithItsToken) {
    std::string fehler;
    const std::string code = "K7QM2-XHR9P";
    auto host = net::Gastgeber::oeffne(0, code, 17, fehler, "127.0.0.1");
    ASSERT_TRUE(host);
    const unsigned short port = host->port();
    ohneSpielstand();
    kleinesFenster();  // states, never pixels
    ASSERT_TRUE(spieleBlauGegenGruen(*host, code));
    const auto takt = [&] { taktOhneEigene(*host); };
    // Green, the host's, plays its first turn; blue waits at this machine.
    ASSERT_TRUE(framesUntil([&] {
        takt();
        spieleGruen(*host);
        const net::Partie& p = host->tisch().partie();
        return p.amZug() == logic::BLAU && leertasteWuerfelt();
    }, 5000));
    auto netz = gespeichertesNetz();
    ASSERT_TRUE(netz.has_value());
    EXPECT_FALSE(netz->gastgeber);
    EXPECT_EQ(netz->host, "127.0.0.1");
    EXPECT_EQ(netz->port, port);
    EXPECT_EQ(netz->code, "K7QM2XHR9P");
    EXPECT_EQ(netz->platz, host->tisch().plaetze().at(0));
    EXPECT_TRUE(spielstand::lade()->spiel == spiel->getSpielStand());

    // The host crashes and comes back with its game and tokens, on the same port.
    const logic::SpielStand stand = host->tisch().partie().spiel().getSpielStand();
    const net::Sitze sitze = host->tisch().partie().sitze();
    const std::vector<std::string> plaetze = host->tisch().plaetze();
    host.reset();
    ASSERT_TRUE(framesUntil([] { return zeigt("Der Gastgeber ist nicht verbunden"); }, 200));
    host = net::Gastgeber::oeffne(port, code, 18, fehler, "127.0.0.1");
    ASSERT_TRUE(host) << fehler;
    ASSERT_TRUE(host->fahreFort(stand, sitze, plaetze));
    const auto zurueck = [&] {
        takt();
        const net::Partie& p = host->tisch().partie();
        return p.sitze().verbunden[logic::BLAU] && !netzspiel::wartet() && szeneRuht() &&
               net::standNummer(*spiel, offeneAugen(), p.sitze()) == p.standNummer();
    };
    ASSERT_TRUE(bisZurueck(zurueck));
    EXPECT_EQ(host->tisch().plaetze(), plaetze);

    // This machine ends; "Weiterspielen" greets the host again with the token of its save.
    netzspiel::beende();
    ASSERT_TRUE(framesUntil([&] { takt(); return !host->tisch().partie().sitze().verbunden[logic::BLAU]; }, 200));
    ASSERT_TRUE(backToMenu());
    ASSERT_TRUE(weiterspielenAngeboten());
    const Pixel weiter = menuFieldPixel(weiterspielenFlaeche);
    clickPixel(weiter.x, weiter.y);
    ASSERT_TRUE(bisZurueck(zurueck));
    EXPECT_EQ(host->tisch().plaetze(), plaetze);  // its old seat, no new machine
    EXPECT_TRUE(netzspiel::spieltHier(logic::BLAU));
    ASSERT_TRUE(framesUntil([&] { takt(); return leertasteWuerfelt(); }, 500));
    press(' ');
    const std::uint64_t vorher = host->tisch().ereignisNummer();
    ASSERT_TRUE(framesUntil([&] { takt(); return host->tisch().ereignisNummer() > vorher; }, 200));

    // A host that does not know the token refuses it: this machine goes back to the lid
    // and keeps its save for another try.
    ASSERT_TRUE(bisZurueck([&] { takt(); return szeneRuht() && !netzspiel::wartet(); }));
    host.reset();
    host = net::Gastgeber::oeffne(port, code, 19, fehler, "127.0.0.1");
    ASSERT_TRUE(host) << fehler;
    ASSERT_TRUE(host->fahreFort(stand, sitze, {"ANDERESZEICHEN00"}));
    ASSERT_TRUE(bisZurueck([&] { takt(); return !netzspiel::aktiv() && inMenu(); }));
    EXPECT_TRUE(zeigt("Netzspiel abgelehnt: Das Spiel hat schon begonnen"));
    EXPECT_TRUE(weiterspielenAngeboten());
    EXPECT_EQ(gespeichertesNetz()->platz, plaetze.at(0));
}

// Machines that have gone leave their colours waiting; u on the host hands them to the
// computer and says which, and that none waits once it has.
TEST_F(Netz, UOnTheHostSaysWhichColoursTheComputerNowPlays) {
    ohneSpielstand();
    kleinesFenster();  // states, never pixels
    std::string zeile;
    ASSERT_TRUE(netzspiel::eroeffne(0, 7, zeile));
    for (int i = 0; i < 2; ++i) bots.push_back(std::make_unique<Bot>(portIn(zeile), codeIn(zeile)));
    ASSERT_TRUE(bis([&] { return bots[0]->gast.maschine() > 0 && bots[1]->gast.maschine() > 0; }, 200));
    bots[0]->gast.sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    bots[1]->gast.sende({{"art", "nimm"}, {"farbe", logic::ORANGE}});
    const Pixel gruen = menuFieldPixel(logic::GRUEN);
    rightClickPixel(gruen.x, gruen.y);
    ASSERT_TRUE(bis([&] { return spiel->getPlayerCount() == 3 && computerFarben[logic::GRUEN]; }, 2000));
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    const auto inRuhe = [] { return spiel->istGestartet() && Board::make == NONE && szeneRuht(); };
    ASSERT_TRUE(bis(inRuhe, 2000));
    press('u');
    EXPECT_TRUE(zeigt("Keine Farbe wartet auf ihren Rechner"));
    bots.clear();
    ASSERT_TRUE(bis([&] {
        const net::Sitze& s = *netzspiel::sitze();
        return !s.verbunden[logic::BLAU] && !s.verbunden[logic::ORANGE] && inRuhe();
    }, 2000));
    press('u');
    EXPECT_TRUE(zeigt("Der Computer spielt Blau und Orange"));
    ASSERT_TRUE(bis([&] { return computerFarben[logic::BLAU] && computerFarben[logic::ORANGE] && inRuhe(); }, 2000));
    press('u');
    EXPECT_TRUE(zeigt("Keine Farbe wartet auf ihren Rechner"));
}

// The host goes while this machine chooses, with its choice on the way: the choice stays
// open, and the next one says why it goes nowhere. Once the tries (shortened here) give up,
// the scene leaves the choice for the lid, which offers the game again from the untouched
// save, with the host and the seat token.
TEST_F(Netz, AJoiningShellInAChoiceSaysSoWhenItsHostIsAwayAndGivesUpToTheLid) {
    ohneSpielstand();
    kleinesFenster();  // states, never pixels
    std::string fehler;
    auto host = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 17, fehler, "127.0.0.1");
    ASSERT_TRUE(host);
    net::Wiederholung kurz;
    kurz.abstand = std::chrono::milliseconds(100);
    kurz.aufgebenNach = std::chrono::milliseconds(3000);
    ASSERT_TRUE(spieleBlauGegenGruen(*host, "K7QM2-XHR9P", kurz));
    const auto takt = [&] { taktOhneEigene(*host); };
    // Green is the host's; blue rolls here until it has a choice.
    ASSERT_TRUE(framesUntil([&] {
        takt();
        spieleGruen(*host);
        const net::Partie& p = host->tisch().partie();
        if (p.amZug() == logic::BLAU && leertasteWuerfelt()) press(' ');
        return p.amZug() == logic::BLAU && wahlBereit() && fokusKandidat() != nullptr && !netzspiel::wartet() &&
               Board::make == NONE;
    }, 20000));
    press('u');
    EXPECT_TRUE(zeigt("Den Computer setzt der Gastgeber ein"));
    press('\r');  // goes out; the host, about to go, never answers it
    ASSERT_TRUE(netzspiel::wartet());
    host.reset();
    ASSERT_TRUE(framesUntil([] { return zeigt("Der Gastgeber ist nicht verbunden"); }, 200));
    const logic::SpielStand stand = spiel->getSpielStand();
    ASSERT_TRUE(wahlBereit() && Board::make == NONE);
    const auto gespeichert = spielstand::lade();
    ASSERT_TRUE(gespeichert && gespeichert->netz && !gespeichert->netz->platz.empty());
    press('\r');
    EXPECT_TRUE(zeigt("Nicht gesendet: Gastgeber nicht verbunden"));
    EXPECT_TRUE(wahlBereit());
    EXPECT_TRUE(spiel->getSpielStand() == stand);

    ASSERT_TRUE(bisZurueck([] { return !netzspiel::aktiv(); }));
    EXPECT_TRUE(zeigt("Die Verbindung zum Gastgeber ist verloren"));
    EXPECT_FALSE(wahlBereit());
    press('\r');  // in the way to the lid: no choice left to make
    ASSERT_TRUE(framesUntil([] { return inMenu() && szeneRuht(); }, 2000));
    EXPECT_TRUE(weiterspielenAngeboten());
    EXPECT_TRUE(spielstand::lade() == gespeichert);
}

TEST_F(Netz, AJoinWithAWrongCodeSaysSoAndTheLidStaysUsable) {
    std::string fehler;
    auto host = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 17, fehler, "127.0.0.1");
    ASSERT_TRUE(host);
    ASSERT_TRUE(netzspiel::trittBei("127.0.0.1", host->port(), "AAAAA-AAAAA"));
    ASSERT_TRUE(framesUntil([&] { host->takt(); return !netzspiel::aktiv(); }, 2000));
    EXPECT_TRUE(zeigt("Netzspiel abgelehnt: Falscher Code"));
    EXPECT_TRUE(startGame({logic::GRUEN, logic::ORANGE}));  // a game at this desk
}

}  // namespace

namespace {

// The host's game near its end, this machine watching: once its ranking is complete the
// host's m ends the network game, and the ranking here stays without a word of a lost
// connection until m.
TEST_F(Netz, AFinishedGamesRankingSaysNothingOfTheHostLeaving) {
    ohneSpielstand();
    kleinesFenster();  // states, never pixels
    std::string fehler;
    const std::string code = "K7QM2-XHR9P";
    auto host = net::Gastgeber::oeffne(0, code, 21, fehler, "127.0.0.1");
    ASSERT_TRUE(host) << fehler;
    // GRUEN's last piece reaches the goal with a one; BLAU is the host's computer.
    logic::SpielStand stand;
    stand.spieler = {logic::SpielerStand{logic::GRUEN, {45, 46, 47, 43}, {0, 1, 2, 3}},
                     logic::SpielerStand{logic::BLAU, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    net::Sitze sitze;
    sitze.maschine = {net::gastgeberMaschine, net::gastgeberMaschine, net::keineMaschine, net::keineMaschine};
    sitze.computer[logic::BLAU] = true;
    ASSERT_TRUE(host->fahreFort(stand, sitze, {"ZUSCHAUERZEICHEN"}));
    ASSERT_TRUE(netzspiel::trittBei("127.0.0.1", host->port(), code, "ZUSCHAUERZEICHEN"));
    const auto takt = [&] {
        host->takt();
        host->eigene().clear();
    };
    ASSERT_TRUE(framesUntil([&] { takt(); return spiel->istGestartet(); }, 500));
    ASSERT_TRUE(framesUntil([&] {
        takt();
        const net::Partie& p = host->tisch().partie();
        if (!p.fertig() && !netzspiel::wartet())
            host->anfrage(p.offeneAugen() == 0
                              ? json{{"art", "wuerfeln"}, {"farbe", p.amZug()}}
                              : json{{"art", "waehle"}, {"farbe", p.amZug()}, {"figur", p.kandidaten().front()}});
        return ranglisteSichtbar() && Board::make == NONE;
    }, 20000));
    ASSERT_TRUE(host->tisch().partie().fertig());

    host.reset();  // the host's m on its ranking
    std::string gesagt;
    for (int i = 0; i < 200 && gesagt.empty(); ++i) {
        frames(1);
        for (const std::string& t : texte())
            if (t.find("verbunden") != std::string::npos) gesagt = t;
    }
    EXPECT_EQ(gesagt, "");
    EXPECT_FALSE(netzspiel::aktiv());
    EXPECT_TRUE(ranglisteSichtbar());
    EXPECT_TRUE(spiel->istGestartet());
    press('m');
    EXPECT_TRUE(untilMenu());
    EXPECT_TRUE(texte().empty());
}

// The game's own move on the host's Tisch: the colour on turn, if the host holds it.
void spieleHost(net::Gastgeber& host) {
    const net::Partie& p = host.tisch().partie();
    if (!p.gestartet() || p.fertig() || p.sitze().maschine[p.amZug()] != net::gastgeberMaschine) return;
    host.anfrage(p.offeneAugen() == 0
                     ? json{{"art", "wuerfeln"}, {"farbe", p.amZug()}}
                     : json{{"art", "waehle"}, {"farbe", p.amZug()}, {"figur", p.kandidaten().front()}});
}

const char* const schautNurZu = "Dieser Rechner schaut nur zu";

// Three machines play a seeded game; this shell comes in the middle of it to watch, shows it
// from there without a colour, says so for every key of the game, and ends with the same
// ranking, without a save of its own.
TEST_F(Netz, AWatchingShellComesInTheMiddleOfAThreeMachineGameAndEndsWithItsRanking) {
    ohneSpielstand();
    kleinesFenster();  // states, never pixels
    std::string fehler;
    const std::string code = "K7QM2-XHR9P";
    auto host = net::Gastgeber::oeffne(0, code, 23, fehler, "127.0.0.1");
    ASSERT_TRUE(host) << fehler;
    const auto spielen = [&] {
        taktOhneEigene(*host);
        spieleHost(*host);
        taktOhneEigene(*host);
    };
    for (int i = 0; i < 2; ++i) bots.push_back(std::make_unique<Bot>(host->port(), code));
    ASSERT_TRUE(bis([&] { spielen(); return bots[0]->gast.maschine() > 0 && bots[1]->gast.maschine() > 0; }, 200));
    bots[0]->gast.sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    bots[1]->gast.sende({{"art", "nimm"}, {"farbe", logic::ORANGE}});
    host->anfrage({{"art", "nimm"}, {"farbe", logic::GRUEN}});
    ASSERT_TRUE(bis([&] { spielen(); return host->tisch().partie().spiel().getPlayerCount() == 3; }, 200));
    host->anfrage({{"art", "start"}});
    const net::Partie& partie = host->tisch().partie();
    ASSERT_TRUE(bis([&] { spielen(); return host->tisch().ereignisNummer() >= 80 || partie.fertig(); }, 20000));
    ASSERT_FALSE(partie.fertig());

    const int vorher = netzspiel::uebernahmen();
    ASSERT_TRUE(netzspiel::schaueZu("127.0.0.1", host->port(), code));
    ASSERT_TRUE(bis([&] {
        spielen();
        return netzspiel::uebernahmen() > vorher && spiel->istGestartet() && szeneRuht();
    }, 2000));
    EXPECT_TRUE(netzspiel::zuschauer());
    EXPECT_EQ(partie.sitze().zuschauer, 1);
    for (const auto& b : bots) EXPECT_EQ(b->spiegel.partie().sitze().zuschauer, 1);
    EXPECT_TRUE(zeigt("1 schaut zu"));
    for (int f = 0; f < 4; ++f) EXPECT_FALSE(netzspiel::spieltHier(static_cast<logic::Farbe>(f)));

    // The machines that play wait meanwhile: the scene comes to rest on the last event, or
    // to the choice it waits for.
    ASSERT_TRUE(framesUntil([] {
        return (szeneRuht() || wahlBereit()) && Board::make == NONE && !netzspiel::wartet();
    }, 2000));
    const std::uint64_t nummer = host->tisch().ereignisNummer();
    for (const unsigned char taste : {' ', '\r', '6', '?', '\b', 'u'}) {
        meldeInEcke("");
        press(taste);
        EXPECT_TRUE(zeigt(schautNurZu)) << "key " << static_cast<int>(taste);
    }
    const float winkel = yang;
    press('a');  // the camera is this machine's own
    EXPECT_NE(yang, winkel);
    for (int i = 0; i < 20; ++i) {
        taktOhneEigene(*host);
        frames(1);
    }
    EXPECT_EQ(host->tisch().ereignisNummer(), nummer);
    EXPECT_EQ(host->verbindungen(), 3);  // nothing refused, nobody disconnected

    ASSERT_TRUE(bis([&] {
        spielen();
        return partie.fertig() && spiel->getSiegerCount() == spiel->getPlayerCount() &&
               !netzspiel::wartet();
    }, 200000));
    EXPECT_TRUE(spiel->getSpielStand() == partie.spiel().getSpielStand());
    EXPECT_EQ(spiel->getSpielStand().sieger, partie.spiel().getSpielStand().sieger);
    // The whole log from the game's start, also of the moves before it came.
    EXPECT_TRUE(spiel->getZugbuch() == partie.spiel().getZugbuch());
    for (const auto& b : bots) EXPECT_EQ(b->abgelehnt, 0);
    EXPECT_FALSE(spielstand::lade().has_value());  // a watcher keeps no save
    // but the game it watched to the end, to watch again, log and all.
    const std::vector<partien::Partie> gemerkt = partien::lies();
    EXPECT_TRUE(std::any_of(gemerkt.begin(), gemerkt.end(), [&](const partien::Partie& g) {
        return g.stand.zugbuch == partie.spiel().getZugbuch();
    }));
}

// The host shell's lid and corner count the watchers; a watcher that asks for anything is
// refused until the host drops it, and its going changes nothing for the players.
TEST_F(Netz, TheHostCountsItsWatchersAndRefusesTheirRequestsUntilItDropsThem) {
    ohneSpielstand();
    std::string zeile;
    ASSERT_TRUE(netzspiel::eroeffne(0, 31, zeile, "127.0.0.1"));
    const unsigned short port = portIn(zeile);
    const std::string code = codeIn(zeile);
    net::Wiederholung einmal;  // a watcher the host drops does not come back within the test
    einmal.abstand = std::chrono::hours(1);
    bots.push_back(std::make_unique<Bot>(port, code));
    for (int i = 0; i < 2; ++i) bots.push_back(std::make_unique<Bot>(port, code, einmal, true));
    Bot &spieler = *bots[0], &frager = *bots[1];
    ASSERT_TRUE(bis([&] { return zeigt("2 schauen zu"); }, 400));
    const auto aufDemDeckel = [](const std::string& text) {
        for (const netzdeckel::Eintrag& e : netzdeckel::eintraege(-1))
            if (e.text == text) return true;
        return false;
    };
    EXPECT_TRUE(aufDemDeckel("2 schauen zu"));
    EXPECT_EQ(spieler.spiegel.partie().sitze().zuschauer, 2);
    EXPECT_GE(frager.gast.maschine(), net::ersterZuschauer);
    EXPECT_EQ(frager.gast.platz(), "");

    spieler.gast.sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    const Pixel gruen = menuFieldPixel(logic::GRUEN);
    clickPixel(gruen.x, gruen.y);
    ASSERT_TRUE(bis([&] { return spiel->getPlayerCount() == 2; }, 400));
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    ASSERT_TRUE(bis([&] { return spiel->istGestartet() && szeneRuht(); }, 2000));
    const net::Sitze sitze = *netzspiel::sitze();
    const logic::SpielStand stand = spiel->getSpielStand();

    const json anfragen[] = {
        {{"art", "wuerfeln"}, {"farbe", logic::GRUEN}},
        {{"art", "waehle"}, {"farbe", logic::GRUEN}, {"figur", 0}},
        {{"art", "computer"}, {"farbe", logic::BLAU}},
        {{"art", "nimm"}, {"farbe", logic::ORANGE}},
        {{"art", "standBitte"}},
    };
    for (const json& a : anfragen) frager.gast.sende(a);
    ASSERT_TRUE(bis([&] { return zeigt("1 schaut zu"); }, 400));
    EXPECT_EQ(frager.abgelehnt, net::fehlerGrenze);
    EXPECT_NE(frager.gast.zustand(), net::GastZustand::verbunden);
    EXPECT_TRUE(spiel->getSpielStand() == stand);
    bots.pop_back();  // the other watcher drops
    ASSERT_TRUE(bis([&] { return !zeigt("1 schaut zu"); }, 400));
    EXPECT_EQ(netzspiel::sitze()->maschine, sitze.maschine);
    EXPECT_EQ(netzspiel::sitze()->verbunden, sitze.verbunden);
    EXPECT_EQ(netzspiel::sitze()->zuschauer, 0);
    EXPECT_TRUE(spiel->getSpielStand() == stand);
    EXPECT_EQ(spieler.abgelehnt, 0);
    EXPECT_TRUE(leertasteWuerfelt());  // green, on turn here, plays on
}

}  // namespace
