// The program in a network game: the shell of this process hosts or joins, and machines of
// the test's own (on the loopback address, polled each frame) play the other colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "net/spiegel.h"
#include "tests/support/game_driver.h"

namespace {

using nlohmann::json;
using namespace testsupport;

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

    Bot(unsigned short port, const std::string& code) : gast("127.0.0.1", port, code) {}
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

class Netz : public ::testing::Test {
protected:
    void SetUp() override {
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
    const std::string code = zeile.substr(zeile.rfind(' ') + 1);
    const unsigned short port = static_cast<unsigned short>(std::stoi(zeile.substr(zeile.find("Port ") + 5)));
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
    EXPECT_TRUE(zeigt("Im Netzspiel wuerfelt nur der Gastgeber"));
    for (int i = 0; i < 10; ++i) {
        takt();
        frames(1);
    }
    EXPECT_EQ(tisch.ereignisNummer(), vorher);
    EXPECT_TRUE(spiel->getSpielStand() == stand);
    press(' ');
    ASSERT_TRUE(framesUntil([&] { takt(); return tisch.ereignisNummer() == vorher + 1; }, 200));
    // The host's roll is the one the die shows here.
    const int augen = tisch.partie().letztesErgebnis() != nullptr ? tisch.partie().offeneAugen() : 0;
    ASSERT_TRUE(framesUntil([&] { takt(); return !netzspiel::wartet() && (szeneRuht() || wahlBereit()); }, 2000));
    if (augen > 0) {
        EXPECT_EQ(letzteWuerfelAugen, augen);
    }
    EXPECT_EQ(net::standNummer(*spiel, offeneAugen(), tisch.partie().sitze()), tisch.partie().standNummer());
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
