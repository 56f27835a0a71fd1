/*
 * Tests the game's network rules by direct calls, with messages handed over as JSON values and no
 * connection opened here. Bytes go through net::Leser, which turns length-prefixed frames back
 * into messages. Requests go into a net::Tisch, whose answers wait in a queue until nimmAusgaenge
 * takes them. The helpers drain that queue after their calls, so leftovers do not mix into the
 * next check. Events from the Tisch are then fed to a net::Spiegel, whose copy must reach the same
 * standNummer. Time is passed in as an argument where it matters, so no test sleeps.
 */
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "net/code.h"
#include "net/rahmen.h"
#include "net/spiegel.h"
#include "net/tisch.h"

using nlohmann::json;

namespace {

// One row: the bytes are fed in a single call to a reader whose cap is grenze, and erwartet is
// what its first naechste must report.
struct Rahmenfall {
    const char* name;
    std::string bytes;
    std::size_t grenze;
    net::Lesestand erwartet;
};

TEST(NetzRahmen, FramesAreReadOrRefusedByTheirLength) {
    // The text {"art":"start"} has 15 bytes, so with its four length bytes this frame has 19.
    const std::string gut = net::rahmen(json{{"art", "start"}});
    // The length alone decides most rows. With gut at 19 bytes, the cap gut.size() - 5 is 14, one
    // less than the 15 bytes of text. The 2^31 row carries nothing after its length, so it must be
    // refused from those four bytes without waiting for the rest. Three bytes of a length are not
    // yet a length and count as unfinished, not as an error.
    const Rahmenfall faelle[] = {
        {"ganze Nachricht", gut, net::groessteNachricht, net::Lesestand::nachricht},
        {"halbe Nachricht", gut.substr(0, gut.size() - 1), net::groessteNachricht,
         net::Lesestand::unvollstaendig},
        {"halbe Laenge", gut.substr(0, 3), net::groessteNachricht, net::Lesestand::unvollstaendig},
        {"Laenge 0", std::string(4, '\0'), net::groessteNachricht, net::Lesestand::leer},
        {"Laenge 2^31 ohne ihre Bytes", std::string("\x80\0\0\0", 4), net::groessteNachricht,
         net::Lesestand::zuGross},
        {"ueber der Grenze", gut, gut.size() - 5, net::Lesestand::zuGross},
        {"kein JSON", std::string("\0\0\0\x03{{{", 7), net::groessteNachricht, net::Lesestand::keinJson},
    };
    for (const Rahmenfall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cap is fixed when the reader is made, and leftover bytes of one row would spoil the
        // next, so each row gets its own.
        net::Leser leser(f.grenze);
        leser.fuettere(f.bytes.data(), f.bytes.size());
        json n;
        EXPECT_EQ(leser.naechste(n), f.erwartet);
    }
}

TEST(NetzRahmen, MessagesSplitAnywhereComeOutWholeAndInOrder) {
    // The second message holds a two-byte UTF-8 letter and escaped quotes, so byte-wise feeding
    // also cuts inside a character. The last is an empty array, which shows that the reader hands
    // out JSON that is no object.
    const std::vector<json> gesendet = {{{"art", "wuerfeln"}, {"farbe", 2}},
                                        {{"art", "text"}, {"t", "\xc3\xa4 \"x\""}}, json::array()};
    std::string bytes;
    for (const json& n : gesendet) bytes += net::rahmen(n);
    // The first message is written as {"art":"wuerfeln","farbe":2}, which is 28 bytes, or 0x1c.
    // The explicit size 4 is needed because the string begins with null bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x1c", 4));  // big-endian length
    net::Leser leser(net::groessteNachricht);
    std::vector<json> gelesen;
    for (char c : bytes) {
        // One byte per call is the finest split there can be: every length and every text arrives
        // in pieces, and naechste is asked after each byte.
        leser.fuettere(&c, 1);
        json n;
        while (leser.naechste(n) == net::Lesestand::nachricht) gelesen.push_back(n);
    }
    EXPECT_EQ(gelesen, gesendet);
    // Nothing may stay behind once the last frame is out, or it would be taken for the start of
    // the next length.
    EXPECT_EQ(leser.wartend(), 0u);
}

TEST(NetzCode, CodesAreFiftyBitsInTwoGroupsAndTypedLooselyStillMatch) {
    const std::string code = net::neuerCode();
    // Ten characters from an alphabet of 32 carry 5 bits each, which makes the fifty bits; the
    // eleventh is the hyphen at index 5.
    ASSERT_EQ(code.size(), 11u);
    EXPECT_EQ(code[5], '-');
    // The letters I, L, O and U are missing, since a reader could confuse them with digits or
    // other letters; the last check below relies on this.
    const std::string zeichen = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    for (std::size_t i = 0; i < code.size(); ++i)
        if (i != 5) {
            EXPECT_NE(zeichen.find(code[i]), std::string::npos) << code;
        }
    EXPECT_NE(net::neuerCode(), code);
    EXPECT_EQ(net::neuesPlatzZeichen().size(), 16u);

    struct Fall {
        const char* getippt;
        bool gleich;
    };
    // Case, spaces and the hyphen do not count, but the characters themselves do: one too few or
    // one different is no match, and neither is an empty entry.
    const Fall faelle[] = {{"k7qm2 xhr9p", true}, {"K7QM2XHR9P", true}, {"K7QM2-XHR9", false},
                           {"K7QM2-XHR9Q", false}, {"", false}};
    for (const Fall& f : faelle)
        EXPECT_EQ(net::gleicherCode(f.getippt, "K7QM2-XHR9P"), f.gleich) << f.getippt;
    EXPECT_TRUE(net::gleicherCode("0o1IL", "00111"));
}

// The machines a Tisch has welcomed, and its answers to one machine.
struct Gedeck {
    net::Tisch tisch{"K7QM2-XHR9P", 5};
    // Seat tokens by machine number. Entry 0 is the host, which is not greeted and has none, so
    // the first guest's token is at index 1.
    std::vector<std::string> plaetze{""};

    // Greets with the right code in a loose spelling and returns the number given, or
    // net::keineMaschine when refused. The token is picked out of the "willkommen" addressed to
    // that machine. The resize cuts the list to that number plus one, so welcoming a lower number
    // drops the tokens noted for higher ones.
    int begruesse(const std::string& platz = "") {
        json gruss = {{"art", "hallo"}, {"code", "k7qm2xhr9p"}};
        if (!platz.empty()) gruss["platz"] = platz;
        const net::Begruessung b = tisch.begruesse(gruss);
        for (const net::Ausgang& a : tisch.nimmAusgaenge()) {
            if (a.nachricht.value("art", "") == "willkommen")
                plaetze.resize(a.an + 1), plaetze[a.an] = a.nachricht["platz"];
        }
        return b.maschine;
    }
    // The refusal the request earns its machine, or "" when it is accepted; antworten, when
    // given, gets the number of answers of any kind to that machine.
    std::string frage(int maschine, const json& anfrage,
                      net::Uhr::time_point jetzt = net::Uhr::now(), int* antworten = nullptr) {
        // jetzt goes straight to the Tisch, which lets a test place requests at chosen
        // milliseconds. Messages still queued from before this call would be counted with its
        // answers.
        tisch.bearbeite(maschine, anfrage, jetzt);
        std::string grund;
        if (antworten != nullptr) *antworten = 0;
        for (const net::Ausgang& a : tisch.nimmAusgaenge()) {
            // Messages to all machines carry another address and are not counted, so a broadcast
            // does not look like an answer to this machine.
            if (antworten != nullptr && a.an == maschine) ++*antworten;
            if (a.nachricht.value("art", "") == "abgelehnt") {
                // A refusal concerns the asking machine alone and must not reach the others.
                EXPECT_EQ(a.an, maschine);
                grund = a.nachricht["grund"];
            }
        }
        return grund;
    }
};

// The colour is not checked here, so a test can send 4, one past the last of the four, and see it
// refused.
json nimm(int farbe) {
    return {{"art", "nimm"}, {"farbe", farbe}};
}
json computerFarbe(int farbe) {
    return {{"art", "computer"}, {"farbe", farbe}};
}

TEST(NetzTisch, TheLidSeatsAColourOnceAndOnlyTheHostHandsColoursToTheComputerAndStarts) {
    Gedeck g;
    const int gast = g.begruesse();
    // Number 0 is the host, so the first guest is 1.
    ASSERT_EQ(gast, 1);
    EXPECT_EQ(g.begruesse("falsch"), 2);  // an unknown seat token is a new machine
    struct Schritt {
        int maschine;
        json anfrage;
        const char* grund;
    };
    // The rows share one Tisch and build on each other, so their order matters. Handing the
    // computer a colour it already has is accepted. The guest earns six refusals here, more than
    // the five that mark a machine for disconnection, yet the sixth still gets its own reason:
    // bearbeite goes on answering, and sollGetrenntWerden merely reports.
    const Schritt schritte[] = {
        {0, {{"art", "start"}}, "Start: erst zwei Farben anklicken"},
        {0, nimm(logic::GRUEN), ""},
        {gast, nimm(logic::GRUEN), "Diese Farbe hat schon eine andere Maschine"},
        {gast, computerFarbe(logic::BLAU), "Das darf nur der Gastgeber"},
        {gast, {{"art", "start"}}, "Das darf nur der Gastgeber"},
        {gast, nimm(logic::ORANGE), ""},
        {0, computerFarbe(logic::ORANGE), "Diese Farbe hat schon eine andere Maschine"},
        {0, nimm(logic::ORANGE), "Diese Farbe hat schon eine andere Maschine"},
        {0, computerFarbe(logic::BLAU), ""},
        {gast, nimm(logic::BLAU), "Diese Farbe hat schon eine andere Maschine"},
        {0, computerFarbe(logic::BLAU), ""},
        {gast, {{"art", "wuerfeln"}, {"farbe", logic::ORANGE}}, "Das Spiel hat noch nicht begonnen"},
        {gast, nimm(4), "Keine Farbe in der Anfrage"},
    };
    for (const Schritt& s : schritte) EXPECT_EQ(g.frage(s.maschine, s.anfrage), s.grund) << s.anfrage;
    const net::Sitze& sitze = g.tisch.partie().sitze();
    // The index is the colour: green 0, blue 1, orange 2, black 3. The computer's blue stands
    // under the host's number 0, and the computer flag tells it apart from a colour the host plays
    // itself.
    EXPECT_EQ(sitze.maschine, (std::array<int, 4>{0, 0, gast, net::keineMaschine}));
    EXPECT_TRUE(sitze.computer[logic::BLAU]);
    EXPECT_EQ(sitze.stufe[logic::BLAU], computer::Stufe::mittel);
    EXPECT_EQ(g.frage(0, {{"art", "start"}}), "");
    EXPECT_TRUE(g.tisch.partie().gestartet());
    EXPECT_EQ(g.frage(0, {{"art", "start"}}), "Das Spiel hat schon begonnen");
    // In the game the computer takes only the colour of a machine that has gone.
    EXPECT_EQ(g.frage(0, computerFarbe(logic::ORANGE)), "Der Computer uebernimmt nur eine nicht verbundene Farbe");
    EXPECT_EQ(g.frage(0, computerFarbe(logic::GRUEN)), "Der Computer uebernimmt nur eine nicht verbundene Farbe");
    // Once the game runs, only a machine that was there gets back in, by its seat token.
    g.tisch.getrennt(gast);
    // In a running game a lost machine's colour is marked as not connected and stays tied to its
    // token, unlike on the lid, where leaving frees the colour. That mark is what allows the host
    // to give it to the computer below.
    EXPECT_FALSE(g.tisch.partie().sitze().verbunden[logic::ORANGE]);
    EXPECT_EQ(g.frage(0, computerFarbe(logic::ORANGE)), "");
    EXPECT_TRUE(g.tisch.partie().sitze().computer[logic::ORANGE]);
    EXPECT_EQ(g.begruesse(), net::keineMaschine);
    EXPECT_EQ(g.begruesse(g.plaetze[gast]), gast);
    EXPECT_TRUE(g.tisch.partie().sitze().verbunden[logic::ORANGE]);
    EXPECT_FALSE(g.tisch.partie().sitze().computer[logic::ORANGE]);  // back to its machine
}

// Each step a refused (x) or accepted (a) request of one machine, at its millisecond.
struct Fehlerfolge {
    // Times are milliseconds from the start of the row, not gaps between steps.
    const char* name;
    std::vector<std::pair<int, char>> schritte;
    int getrenntAb;  // the step after which the machine is to go, or -1
};

TEST(NetzTisch, FiveRefusalsWithinTenSecondsDisconnectWhateverIsAcceptedBetween) {
    // In the second row the refusals are at steps 0, 1, 2, 4 and 5, so the accepted step 3 does
    // not reset the count. In the third, the refusal at 0 is exactly 10000 ms old at step 4 and
    // has dropped out: four count there, and step 5 makes five. At one refusal every three seconds
    // the window holds four at most, for example 3000, 6000, 9000 and 12000.
    const Fehlerfolge folgen[] = {
        {"fuenf in einer halben Sekunde",
         {{0, 'x'}, {100, 'x'}, {200, 'x'}, {300, 'x'}, {400, 'x'}}, 4},
        {"jede vierte angenommen",
         {{0, 'x'}, {1, 'x'}, {2, 'x'}, {3, 'a'}, {4, 'x'}, {5, 'x'}, {6, 'x'}, {7, 'a'}}, 5},
        {"die erste faellt aus dem Fenster",
         {{0, 'x'}, {1, 'x'}, {2, 'x'}, {3, 'x'}, {10000, 'x'}, {10000, 'x'}}, 5},
        {"eine alle drei Sekunden", {{0, 'x'}, {3000, 'x'}, {6000, 'x'}, {9000, 'x'}, {12000, 'x'},
                                     {15000, 'x'}, {18000, 'x'}, {21000, 'x'}}, -1},
    };
    for (const Fehlerfolge& f : folgen) {
        SCOPED_TRACE(f.name);
        Gedeck g;
        const int m = g.begruesse();
        const net::Uhr::time_point anfang = net::Uhr::now();
        int farbe = 0;
        for (std::size_t i = 0; i < f.schritte.size(); ++i) {
            const auto [ms, was] = f.schritte[i];
            const json wurf = {{"art", "wuerfeln"}, {"farbe", 0}};  // refused on the lid
            // An accepted step takes a fresh colour each time, so it cannot be refused because of
            // an earlier one.
            const json anfrage = was == 'a' ? nimm(farbe++) : wurf;
            const std::string grund = g.frage(m, anfrage, anfang + std::chrono::milliseconds(ms));
            EXPECT_EQ(grund.empty(), was == 'a') << grund;
            // Once due, the machine stays due for the remaining steps, even after an accepted one.
            const bool getrennt = f.getrenntAb >= 0 && static_cast<int>(i) >= f.getrenntAb;
            EXPECT_EQ(g.tisch.sollGetrenntWerden(m), getrennt) << "after step " << i;
        }
    }
}

TEST(NetzTisch, TheWholeStateIsSentAgainOnlyWhenTheGameChangedOrAQuarterSecondHasPassed) {
    Gedeck g;
    const int m = g.begruesse();
    const net::Uhr::time_point anfang = net::Uhr::now();
    struct Bitte {
        int ms;
        bool vorherGeaendert;  // an accepted request of the host just before
        bool beantwortet;
    };
    // The wait runs from the last answer, not from the last request: the silent request at 249
    // does not delay the one at 250. At 260 and 262 a change by the host earns an answer at once,
    // although the previous one is only a few milliseconds old. The request at 600 comes 338 ms
    // after the answer at 262.
    const Bitte bitten[] = {
        {0, false, true},    {1, false, false},   {249, false, false}, {250, false, true},
        {260, true, true},   {261, false, false}, {262, true, true},   {300, false, false},
        {600, false, true},
    };
    int farbe = 0;
    for (const Bitte& b : bitten) {
        SCOPED_TRACE(b.ms);
        const net::Uhr::time_point jetzt = anfang + std::chrono::milliseconds(b.ms);
        if (b.vorherGeaendert) {
            // The host takes a free colour, which changes the game. frage empties the queue, so
            // the resulting messages are gone before the guest's answers are counted.
            ASSERT_EQ(g.frage(0, nimm(farbe++), jetzt), "");
        }
        int antworten = 0;
        EXPECT_EQ(g.frage(m, {{"art", "standBitte"}}, jetzt, &antworten), "");
        EXPECT_EQ(antworten, b.beantwortet ? 1 : 0);
    }
    // A flood of them within the quarter second is neither answered nor counted as refused.
    int antworten = 0;
    // The last answer went out at 600, so at 601 a single millisecond has passed for all thousand
    // requests.
    for (int i = 0; i < 1000; ++i) {
        int eine = 0;
        g.frage(m, {{"art", "standBitte"}}, anfang + std::chrono::milliseconds(601), &eine);
        antworten += eine;
    }
    EXPECT_EQ(antworten, 0);
    EXPECT_FALSE(g.tisch.sollGetrenntWerden(m));
}

TEST(NetzTisch, MachinesThatLeaveTheLidAreForgottenAndTheirNumbersServeAgain) {
    Gedeck g;
    // Getting number 1 and the black colour again on each round is possible only if getrennt
    // released both in the round before.
    for (int i = 0; i < 50; ++i) {
        const int m = g.begruesse();
        ASSERT_EQ(m, 1);
        ASSERT_EQ(g.frage(m, nimm(logic::SCHWARZ)), "");
        g.tisch.getrennt(m);
        EXPECT_EQ(g.tisch.partie().sitze().maschine[logic::SCHWARZ], net::keineMaschine);
    }
    for (int m = 1; m <= net::gaesteGrenze; ++m) EXPECT_EQ(g.begruesse(), m);
    // The Tisch is called directly here because Gedeck::begruesse returns the number and not the
    // reason for a refusal.
    EXPECT_EQ(g.tisch.begruesse({{"art", "hallo"}, {"code", "K7QM2-XHR9P"}}).grund, "Das Spiel ist voll");
}

// The host's save taken up again: only seats that name the game's colours and tokens it
// knows; then every joining machine is gone until its token brings it back to its colours.
TEST(NetzTisch, AGameFromTheHostsSaveWaitsForItsMachinesAndTheirTokens) {
    logic::SpielStand stand;
    stand.spieler = {logic::SpielerStand{logic::GRUEN, {0, 1, 20, 3}, {0, 1, 2, 3}},
                     logic::SpielerStand{logic::ORANGE, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    // An index into spieler, not a colour: entry 1 is orange, whose colour number is 2. The check
    // of amZug below depends on this.
    stand.aktiverSpieler = 1;
    net::Sitze sitze;
    sitze.maschine = {0, net::keineMaschine, 2, net::keineMaschine};
    // This list starts with machine 1, so the second token belongs to machine 2. Gedeck::plaetze,
    // by contrast, has an entry for the host in front. Machine 1 holds no colour here, but its
    // token must still be there to keep the positions right.
    const std::vector<std::string> plaetze = {"ERSTESZEICHEN000", "ZWEITESZEICHEN00"};
    // Changes a copy, so each faulty row differs from the valid seats in one point.
    const auto mit = [&](const std::function<void(net::Sitze&)>& aendere) {
        net::Sitze s = sitze;
        aendere(s);
        return s;
    };
    const struct {
        const char* fall;
        net::Sitze sitze;
        std::vector<std::string> plaetze;
    } falsch[] = {
        {"a colour without a seat", mit([](net::Sitze& s) { s.maschine[logic::ORANGE] = net::keineMaschine; }), plaetze},
        {"a seat for a colour not in the game", mit([](net::Sitze& s) { s.maschine[logic::BLAU] = 1; }), plaetze},
        {"a machine without a token", sitze, {"ERSTESZEICHEN000"}},
    };
    for (const auto& f : falsch) {
        Gedeck g;
        EXPECT_FALSE(g.tisch.fahreFort(stand, f.sitze, f.plaetze)) << f.fall;
        // A refused save must leave the Tisch on the lid, not half started.
        EXPECT_FALSE(g.tisch.partie().gestartet()) << f.fall;
    }
    Gedeck g;
    ASSERT_TRUE(g.tisch.fahreFort(stand, sitze, plaetze));
    EXPECT_FALSE(g.tisch.fahreFort(stand, sitze, plaetze));  // once, before anyone comes
    EXPECT_TRUE(g.tisch.partie().spiel().getSpielStand() == stand);
    EXPECT_EQ(g.tisch.partie().amZug(), logic::ORANGE);
    // Only green is connected, because it belongs to the host, which is present from the start.
    // Orange waits for machine 2, and the colours without a player are not connected either.
    EXPECT_EQ(g.tisch.partie().sitze().verbunden, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(g.tisch.plaetze(), plaetze);
    // An absent machine's turn does not pass to the host, even though nobody else is there yet.
    EXPECT_EQ(g.frage(0, {{"art", "wuerfeln"}, {"farbe", logic::ORANGE}}),
              "Diese Farbe spielt eine andere Maschine");
    EXPECT_EQ(g.begruesse(), net::keineMaschine);  // the game runs: no new machine
    EXPECT_EQ(g.begruesse("ZWEITESZEICHEN00"), 2);
    EXPECT_TRUE(g.tisch.partie().sitze().verbunden[logic::ORANGE]);
    // The token brought back the number 2 and with it orange, whose turn it is, so the roll
    // refused to the host is accepted now.
    EXPECT_EQ(g.frage(2, {{"art", "wuerfeln"}, {"farbe", logic::ORANGE}}), "");
}

// A roll whose candidates all leave the same board is answered by the host at once: its
// "wahl" follows the "wurf", no roll waits, and a joining machine's copy moves alike. From
// all at home that holds until the first real choice, which waits for its machine.
TEST(NetzTisch, TheHostMovesARollWithNothingToChoose) {
    logic::SpielStand stand;
    stand.spieler = {logic::SpielerStand{logic::GRUEN, {0, 1, 2, 3}, {0, 1, 2, 3}},
                     logic::SpielerStand{logic::ORANGE, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    net::Sitze sitze;
    // Both colours are the host's, so machine 0 may send every roll and the empty token list is
    // enough.
    sitze.maschine = {0, net::keineMaschine, 0, net::keineMaschine};
    Gedeck g;
    ASSERT_TRUE(g.tisch.fahreFort(stand, sitze, {}));
    net::Spiegel spiegel;
    // The mirror needs a whole state before it can follow single events, so one is fetched before
    // the first roll.
    g.tisch.bearbeite(0, {{"art", "standBitte"}});
    for (const net::Ausgang& a : g.tisch.nimmAusgaenge())
        ASSERT_EQ(spiegel.nimm(a.nachricht), net::Spiegelung::uebernommen);
    int gewaehlt = 0;
    // Open pips mean that a roll waits for a choice, which ends the loop. The bound of 200 keeps a
    // game without such a roll from running forever, and the check after the loop tells the two
    // endings apart.
    for (int i = 0; i < 200 && g.tisch.partie().offeneAugen() == 0; ++i) {
        const int farbe = g.tisch.partie().amZug();
        g.tisch.bearbeite(0, {{"art", "wuerfeln"}, {"farbe", farbe}});
        std::vector<json> ereignisse;
        for (const net::Ausgang& a : g.tisch.nimmAusgaenge()) ereignisse.push_back(a.nachricht);
        for (const json& e : ereignisse) EXPECT_NE(spiegel.nimm(e), net::Spiegelung::brauchtStand) << e;
        ASSERT_GE(ereignisse.size(), 1u);
        ASSERT_LE(ereignisse.size(), 2u);
        EXPECT_EQ(ereignisse[0].value("art", ""), "wurf");
        // A second message means the host chose by itself. A "wurf" alone is either a roll that
        // moved nothing or the one that now waits for its machine.
        if (ereignisse.size() == 2) {
            ++gewaehlt;
            EXPECT_EQ(ereignisse[1].value("art", ""), "wahl");
            EXPECT_EQ(ereignisse[1]["farbe"], farbe);
        }
    }
    EXPECT_GT(gewaehlt, 1);
    EXPECT_NE(g.tisch.partie().offeneAugen(), 0) << "no real choice came";
    EXPECT_GE(g.tisch.partie().kandidaten().size(), 2u);
    EXPECT_EQ(spiegel.partie().standNummer(), g.tisch.partie().standNummer());
}

json zuschauGruss() {
    return {{"art", "hallo"}, {"code", "K7QM2-XHR9P"}, {"zuschauen", true}};
}

// A watcher's welcome: a number apart from the seats', no seat token, and the whole state
// after every machine has heard how many watch.
int schautZu(Gedeck& g) {
    // Without this, messages from earlier calls would appear in the list of kinds and break the
    // check of their order.
    g.tisch.nimmAusgaenge();  // what went before
    const net::Begruessung b = g.tisch.begruesse(zuschauGruss());
    std::vector<std::string> arten;
    for (const net::Ausgang& a : g.tisch.nimmAusgaenge()) {
        arten.push_back(a.nachricht.value("art", ""));
        const int an = arten.back() == "sitze" ? net::alleMaschinen : b.maschine;
        EXPECT_EQ(a.an, an) << a.nachricht;
        if (arten.back() == "willkommen") {
            EXPECT_EQ(a.nachricht["platz"], "");
        }
    }
    // A refused watcher gets no welcome, so the order is checked only for one that was let in.
    if (b.maschine != net::keineMaschine) {
        EXPECT_EQ(arten, (std::vector<std::string>{"willkommen", "sitze", "stand"}));
    }
    return b.maschine;
}

TEST(NetzTisch, AWatcherInTheMiddleOfAGameIsRefusedWhateverItAsksAndTakesNoSeat) {
    Gedeck g;
    const int gast = g.begruesse();
    for (const auto& [m, a] : std::vector<std::pair<int, json>>{
             {0, nimm(logic::GRUEN)}, {gast, nimm(logic::BLAU)}, {0, {{"art", "start"}}}})
        ASSERT_EQ(g.frage(m, a), "") << a;
    for (int i = 0; i < 30; ++i) {  // into the game, the host's colour and the guest's in turn
        const net::Partie& p = g.tisch.partie();
        // The request has to come from the machine that owns the colour on turn, otherwise it is
        // refused and the game does not advance.
        const int m = p.sitze().maschine[p.amZug()];
        g.frage(m, p.offeneAugen() == 0 ? json{{"art", "wuerfeln"}, {"farbe", p.amZug()}}
                                        : json{{"art", "waehle"}, {"farbe", p.amZug()},
                                               {"figur", p.kandidaten().front()}});
    }
    // A copy taken before the watcher comes, so it can be compared with the seats after the
    // watcher has gone.
    const net::Sitze vorher = g.tisch.partie().sitze();
    const int w = schautZu(g);
    ASSERT_GE(w, net::ersterZuschauer);
    EXPECT_EQ(g.tisch.partie().sitze().zuschauer, 1);
    EXPECT_EQ(g.tisch.plaetze().size(), 1u);  // the guest's token alone
    const net::Partie& p = g.tisch.partie();
    const int farbe = p.amZug();
    // Each of these the player on turn (or the host) could send; from a watcher each is
    // refused, and the game stays as it was.
    const json anfragen[] = {
        {{"art", "wuerfeln"}, {"farbe", farbe}},
        {{"art", "waehle"}, {"farbe", farbe}, {"figur", 0}},
        nimm(logic::ORANGE),
        computerFarbe(farbe),
        {{"art", "start"}},
        {{"art", "standBitte"}},
        {{"art", "hallo"}, {"code", "K7QM2-XHR9P"}},
    };
    const std::uint32_t stand = p.standNummer();
    const std::uint64_t nummer = g.tisch.ereignisNummer();
    // One time for all seven requests keeps them inside the same window, so the fifth refusal and
    // the two after it find the watcher marked for disconnection.
    const net::Uhr::time_point jetzt = net::Uhr::now();
    int abgelehnt = 0;
    for (const json& a : anfragen) {
        EXPECT_EQ(g.frage(w, a, jetzt), "Wer zuschaut, spielt nicht mit") << a;
        EXPECT_EQ(g.tisch.partie().standNummer(), stand) << a;
        EXPECT_EQ(g.tisch.ereignisNummer(), nummer) << a;
        // Refusals count as any machine's: the fifth within the window disconnects it.
        EXPECT_EQ(g.tisch.sollGetrenntWerden(w), ++abgelehnt >= net::fehlerGrenze) << a;
    }
    // Its going changes nothing for the players but the count.
    g.tisch.getrennt(w);
    net::Sitze ohne = g.tisch.partie().sitze();
    EXPECT_EQ(ohne.zuschauer, 0);
    EXPECT_TRUE(ohne == vorher);
    EXPECT_EQ(g.tisch.ereignisNummer(), nummer + 1);  // the count's "sitze"
}

TEST(NetzTisch, FourWatchersComeBesideTheSeatsAndAFifthIsRefused) {
    Gedeck g;
    const int gast = g.begruesse();
    std::vector<int> zuschauer;
    for (int i = 0; i < net::zuschauerGrenze; ++i) zuschauer.push_back(schautZu(g));
    EXPECT_EQ(zuschauer, (std::vector<int>{net::ersterZuschauer, net::ersterZuschauer + 1,
                                           net::ersterZuschauer + 2, net::ersterZuschauer + 3}));
    EXPECT_EQ(g.tisch.begruesse(zuschauGruss()).grund, "Schon vier Rechner schauen zu");
    EXPECT_EQ(g.tisch.partie().sitze().zuschauer, 4);
    // Watchers hold no machine's place: the seats still take their guests.
    EXPECT_EQ(g.begruesse(), gast + 1);
    EXPECT_EQ(g.frage(gast, nimm(logic::BLAU)), "");
    // A watcher that goes leaves its place to the next.
    g.tisch.getrennt(zuschauer[1]);
    // The number of the one that left is given again, not the next higher one.
    EXPECT_EQ(schautZu(g), zuschauer[1]);
    // A watcher's greeting brings no seat token, and says so plainly.
    json mitPlatz = zuschauGruss();
    mitPlatz["platz"] = g.plaetze[gast];
    json halb = zuschauGruss();
    halb["zuschauen"] = "ja";
    // Makes room for a watcher, so that the two greetings below are refused for what they say and
    // not because four are already watching.
    g.tisch.getrennt(zuschauer[0]);
    for (const json& gruss : {mitPlatz, halb})
        EXPECT_EQ(g.tisch.begruesse(gruss).grund, "Kein Gruss") << gruss;
    EXPECT_EQ(g.tisch.partie().sitze().maschine[logic::BLAU], gast);
}

// A host's events as one joining machine gets them, after its welcome's whole state.
struct Zuschauer {
    Gedeck g;
    net::Spiegel spiegel;
    std::vector<json> ereignisse;

    Zuschauer() {
        // This greeting does not ask to watch, so the Tisch gives it a seat's number, 1, which the
        // tests use when they ask for the whole state.
        g.tisch.begruesse({{"art", "hallo"}, {"code", "K7QM2-XHR9P"}});
        // The host holds both colours, green itself and blue for the computer, so spiele can send
        // every request as machine 0.
        for (const json& a : {nimm(logic::GRUEN), computerFarbe(logic::BLAU), json{{"art", "start"}}})
            g.tisch.bearbeite(0, a);
        sammle();
    }
    void sammle() {
        for (net::Ausgang& a : g.tisch.nimmAusgaenge()) ereignisse.push_back(a.nachricht);
    }
    // One step is one request: a roll when nothing is open, otherwise the choice of the first
    // candidate. A turn may therefore take two steps.
    void spiele(int anzahl) {
        for (int i = 0; i < anzahl; ++i) {
            const net::Partie& p = g.tisch.partie();
            if (p.offeneAugen() == 0) {
                g.tisch.bearbeite(0, {{"art", "wuerfeln"}, {"farbe", p.amZug()}});
            } else {
                g.tisch.bearbeite(0, {{"art", "waehle"}, {"farbe", p.amZug()}, {"figur", p.kandidaten()[0]}});
            }
            sammle();
        }
    }
    bool gleich() const { return spiegel.partie().standNummer() == g.tisch.partie().standNummer(); }
};

TEST(NetzSpiegel, AJoiningMachineFollowsTheEventsAndAsksForTheStateOnAnyDoubt) {
    Zuschauer z;
    z.spiele(40);
    // The list begins with the messages of the welcome, including the whole state the mirror needs
    // before the moves mean anything to it.
    for (const json& e : z.ereignisse) z.spiegel.nimm(e);
    EXPECT_TRUE(z.gleich());

    struct Zweifel {
        const char* name;
        std::function<void(json&)> faelsche;
    };
    // Each row spoils one field of a genuine event. Adding 1 to the number looks like a lost
    // message, and flipping the lowest bit of "stand" claims a different position after the same
    // move.
    const Zweifel zweifel[] = {
        {"Luecke", [](json& e) { e["nummer"] = e["nummer"].get<std::uint64_t>() + 1; }},
        {"anderer Stand", [](json& e) { e["stand"] = e["stand"].get<std::uint32_t>() ^ 1u; }},
        {"falsche Farbe", [](json& e) { e["farbe"] = (e["farbe"].get<int>() + 1) % 4; }},
        {"Augen 9", [](json& e) { e["art"] = "wurf", e["augen"] = 9; }},
        {"ohne Nummer", [](json& e) { e.erase("nummer"); }},
    };
    for (const Zweifel& d : zweifel) {
        SCOPED_TRACE(d.name);
        z.ereignisse.clear();
        z.spiele(1);
        // The step must yield exactly one event, since that one is falsified and the mirror never
        // sees the genuine version.
        ASSERT_EQ(z.ereignisse.size(), 1u);
        json e = z.ereignisse[0];
        d.faelsche(e);
        EXPECT_EQ(z.spiegel.nimm(e), net::Spiegelung::brauchtStand);
        z.spiele(1);  // passed over until the whole state comes
        EXPECT_EQ(z.spiegel.nimm(z.ereignisse.back()), net::Spiegelung::uebergangen);
        // The answer comes at once, despite the quarter-second rule, because the game has moved
        // since the last whole state. Taking it brings the mirror level again, which the next row
        // needs as its starting point.
        z.g.tisch.bearbeite(1, {{"art", "standBitte"}});
        z.ereignisse.clear();
        z.sammle();
        ASSERT_EQ(z.ereignisse.size(), 1u);
        EXPECT_EQ(z.spiegel.nimm(z.ereignisse[0]), net::Spiegelung::uebernommen);
        EXPECT_TRUE(z.gleich());
    }
}

TEST(NetzSpiegel, AWholeStateTheRulesCannotReachIsRefusedAndChangesNothing) {
    Zuschauer z;
    z.spiele(30);
    z.ereignisse.clear();
    z.g.tisch.bearbeite(1, {{"art", "standBitte"}});
    z.sammle();
    ASSERT_EQ(z.ereignisse.size(), 1u);
    const json stand = z.ereignisse[0];
    ASSERT_EQ(z.spiegel.nimm(stand), net::Spiegelung::uebernommen);
    // The number of the last good state; it must survive all the refusals below.
    const std::uint32_t vorher = z.spiegel.partie().standNummer();
    struct Falsch {
        const char* name;
        std::function<void(json&)> faelsche;
    };
    const Falsch falsche[] = {
        {"kein Spieltext", [](json& s) { s["spiel"] = 5; }},
        {"Spieltext kein JSON", [](json& s) { s["spiel"] = "{"; }},
        {"Farbe ohne Sitz", [](json& s) { s["maschine"][0] = -1; }},
        {"Augen ohne Frage", [](json& s) { s["augen"] = 7; }},
        {"Sitze zu kurz", [](json& s) { s["computer"] = json::array({true}); }},
        {"Stufe 3", [](json& s) { s["stufe"][1] = 3; }},
    };
    for (const Falsch& f : falsche) {
        SCOPED_TRACE(f.name);
        // Each row spoils a fresh copy. The mirror needs no repair between rows: while it waits it
        // passes over events, but it still judges every whole state it is given.
        json s = stand;
        f.faelsche(s);
        s["stand"] = 0;
        EXPECT_EQ(z.spiegel.nimm(s), net::Spiegelung::brauchtStand);
        // The state is refused as a whole, so nothing from its valid fields may reach the mirror's
        // game.
        EXPECT_EQ(z.spiegel.partie().standNummer(), vorher);
    }
}

}  // namespace
