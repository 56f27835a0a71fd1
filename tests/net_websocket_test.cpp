#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "net/asio.h"
#include "net/rahmen.h"
#include "tests/support/netz_runde.h"
#include "tests/support/ws_bruecke.h"

using testsupport::NetzRunde;
using testsupport::WsBruecke;

namespace {

// A host, and a bridge that makes a joining machine's TCP a browser's WebSocket.
struct MitBrowser {
    NetzRunde runde{5};
    WsBruecke bruecke{runde.port()};

    MitBrowser() {
        runde.nebenbei = [this] { bruecke.takt(); };
    }
    testsupport::Mitspieler& tab(const std::string& platz = "") {
        return runde.trittBei(platz, bruecke.port());
    }
    bool spiele(int schritte) {
        for (int s = 0; s < schritte; ++s)
            if (!runde.naechsterSchritt()) return false;
        return runde.alleGleich();
    }
};

// The same exchange, seal and game as a native machine's, and every copy knows which
// machine is the browser; a tab that comes back with its seat token gets its colour back.
TEST(NetzWebSocket, ABrowserPlaysAsAMachineDoesAndComesBackToItsColour) {
    MitBrowser m;
    testsupport::Mitspieler& tab = m.tab();
    testsupport::Mitspieler& nativ = m.runde.trittBei();
    ASSERT_EQ(tab.gast->zustand(), net::GastZustand::verbunden);
    ASSERT_EQ(tab.gast->maschine(), 1);
    EXPECT_EQ(m.runde.hostPartie().sitze().browser, std::vector<int>{1});
    ASSERT_TRUE(m.runde.fordere(1, {{"art", "nimm"}, {"farbe", logic::GRUEN}}));
    ASSERT_TRUE(m.runde.fordere(2, {{"art", "nimm"}, {"farbe", logic::BLAU}}));
    ASSERT_TRUE(m.runde.fordere(0, {{"art", "start"}}));
    ASSERT_TRUE(m.spiele(30));
    EXPECT_EQ(nativ.spiegel.partie().sitze().browser, std::vector<int>{1});
    EXPECT_EQ(tab.spiegel.partie().sitze().browser, std::vector<int>{1});
    EXPECT_TRUE(tab.abgelehnt.empty());

    // The tab is reloaded: its connection goes, and it comes back with its token.
    const std::string platz = tab.gast->platz();
    ASSERT_FALSE(platz.empty());
    tab.gast.reset();
    m.runde.mitspieler().erase(m.runde.mitspieler().begin());
    ASSERT_TRUE(
        m.runde.bis([&] { return m.runde.hostPartie().sitze().verbunden[logic::GRUEN] == false; }));
    testsupport::Mitspieler& wieder = m.tab(platz);
    EXPECT_EQ(wieder.gast->maschine(), 1);
    EXPECT_EQ(m.runde.hostPartie().sitze().maschine[logic::GRUEN], 1);
    EXPECT_TRUE(m.runde.hostPartie().sitze().verbunden[logic::GRUEN]);
    EXPECT_TRUE(m.spiele(20));
    EXPECT_TRUE(wieder.abgelehnt.empty());
}

// A wrong code, a tab that falls silent and one whose first bytes never come are treated as
// a machine's: the wrong code's words, the machine let go after the pulse's silence, the
// greeting's time.
TEST(NetzWebSocket, TheNativeLimitsHoldForABrowser) {
    MitBrowser m;
    net::Gast falsch("127.0.0.1", m.bruecke.port(), "ABCDE-FGHJK");
    m.runde.bis([&] {
        falsch.takt();
        return falsch.zustand() == net::GastZustand::aufgegeben;
    });
    EXPECT_EQ(falsch.grund(), "Netzspiel abgelehnt: Falscher Code");

    testsupport::Mitspieler& tab = m.tab();
    testsupport::Mitspieler& nativ = m.runde.trittBei();
    ASSERT_TRUE(m.runde.fordere(1, {{"art", "nimm"}, {"farbe", logic::GRUEN}}));
    ASSERT_TRUE(m.runde.fordere(2, {{"art", "nimm"}, {"farbe", logic::BLAU}}));
    ASSERT_TRUE(m.runde.fordere(0, {{"art", "start"}}));
    m.bruecke.setzeStumm(true);
    ASSERT_TRUE(
        m.runde.bis([&] { return !m.runde.hostPartie().sitze().verbunden[logic::GRUEN]; }, 20000));
    m.bruecke.setzeStumm(false);
    EXPECT_TRUE(nativ.abgelehnt.empty());
    // Once it stirs again, it comes back to its colour through its token, as a machine does.
    EXPECT_TRUE(
        m.runde.bis([&] { return m.runde.hostPartie().sitze().verbunden[logic::GRUEN]; }, 20000));
    EXPECT_EQ(tab.gast->maschine(), 1);
    EXPECT_TRUE(m.spiele(10));
}

}  // namespace
