/*
 * Plays the rules of a turn roll by roll: tries, leaving home, throwing, moving into the goal,
 * finishing and refused input. A roll is usually played twice, first without a piece, which
 * returns a question with the candidates and moves nothing, then with the chosen piece, which
 * carries the move out. Scripts of rolls bring the game into the wanted position beforehand.
 * Besides the returned result, the tests watch two globals, the camera request Board::make and the
 * flag spielEnde, which outlast a single game. Tables of cases drive the goal, the end of the game
 * and wrongly chosen pieces.
 */
#include <memory>
#include <ostream>
#include <vector>

#include "app/shell.h"
#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "scene/board.h"
#include "tests/support/logic_script.h"

using namespace logic;
using testsupport::Ergebnis;
using testsupport::figurenVon;
using testsupport::figurVon;
using testsupport::neuesSpiel;
using testsupport::positionen;
using testsupport::Skript;
using testsupport::ziehe;

namespace {

// The rules engine writes these two globals; every test starts from quiet values.
class Zug : public ::testing::Test {
protected:
    void SetUp() override {
        Board::make = NONE;
        spielEnde = false;
    }

    // Built anew for each test, with GRUEN to roll first. Tests that need other players replace
    // it.
    std::unique_ptr<Spiel> spiel = neuesSpiel({GRUEN, BLAU});

    // Looks the piece up in the current game at each call, so it stays right after spiel is
    // replaced; a pointer kept from the old game would dangle.
    Figur* gruen(int i) const { return figurVon(*spiel, GRUEN, i); }
    Figur* blau(int i) const { return figurVon(*spiel, BLAU, i); }
    // A missing list is returned as an empty one, so comparing with an empty list covers both. A
    // test that cares about the difference looks at the pointer itself.
    std::vector<Figur*> kandidaten(const Ergebnis& e) const {
        return e->auswahlMoeglichkeiten ? *e->auswahlMoeglichkeiten : std::vector<Figur*>{};
    }
};

// Every GRUEN piece i is brought out and driven to ziele[i], in that order; GRUEN to roll.
Skript gruenAuf(const std::vector<int>& ziele) {
    // The order counts, because a piece may not jump over its own in the goal: the deepest goal
    // field has to come first, as in 47, 46, 45, 38. The closing amZug hands the roll back to
    // GRUEN, since the last step may have passed the turn.
    Skript s;
    for (std::size_t i = 0; i < ziele.size(); ++i) s.setzeAuf(GRUEN, static_cast<int>(i), ziele[i]);
    return s.amZug(GRUEN);
}

// GRUEN p0 on 12 (absolute 8), p1 on 18 (absolute 14), BLAU b0 on BLAU 10
// (absolute 16), GRUEN to roll. BLAU's piece comes out late so that BLAU can sit out.
Skript schmeisszwang() {
    // Step by step: p1 comes out on 4 and goes to 10, 14 and 18; b0 comes out on 4 and goes to 5;
    // p0 comes out on 4 and goes to 10 and 12; b0 then moves on to 10. A roll of 2 now takes p1 to
    // 20, absolute 16, right onto b0, while p0 would reach an empty field.
    return Skript()
        .raus(GRUEN, 1)
        .wurf(GRUEN, 6, 1)
        .wurf(GRUEN, 4, 1)
        .wurf(GRUEN, 4, 1)
        .raus(BLAU, 0)
        .wurf(BLAU, 1, 0)
        .raus(GRUEN, 0)
        .wurf(GRUEN, 6, 0)
        .wurf(GRUEN, 2, 0)
        .wurf(BLAU, 5, 0)
        .amZug(GRUEN);
}

TEST_F(Zug, DreiVersucheJeZug) {
    struct Schritt {
        int augen;
        ZugErgebnisFall fall;
        Farbe aktivDanach;
        boardaction makeDanach;
    };
    // With all pieces at home a player has three tries, and only the third failure passes the turn
    // and asks for the camera. GRUEN's second round starts counting from the beginning again, and
    // its six brings the question before the tries run out.
    const Schritt schritte[] = {
        {3, NEUERVERSUCH, GRUEN, NONE},          {5, NEUERVERSUCH, GRUEN, NONE},
        {2, NICHTSMOEGLICH, BLAU, SWITCHPLAYER}, {1, NEUERVERSUCH, BLAU, NONE},
        {1, NEUERVERSUCH, BLAU, NONE},           {1, NICHTSMOEGLICH, GRUEN, SWITCHPLAYER},
        {3, NEUERVERSUCH, GRUEN, NONE},          {6, ZUGFRAGE, GRUEN, NONE},
    };
    for (const Schritt& s : schritte) {
        // Reset before each roll, so that a request left by the roll before is not taken for a new
        // one.
        Board::make = NONE;
        const Ergebnis e = ziehe(*spiel, s.augen);
        EXPECT_EQ(e->getErgebnis(), s.fall) << "roll " << s.augen;
        EXPECT_EQ(spiel->getAktiveFarbe(), s.aktivDanach) << "roll " << s.augen;
        EXPECT_EQ(Board::make, s.makeDanach) << "roll " << s.augen;
    }
    EXPECT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Zug, SechsBringtRausUndDerStartMussGeraeumtWerden) {
    const Ergebnis frage = ziehe(*spiel, 6);
    EXPECT_EQ(frage->getErgebnis(), ZUGFRAGE);
    EXPECT_EQ(kandidaten(frage), figurenVon(*spiel, GRUEN, {0, 1, 2, 3}));
    EXPECT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{0, 1, 2, 3}));

    // The same six again, now with the chosen piece; only this call moves it.
    const Ergebnis raus = ziehe(*spiel, 6, gruen(2));
    EXPECT_EQ(raus->getErgebnis(), SETZEFIGUR);
    EXPECT_EQ(raus->getFigurMove(), gruen(2));
    EXPECT_EQ(raus->getFigurSchmiss(), nullptr);
    EXPECT_EQ(raus->auswahlMoeglichkeiten, nullptr);
    // Home field 2 is left empty; the other pieces do not close up.
    EXPECT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{0, 1, 4, 3}));
    EXPECT_EQ(gruen(2)->getAbsolutePosition(), 0);
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);

    const Ergebnis raeumen = ziehe(*spiel, 4);
    EXPECT_EQ(raeumen->getErgebnis(), ZUGFRAGE);
    // The piece on the start field is the only one that a 4 can move, as leaving home takes a six.
    EXPECT_EQ(kandidaten(raeumen), figurenVon(*spiel, GRUEN, {2}));
    EXPECT_EQ(ziehe(*spiel, 4, gruen(2))->getErgebnis(), SETZEFIGUR);
    EXPECT_EQ(gruen(2)->getRelativePosition(), 8);
    EXPECT_EQ(spiel->getAktiveFarbe(), BLAU);
    // A move passes the turn without a camera request; the animator makes that one.
    EXPECT_EQ(Board::make, NONE);
}

TEST_F(Zug, FrageListeIstEineEigeneKopie) {
    const Ergebnis erste = ziehe(*spiel, 6);
    // Asking a second time with the same six changes nothing in the game, so both answers hold the
    // same pieces, but in two separate lists.
    const Ergebnis zweite = ziehe(*spiel, 6);
    ASSERT_NE(erste->auswahlMoeglichkeiten, zweite->auswahlMoeglichkeiten);
    EXPECT_EQ(kandidaten(erste), kandidaten(zweite));
    ziehe(*spiel, 6, gruen(0));
    // After the move, p0 is no longer at home, yet the list handed out earlier still names it. A
    // caller may go on using an old answer.
    EXPECT_EQ(kandidaten(erste), figurenVon(*spiel, GRUEN, {0, 1, 2, 3}));
}

TEST_F(Zug, GewaehlteFigurOhneMoeglichenZugWirdIgnoriert) {
    // A 3 brings nobody out, so the piece passed along is not used and the roll counts as an
    // ordinary failed try.
    EXPECT_EQ(ziehe(*spiel, 3, gruen(0))->getErgebnis(), NEUERVERSUCH);
    EXPECT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Zug, FigurAufDemStartMussWeiterAusserIhrZielIstEigenBesetzt) {
    // p3 has to go first: p2 must still stand on the start field when the rolls are asked. With 2,
    // p2 would go to 6 and p3 to 9; with 3, p2 would land on 7, where p3 stands. Asking moves
    // nothing, so both rolls can use the same position.
    ASSERT_TRUE(Skript().setzeAuf(GRUEN, 3, 7).raus(GRUEN, 2).spiele(*spiel));
    ASSERT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{0, 1, 4, 7}));
    struct Fall {
        int augen;
        std::vector<int> kandidaten;
    };
    // With 2 p3 could move as well, but p2 has to clear the start field; with 3
    // p2's target is p3's field and the obligation lapses.
    for (const Fall& f : {Fall{2, {2}}, Fall{3, {3}}}) {
        const Ergebnis frage = ziehe(*spiel, f.augen);
        EXPECT_EQ(frage->getErgebnis(), ZUGFRAGE) << f.augen;
        EXPECT_EQ(kandidaten(frage), figurenVon(*spiel, GRUEN, f.kandidaten)) << f.augen;
    }
}

TEST_F(Zug, RaussetzenSchmeisstUndDieGeschmisseneKommtAufsFreieHausfeldHintenInDieListe) {
    ASSERT_TRUE(Skript().setzeAuf(GRUEN, 2, 14).spiele(*spiel));
    ASSERT_EQ(gruen(2)->getAbsolutePosition(), 10);  // BLAU's start field
    ASSERT_EQ(spiel->getAktiveFarbe(), BLAU);

    const Ergebnis frage = ziehe(*spiel, 6);
    EXPECT_EQ(frage->getErgebnis(), SCHMEISSFRAGE);
    // Every piece at home could come out onto GRUEN's piece, so all four are offered.
    EXPECT_EQ(kandidaten(frage), figurenVon(*spiel, BLAU, {0, 1, 2, 3}));
    const Ergebnis wurf = ziehe(*spiel, 6, blau(1));
    EXPECT_EQ(wurf->getErgebnis(), RAUSSCHMISS);
    EXPECT_EQ(wurf->getFigurMove(), blau(1));
    EXPECT_EQ(wurf->getFigurSchmiss(), gruen(2));
    // Field 2 was the one free home field, so p2 returns to its old place.
    EXPECT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(positionen(*spiel, BLAU), (std::vector<int>{0, 4, 2, 3}));
    EXPECT_EQ(spiel->getAktiveFarbe(), BLAU);

    // One step forward with a 1 clears BLAU's start field and, not being a six, passes the turn to
    // GRUEN.
    ASSERT_TRUE(Skript().fahre(BLAU, 1, 4, 5).spiele(*spiel));
    // Candidates come in the order of the pool, not by piece number: the thrown p2 now stands
    // last, behind p3. The comparison is sensitive to order for this reason.
    EXPECT_EQ(kandidaten(ziehe(*spiel, 6)), figurenVon(*spiel, GRUEN, {0, 1, 3, 2}));
}

TEST_F(Zug, SchmeissenIstPflicht) {
    ASSERT_TRUE(schmeisszwang().spiele(*spiel));
    ASSERT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{12, 18, 2, 3}));
    ASSERT_EQ(blau(0)->getAbsolutePosition(), 16);
    // The scripted rolls above may have left a request behind; only those from here on are of
    // interest.
    Board::make = NONE;

    const Ergebnis frage = ziehe(*spiel, 2);
    EXPECT_EQ(frage->getErgebnis(), SCHMEISSFRAGE);
    // p0 could also move, from 12 to 14, but as p1 can throw, it alone is offered.
    EXPECT_EQ(kandidaten(frage), figurenVon(*spiel, GRUEN, {1}));
    const Ergebnis wurf = ziehe(*spiel, 2, gruen(1));
    EXPECT_EQ(wurf->getErgebnis(), RAUSSCHMISS);
    EXPECT_EQ(wurf->getFigurMove(), gruen(1));
    EXPECT_EQ(wurf->getFigurSchmiss(), blau(0));
    EXPECT_EQ(positionen(*spiel, GRUEN), (std::vector<int>{12, 20, 2, 3}));
    EXPECT_EQ(positionen(*spiel, BLAU), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(spiel->getAktiveFarbe(), BLAU);
    EXPECT_EQ(Board::make, NONE);
}

// One roll with no piece chosen, from a given position. The position must be the same afterwards
// in every case.
struct Zielfall {
    const char* name;
    std::vector<int> ziele;  // GRUEN piece i ends on ziele[i]; the rest wait at home
    int augen;
    ZugErgebnisFall fall;
    std::vector<int> kandidaten;
    Farbe aktivDanach;
    boardaction makeDanach;
};

// The numbers behind the cases: with 2, 42 goes to 44 and 45 to 47. With 3, 42 would hit the own
// piece on 45, and 45 would end on 48, past the goal. With 5, 41 would have to pass the piece on
// 44. Pieces on 47 and 46 cannot move at all, so the tries apply as at the start; on 47 and 45 one
// could still take a 1, so the turn just ends. With 6, 42 overshoots to 48.
const Zielfall zielfaelle[] = {
    {"track piece and goal piece both move up", {45, 42}, 2, ZUGFRAGE, {1, 0}, GRUEN, NONE},
    {"goal field taken, goal piece overshoots",
     {45, 42},
     3,
     NICHTSMOEGLICH,
     {},
     BLAU,
     SWITCHPLAYER},
    {"no jumping over an own goal piece", {44, 41}, 5, NICHTSMOEGLICH, {}, BLAU, SWITCHPLAYER},
    {"goal closed up gives another try", {47, 46}, 4, NEUERVERSUCH, {}, GRUEN, NONE},
    {"gap below the goal pieces ends the turn",
     {47, 45},
     4,
     NICHTSMOEGLICH,
     {},
     BLAU,
     SWITCHPLAYER},
    {"six without a move keeps the turn", {47, 46, 45, 42}, 6, NICHTSMOEGLICH, {}, GRUEN, NONE},
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// Zielfall. Failures then show the case's name instead of its raw bytes.
void PrintTo(const Zielfall& f, std::ostream* os) {
    *os << f.name;
}

// Zug is already a test class, so only the parameter interface is added; TestWithParam would bring
// in a second test base.
class Ziel : public Zug, public ::testing::WithParamInterface<Zielfall> {};

TEST_P(Ziel, Regel) {
    const Zielfall& f = GetParam();
    ASSERT_TRUE(gruenAuf(f.ziele).spiele(*spiel));
    ASSERT_EQ(spiel->getAktiveFarbe(), GRUEN);
    // Taken from the game, not from f.ziele, because that leaves out the pieces still at home.
    const std::vector<int> vorher = positionen(*spiel, GRUEN);
    Board::make = NONE;

    const Ergebnis e = ziehe(*spiel, f.augen);
    EXPECT_EQ(e->getErgebnis(), f.fall);
    EXPECT_EQ(kandidaten(e), figurenVon(*spiel, GRUEN, f.kandidaten));
    EXPECT_EQ(spiel->getAktiveFarbe(), f.aktivDanach);
    EXPECT_EQ(Board::make, f.makeDanach);
    EXPECT_EQ(positionen(*spiel, GRUEN), vorher);
}

INSTANTIATE_TEST_SUITE_P(Zielfelder, Ziel, ::testing::ValuesIn(zielfaelle));

TEST_F(Zug, FertigMitSechsBehaeltDenZugBisZumNaechstenWurf) {
    spiel = neuesSpiel({GRUEN, BLAU, ORANGE});
    // The last piece needs exactly a six, 38 + 6 = 44, to finish.
    ASSERT_TRUE(gruenAuf({47, 46, 45, 38}).spiele(*spiel));
    Board::make = NONE;
    ASSERT_EQ(ziehe(*spiel, 6, gruen(3))->getErgebnis(), SETZEFIGUR);
    ASSERT_EQ(spiel->getSiegerCount(), 1);
    EXPECT_EQ(spiel->getSiegerByID(0), GRUEN);
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);
    // BLAU and ORANGE are still playing, so one finished player does not end the game.
    EXPECT_FALSE(spielEnde);

    // GRUEN has nothing left to move but keeps the turn that its six earned. Another six keeps it
    // again without a camera request; the first other number passes it to BLAU.
    EXPECT_EQ(ziehe(*spiel, 6)->getErgebnis(), NICHTSMOEGLICH);
    EXPECT_EQ(spiel->getAktiveFarbe(), GRUEN);
    EXPECT_EQ(Board::make, NONE);
    EXPECT_EQ(ziehe(*spiel, 3)->getErgebnis(), NICHTSMOEGLICH);
    EXPECT_EQ(spiel->getAktiveFarbe(), BLAU);
    EXPECT_EQ(Board::make, SWITCHPLAYER);
}

// The start field and the roll of each case add up to 44, the last free goal field. The ranking
// also names the player who never finished, in last place.
struct Endfall {
    const char* name;
    std::vector<Farbe> farben;
    bool blauZuerstFertig;
    int letztesFeld;  // GRUEN's last piece; the others stand on 47, 46, 45
    int augen;
    std::vector<Farbe> rangliste;
    Farbe aktivDanach;
};

const Endfall endfaelle[] = {
    {"three players, the last one gets the turn",
     {GRUEN, BLAU, ORANGE},
     true,
     42,
     2,
     {BLAU, GRUEN, ORANGE},
     ORANGE},
    {"two players, the first to finish ends it", {GRUEN, BLAU}, false, 42, 2, {GRUEN, BLAU}, BLAU},
    {"two players, a six gives the turn away at the end",
     {GRUEN, BLAU},
     false,
     38,
     6,
     {GRUEN, BLAU},
     BLAU},
};

void PrintTo(const Endfall& f, std::ostream* os) {
    *os << f.name;
}

class Ende : public Zug, public ::testing::WithParamInterface<Endfall> {};

TEST_P(Ende, RanglisteKomplettUndWeitereZuegeAbgelehnt) {
    const Endfall& f = GetParam();
    // A fresh game instead of the fixture's, because one case needs ORANGE and the players must be
    // added before the start.
    spiel = std::make_unique<Spiel>();
    for (Farbe farbe : f.farben) spiel->addSpieler(farbe);
    spiel->start(GRUEN);

    if (f.blauZuerstFertig) {
        Skript blauFertig;
        // Fills the goal from the back, 47, 46, 45, 44, so that no piece blocks the next one.
        for (int i = 0; i < 4; ++i) blauFertig.setzeAuf(BLAU, i, 47 - i);
        ASSERT_TRUE(blauFertig.spiele(*spiel));
        ASSERT_EQ(spiel->getSiegerCount(), 1);
        // Finished players are skipped when the turn passes.
        ASSERT_EQ(spiel->getAktiveFarbe(), ORANGE);
        // Each colour here is the one expected after the three failed tries of the player before
        // it. ORANGE's ones lead to GRUEN, GRUEN's to ORANGE, and so on, with BLAU passed over
        // both times it would be next.
        for (Farbe naechste : {GRUEN, ORANGE, GRUEN}) {
            for (int versuch = 0; versuch < 3; ++versuch) ziehe(*spiel, 1);
            ASSERT_EQ(spiel->getAktiveFarbe(), naechste);
        }
    }
    ASSERT_TRUE(gruenAuf({47, 46, 45, f.letztesFeld}).spiele(*spiel));
    ASSERT_EQ(spiel->getAktiveFarbe(), GRUEN);
    EXPECT_FALSE(spielEnde);

    const Ergebnis e = ziehe(*spiel, f.augen, gruen(3));
    EXPECT_EQ(e->getErgebnis(), SETZEFIGUR);
    EXPECT_EQ(gruen(3)->getRelativePosition(), 44);
    // Only one player is left unfinished now, which ends the game.
    EXPECT_TRUE(spielEnde);
    // The turn goes to that remaining player, even where the last move was made with a six, which
    // otherwise keeps the turn.
    EXPECT_EQ(spiel->getAktiveFarbe(), f.aktivDanach);
    std::vector<Farbe> rangliste;
    for (int platz = 0; platz < spiel->getSiegerCount(); ++platz)
        rangliste.push_back(spiel->getSiegerByID(platz));
    EXPECT_EQ(rangliste, f.rangliste);

    // Both neighbours of the valid range are tried: -1, and the count itself, which is one past
    // the last place.
    const int plaetze = spiel->getSiegerCount();
    testsupport::erwarteFehler([&] { spiel->getSiegerByID(-1); },
                               "Es gibt keine Sieger mit diesem Platz", false);
    testsupport::erwarteFehler([&] { spiel->getSiegerByID(plaetze); },
                               "Es gibt keine Sieger mit diesem Platz", false);
    for (int augen = 1; augen <= 6; ++augen)
        testsupport::erwarteFehler([&] { ziehe(*spiel, augen); }, "Das Spiel wurde bereits beendet",
                                   false);
    // Neither the refused lookups nor the six refused rolls may have moved the turn or the
    // ranking.
    EXPECT_EQ(spiel->getAktiveFarbe(), f.aktivDanach);
    EXPECT_EQ(spiel->getSiegerCount(), plaetze);
}

INSTANTIATE_TEST_SUITE_P(Spielende, Ende, ::testing::ValuesIn(endfaelle));

TEST_F(Zug, AbgelehnteWuerfeAendernNichts) {
    Spiel ungestartet;
    ungestartet.addSpieler(GRUEN);
    ungestartet.addSpieler(BLAU);
    testsupport::erwarteFehler([&] { ungestartet.ziehe(6, nullptr); },
                               "Das Spiel ist nicht gestartet", false);
    // The direct neighbours of the valid range, 0 and 7, and a negative number.
    for (int augen : {0, 7, -1}) {
        testsupport::erwarteFehler([&] { ziehe(*spiel, augen); },
                                   "Ein Wuerfel darf bloß Werte von 1-6 haben!", false);
    }
    // Not even the attempt counter moved: GRUEN still has all three tries.
    EXPECT_EQ(ziehe(*spiel, 1)->getErgebnis(), NEUERVERSUCH);
    EXPECT_EQ(ziehe(*spiel, 1)->getErgebnis(), NEUERVERSUCH);
    EXPECT_EQ(ziehe(*spiel, 1)->getErgebnis(), NICHTSMOEGLICH);
}

// The game trusts the shell to pass only offered pieces; anything else runs
// into the consistency checks instead of corrupting the pools.
struct Fremdwahl {
    const char* name;
    // Played before the roll; an empty script leaves the game at its start.
    Skript vorher;
    int augen;
    Farbe farbe;
    int figur;
    const char* meldung;
};

void PrintTo(const Fremdwahl& f, std::ostream* os) {
    *os << f.name;
}

// Runs on the fixture's game of GRUEN and BLAU, so the scripts may use these two colours only.
class FremdeFigur : public Zug, public ::testing::WithParamInterface<Fremdwahl> {};

TEST_P(FremdeFigur, ScheitertAnDerPruefung) {
    const Fremdwahl& f = GetParam();
    ASSERT_TRUE(f.vorher.spiele(*spiel));
    const Ergebnis frage = ziehe(*spiel, f.augen);
    // The roll must lead to a real question first. Otherwise the piece would be ignored, as with a
    // failed try, and no check would be reached.
    ASSERT_NE(frage->auswahlMoeglichkeiten, nullptr);
    testsupport::erwarteFehler([&] { ziehe(*spiel, f.augen, figurVon(*spiel, f.farbe, f.figur)); },
                               f.meldung, false);
}

// In the first case GRUEN is to roll and a BLAU piece is named. In the second, the 2 must be used
// by p1 to throw, but p0 would go to 14, where nobody stands. In the third, only p3 can move, from
// 38 to 43, while p0 on 47 would end on 52, past the last goal field.
INSTANTIATE_TEST_SUITE_P(
    Konsistenz, FremdeFigur,
    ::testing::Values(Fremdwahl{"piece of another player", Skript(), 6, BLAU, 0,
                                "Fehler beim Figur setzen! Figur haette im Pool sein muessen"},
                      Fremdwahl{"throw with nothing to throw", schmeisszwang(), 2, GRUEN, 0,
                                "Es wurde kein Spieler mit dieser Figur gefunden!"},
                      Fremdwahl{"move beyond the goal", gruenAuf({47, 46, 45, 38}), 5, GRUEN, 0,
                                "Ausnahmefehler: Diese Position existiert nicht!!!!"}));

TEST_F(Zug, EinzelspielerFindetNachDemZielKeinenNachfolger) {
    spiel = neuesSpiel({GRUEN});
    ASSERT_TRUE(gruenAuf({47, 46, 45, 42}).spiele(*spiel));
    // 42 + 2 = 44 finishes GRUEN, and as a 2 passes the turn, the game looks for a next player and
    // finds none. The error comes out of this same roll, and the end flag stays unset.
    testsupport::erwarteFehler([&] { ziehe(*spiel, 2, gruen(3)); },
                               "Es gibt keinen aktiven Spieler mehr", false);
    EXPECT_FALSE(spielEnde);
}

}  // namespace
