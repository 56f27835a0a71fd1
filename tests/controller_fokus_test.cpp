// The game with the keyboard alone: a focus frame over the lid's fields, a focus ring over
// the candidates of a choice, and Enter, c and space acting on them as the mouse would.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "sprache/sprache.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using logic::BLAU;
using logic::Farbe;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;
using namespace testsupport;

constexpr int START = 4, HILFE = 5, WEITER = weiterspielenFlaeche, NETZ = netzspielFlaeche,
              PARTIEN = partienFlaeche,
              VERSTECKT = -1;

// A key by its name: the arrows come through GLUT's special callback.
void drueck(const std::string& taste) {
    const struct {
        const char* name;
        int glut;
    } pfeile[] = {{"links", GLUT_KEY_LEFT},
                  {"rechts", GLUT_KEY_RIGHT},
                  {"hoch", GLUT_KEY_UP},
                  {"runter", GLUT_KEY_DOWN}};
    for (const auto& p : pfeile) {
        if (taste == p.name) return pressSpecial(p.glut);
    }
    if (taste == "S-Tab") return pressShiftTab();
    if (taste == "Tab") return press('\t');
    if (taste == "Enter") return press('\r');
    ASSERT_EQ(taste.size(), 1u) << taste;
    press(static_cast<unsigned char>(taste[0]));
}

// White pixels in the row through the frame's strip above a lid field, in the menu view at
// 600 pixels: the strip lies 2 to 5 pixels outside the field.
int weissUeber(int feld) {
    const int* f = klickbareFlaechen[feld];
    const int y = 300 + f[1] - 4;
    return pixelsNear({255, 255, 255}, 25, 300 + f[0], y, 300 + f[2], y + 1);
}

int breite(int feld) {
    return klickbareFlaechen[feld][2] - klickbareFlaechen[feld][0];
}

std::vector<Farbe> farbenImSpiel() {
    std::vector<Farbe> farben;
    for (int p = 0; p < spiel->getPlayerCount(); ++p)
        farben.push_back(spiel->getFigurFromPlayer(p, 0)->getFarbe());
    return farben;
}

std::vector<std::string> hinweisTexte() {
    std::vector<std::string> t;
    for (const Hinweis& h : hinweisZeilen()) t.push_back(h.text);
    return t;
}

class Fokus : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        reshape(600, 600);
    }
    // The program's first visit of the lid: the frame has not been shown yet.
    static void zumDeckel() {
        ASSERT_TRUE(framesUntil([] { return Board::make == NONE; }, 400));
        press('m');
        ASSERT_TRUE(framesUntil(deckelInRuhe, 1500));
        display();
    }
    static void spieleMitTastenBisZurRangliste(const std::string& menueZeile);
};

struct DeckelSchritt {
    const char* taste;
    int feld;
};

TEST_F(Fokus, TabShiftTabAndTheArrowsWalkTheFrameOverTheLidsFieldsThatAreOffered) {
    // Above the rules sheet after the intro only m leads on; no frame comes up there.
    ASSERT_TRUE(framesUntil([] { return Board::make == NONE; }, 400));
    press('\t');
    EXPECT_EQ(deckelFokusFeld(), VERSTECKT);
    zumDeckel();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(weiterspielenAngeboten());
    EXPECT_EQ(deckelFokusFeld(), VERSTECKT);
    for (int feld = 0; feld < 6; ++feld) EXPECT_LT(weissUeber(feld), breite(feld) / 10) << feld;

    const std::vector<DeckelSchritt> ohneSpielstand = {
        {"runter", GRUEN},  // the first key shows the frame on the first field
        {"Tab", BLAU},      {"Tab", ORANGE},    {"Tab", SCHWARZ},   {"Tab", START},
        {"Tab", NETZ},      {"Tab", PARTIEN},   {"Tab", HILFE},     {"Tab", GRUEN},
        {"S-Tab", HILFE},   {"S-Tab", PARTIEN}, {"S-Tab", NETZ},    {"S-Tab", START},
        {"hoch", SCHWARZ},  {"rechts", SCHWARZ}, {"links", ORANGE}, {"runter", START},
        {"links", START},   {"runter", START},  // the network panel is closed
        {"hoch", SCHWARZ},
        {"hoch", HILFE},    // over "Weiterspielen", which is not offered
        {"hoch", HILFE},    {"rechts", HILFE},  {"links", PARTIEN}, {"hoch", PARTIEN},
        {"links", NETZ},    {"hoch", NETZ},     {"links", NETZ},    {"rechts", PARTIEN},
        {"rechts", HILFE},  {"links", PARTIEN}, {"links", NETZ},
        {"runter", BLAU},   {"links", GRUEN},   {"links", GRUEN},
    };
    const std::vector<DeckelSchritt> mitSpielstand = {
        {"hoch", WEITER},  {"hoch", HILFE},    {"links", PARTIEN}, {"runter", WEITER},
        {"runter", BLAU},
        {"S-Tab", GRUEN},  {"S-Tab", WEITER},  {"S-Tab", HILFE},  {"Tab", WEITER},
        {"Tab", GRUEN},    {"hoch", WEITER},
    };
    auto gehe = [](const std::vector<DeckelSchritt>& schritte) {
        int vorher = deckelFokusFeld();
        for (const DeckelSchritt& s : schritte) {
            drueck(s.taste);
            SCOPED_TRACE(testing::Message() << s.taste << " from " << vorher);
            ASSERT_EQ(deckelFokusFeld(), s.feld);
            display();  // the frame is drawn state: the lid at rest is drawn again
            EXPECT_GT(weissUeber(s.feld), breite(s.feld) * 9 / 10);
            if (vorher >= 0 && vorher != s.feld) {
                EXPECT_LT(weissUeber(vorher), breite(vorher) / 10);
            }
            vorher = s.feld;
        }
    };
    gehe(ohneSpielstand);
    ASSERT_FALSE(HasFatalFailure());
    gespeicherterStand = spielstand::Stand{};
    ASSERT_TRUE(weiterspielenAngeboten());
    gehe(mitSpielstand);
    ASSERT_FALSE(HasFatalFailure());
    // The field goes while the frame is on it: the frame moves to the first field.
    gespeicherterStand.reset();
    EXPECT_EQ(deckelFokusFeld(), GRUEN);
    // Away from the lid at rest no frame is drawn, and it comes back where it was.
    Board::make = ROUNDNROUND;
    EXPECT_EQ(deckelFokusFeld(), VERSTECKT);
    Board::make = NONE;
    EXPECT_EQ(deckelFokusFeld(), GRUEN);
}

TEST_F(Fokus, EnterOnTheLidActsAsTheLeftClickAndCAsTheRightClickOnTheFieldInTheFrame) {
    zumDeckel();
    ASSERT_FALSE(HasFatalFailure());
    // Before the frame is seen, c (as Enter) only shows it.
    drueck("c");
    EXPECT_EQ(deckelFokusFeld(), GRUEN);
    EXPECT_TRUE(farbenImSpiel().empty());
    EXPECT_EQ(computerFarben, (std::array<bool, 4>{}));

    struct Fall {
        const char* taste;
        std::vector<Farbe> farben;
        std::array<bool, 4> computer;
        computer::Stufe stufeBlau;
    };
    using computer::Stufe;
    const std::array<bool, 4> keiner{}, blau{false, true, false, false};
    const std::vector<Fall> faelle = {
        {"Enter", {GRUEN}, keiner, Stufe::stark},         {"Enter", {}, keiner, Stufe::stark},
        {"Enter", {GRUEN}, keiner, Stufe::stark},         {"Tab", {GRUEN}, keiner, Stufe::stark},
        {"c", {GRUEN, BLAU}, blau, Stufe::stark},         {"c", {GRUEN, BLAU}, blau, Stufe::mittel},
        {"c", {GRUEN, BLAU}, blau, Stufe::leicht},        {"c", {GRUEN, BLAU}, keiner, Stufe::leicht},
        {"Enter", {GRUEN}, keiner, Stufe::leicht},        {"Enter", {GRUEN, BLAU}, keiner, Stufe::leicht},
        {"runter", {GRUEN, BLAU}, keiner, Stufe::leicht}, {"c", {GRUEN, BLAU}, keiner, Stufe::leicht},
    };
    for (const Fall& f : faelle) {
        drueck(f.taste);
        SCOPED_TRACE(testing::Message() << f.taste << " on field " << deckelFokusFeld());
        EXPECT_EQ(farbenImSpiel(), f.farben);
        EXPECT_EQ(computerFarben, f.computer);
        if (computerFarben[BLAU]) {
            EXPECT_EQ(computerStufen[BLAU], f.stufeBlau);
        }
    }
    EXPECT_EQ(Board::make, NONE);  // c on Start is no click on a colour

    // The rules field shows the sheet; a key leads back to the lid, the frame where it was.
    drueck("Tab");
    ASSERT_EQ(deckelFokusFeld(), NETZ);
    drueck("Tab");
    ASSERT_EQ(deckelFokusFeld(), PARTIEN);
    drueck("Tab");
    ASSERT_EQ(deckelFokusFeld(), HILFE);
    drueck("Enter");
    EXPECT_EQ(Board::make, HELP);
    EXPECT_TRUE(helpMenu);
    ASSERT_TRUE(framesUntil([] { return Board::make == NONE; }, 1500));
    drueck("Enter");
    EXPECT_FALSE(helpMenu);
    ASSERT_TRUE(framesUntil(deckelInRuhe, 1500));
    EXPECT_EQ(deckelFokusFeld(), HILFE);

    // Over a save Start asks once, as for the click; the second Enter starts the game.
    gespeicherterStand = spielstand::Stand{};
    for (int i = 0; i < 3; ++i) drueck("S-Tab");
    ASSERT_EQ(deckelFokusFeld(), START);
    drueck("Enter");
    EXPECT_TRUE(startWartetAufZweitenKlick());
    EXPECT_FALSE(spiel->istGestartet());
    drueck("Enter");
    EXPECT_TRUE(spiel->istGestartet());
    EXPECT_EQ(Board::make, ROLLTOSIDE);
    EXPECT_EQ(deckelFokusFeld(), VERSTECKT);
}

// Rolls a forced value by its key and, where the rules ask, moves the piece in the ring.
void wuerfleUndZiehe(int augen) {
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(augen));
    if (b.getGameState() == figurChoice) {
        press('\r');
        ASSERT_EQ(b.getGameState(), none);
    }
}

// Magenta of the ring, unlit, in the block around the piece's field in the open inset.
int ringUm(const logic::Figur* f) {
    const Pixel p = gridPixel(gridOf(f));
    return pixelsNear({217, 0, 140}, 40, p.x - 30, p.y - 30, p.x + 30, p.y + 30);
}

TEST_F(Fokus, TheRingWalksTheCandidatesAlongTheWayAndEnterOrSpaceMovesItsPiece) {
    ASSERT_TRUE(startGame({GRUEN, BLAU}));
    // GRUEN brings two pieces out, off its start field; BLAU finds no six.
    for (int augen : {6, 6, 6, 2, 1, 1, 1}) {
        wuerfleUndZiehe(augen);
        ASSERT_FALSE(HasFatalFailure()) << augen;
    }
    ASSERT_EQ(spiel->getAktiveFarbe(), GRUEN);
    ASSERT_TRUE(untilReadyToRoll());
    EXPECT_EQ(fokusKandidat(), nullptr);
    ASSERT_TRUE(roll(3));
    ASSERT_EQ(b.getGameState(), figurChoice);
    ASSERT_EQ(ergebnis->auswahlMoeglichkeiten->size(), 2u);
    const logic::Figur* hinten = spiel->getFigurFromPlayer(0, 1);
    const logic::Figur* vorn = spiel->getFigurFromPlayer(0, 0);
    ASSERT_EQ(hinten->getRelativePosition(), 6);
    ASSERT_EQ(vorn->getRelativePosition(), 10);
    EXPECT_EQ(hinweisTexte().back(), "Tab: Figur wechseln, Eingabe: ziehen");

    const std::vector<std::pair<const char*, const logic::Figur*>> schritte = {
        {"", hinten},       {"Tab", vorn},     {"Tab", hinten},   {"S-Tab", vorn},
        {"links", hinten},  {"rechts", vorn},  {"hoch", hinten},  {"runter", vorn},
        {"c", vorn},        {"x", vorn},
    };
    ASSERT_TRUE(untilInsetOpen());
    for (const auto& [taste, figur] : schritte) {
        if (*taste != '\0') drueck(taste);
        SCOPED_TRACE(taste);
        ASSERT_EQ(fokusKandidat(), figur);
        display();
        EXPECT_GT(ringUm(figur), 40);
        EXPECT_EQ(ringUm(figur == vorn ? hinten : vorn), 0);
    }
    press('\r');
    EXPECT_EQ(b.getGameState(), none);
    EXPECT_EQ(ergebnis->getFigurMove(), vorn);
    EXPECT_EQ(vorn->getRelativePosition(), 13);
    EXPECT_EQ(hinten->getRelativePosition(), 6);
    EXPECT_EQ(fokusKandidat(), nullptr);

    for (int augen : {1, 1, 1}) {
        wuerfleUndZiehe(augen);
        ASSERT_FALSE(HasFatalFailure()) << augen;
    }
    ASSERT_TRUE(untilReadyToRoll());
    ASSERT_TRUE(roll(2));
    ASSERT_EQ(b.getGameState(), figurChoice);
    // A new choice starts at the candidate nearest home; space moves it.
    EXPECT_EQ(fokusKandidat(), hinten);
    press(' ');
    EXPECT_EQ(b.getGameState(), none);
    EXPECT_EQ(hinten->getRelativePosition(), 8);
    EXPECT_EQ(vorn->getRelativePosition(), 13);
}

int naechsterSpieler(int von) {
    const int n = spiel->getPlayerCount();
    for (int i = 1; i <= n; ++i) {
        if (!finished(*spiel, (von + i) % n)) return (von + i) % n;
    }
    return von;
}

// The ring on the candidate furthest along, by Tab alone.
void ringAufDenVordersten() {
    const std::vector<logic::Figur*>& auswahl = *ergebnis->auswahlMoeglichkeiten;
    const logic::Figur* vorderster = *std::max_element(
        auswahl.begin(), auswahl.end(), [](const logic::Figur* a, const logic::Figur* c) {
            return a->getRelativePosition() < c->getRelativePosition();
        });
    for (std::size_t i = 0; i < auswahl.size() && fokusKandidat() != vorderster; ++i) press('\t');
    ASSERT_EQ(fokusKandidat(), vorderster);
}

// From the rules sheet to the ranking and back to the lid, with keys only: no click at all.
// In a small window, where the keys act alike and frames are drawn sooner. The ranking's
// last line is menueZeile.
void Fokus::spieleMitTastenBisZurRangliste(const std::string& menueZeile) {
    kleinesFenster();
    zumDeckel();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* taste : {"Tab", "Enter", "rechts", "rechts", "Enter", "c", "c", "c", "c",
                              "runter", "Enter"})
        drueck(taste);
    ASSERT_EQ(farbenImSpiel(), (std::vector<Farbe>{GRUEN, ORANGE}));
    EXPECT_EQ(computerFarben, (std::array<bool, 4>{}));
    ASSERT_TRUE(spiel->istGestartet());
    press('f');  // fast play, so that the whole game takes a few seconds
    ASSERT_TRUE(schnellSpiel);

    bool sechsNutzlos = false;
    int letzter = -1, zuege = 0;
    for (int n = 0; n < 2000 && spiel->getSiegerCount() < spiel->getPlayerCount(); ++n) {
        ASSERT_TRUE(untilReadyToRoll());
        const int aktiv = spiel->getAktiverSpieler();
        if (aktiv != letzter) sechsNutzlos = false;
        letzter = aktiv;
        const int augen = policyRoll(*spiel, sechsNutzlos);
        ASSERT_TRUE(roll(augen));  // the digit key
        const logic::ZugErgebnisFall fall = ergebnis->getErgebnis();
        sechsNutzlos = augen == 6 && fall == logic::NICHTSMOEGLICH;
        if (fall == logic::ZUGFRAGE || fall == logic::SCHMEISSFRAGE) {
            ringAufDenVordersten();
            ASSERT_FALSE(HasFatalFailure());
            const logic::Figur* figur = fokusKandidat();
            const int von = figur->getRelativePosition();
            press(zuege % 2 == 0 ? '\r' : ' ');
            ASSERT_EQ(b.getGameState(), none);
            EXPECT_EQ(figur->getRelativePosition(), von <= 3 ? 4 : von + augen);
            ++zuege;
        }
        if (spiel->getSiegerCount() >= spiel->getPlayerCount()) break;
        const bool bleibt = augen == 6 || fall == logic::NEUERVERSUCH;
        EXPECT_EQ(spiel->getAktiverSpieler(), bleibt ? aktiv : naechsterSpieler(aktiv));
    }
    ASSERT_EQ(spiel->getSiegerCount(), 2);
    EXPECT_GT(zuege, 16);
    ASSERT_TRUE(framesUntil([] { return ranglisteSichtbar() && Board::make == NONE; }, 3000));
    std::vector<std::string> rangliste;
    for (const RanglistenZeile& z : ranglistenZeilen(*spiel, scale_o)) rangliste.push_back(z.text);
    ASSERT_EQ(rangliste.size(), 5u);
    EXPECT_EQ(rangliste.back(), menueZeile);

    press('f');
    press('m');
    ASSERT_TRUE(framesUntil(deckelInRuhe, 1500));
    EXPECT_EQ(spiel->getPlayerCount(), 0);
    EXPECT_EQ(deckelFokusFeld(), START);  // the frame is where Enter left it
    reshape(600, 600);
}

TEST_F(Fokus, AWholeGameIsPlayedWithTheKeyboardAloneFromTheLidToTheRanking) {
    spieleMitTastenBisZurRangliste("M: Menue");
}

// The same in English: the keys are the same, and so is the way through the game.
class FokusEnglisch : public Fokus {
protected:
    void SetUp() override {
        setenv("LANG", "en_US.UTF-8", 1);
        const char* argv[] = {"brettspiel"};
        sprache::waehleFuerAufruf(1, argv);
        ASSERT_EQ(sprache::aktiv(), sprache::Sprache::englisch);
        Fokus::SetUp();
    }
};

TEST_F(FokusEnglisch, AWholeGameIsPlayedWithTheKeyboardAloneFromTheLidToTheRanking) {
    spieleMitTastenBisZurRangliste("M: Menu");
}

}  // namespace
