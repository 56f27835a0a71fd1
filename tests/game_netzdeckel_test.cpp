// The lid's network field: a game opened from the lid, a game joined by the address and the
// code typed on the lid, a failed join, who holds each colour as the lids show it, the panel
// closed over a game that goes on, and what the host's corner says of the machines. The
// shell of this process is one machine; the other is a machine of the test's own on the
// loopback address, polled each frame.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "app/spielstand.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "tests/support/ws_bruecke.h"
#include "tests/support/browser_zeile.h"
#include "tests/support/game_driver.h"
#include "tests/support/gl_window.h"

namespace {

using namespace testsupport;
using netzdeckel::Ansicht;

std::vector<netzdeckel::Eintrag> eintraege() {
    return netzdeckel::eintraege(deckelFokusFeld());
}

bool zeigt(const std::string& text) {
    for (const netzdeckel::Eintrag& e : eintraege())
        if (e.text == text) return true;
    return false;
}

// The panel's lines of text, joined with spaces: a reason broken into lines reads whole.
std::string zeilen() {
    std::string t;
    for (const netzdeckel::Eintrag& e : eintraege())
        if (e.art == netzdeckel::Art::text) t += (t.empty() ? "" : " ") + e.text;
    return t;
}

// What the host prints on opening: its line, then the browser's where the web edition is found.
std::string offenAusgabe() {
    const std::string zeile = netzspiel::offenText();
    const std::size_t p = zeile.find("Port ") + 5, c = zeile.find(", Code ");
    return zeile + "\n" +
           testsupport::browserZeile(zeile.substr(p, c - p), zeile.substr(c + 7), netzdeckel::oeffnung.adresse);
}

std::string getippt(int feld) {
    for (const netzdeckel::Eintrag& e : eintraege())
        if (e.art == netzdeckel::Art::eingabe && e.flaeche[1] == klickbareFlaechen[feld][1]) return e.text;
    return "(none)";
}

void klicke(int feld) {
    const Pixel p = menuFieldPixel(feld);
    clickPixel(p.x, p.y);
}

void rechtsKlicke(int feld) {
    const Pixel p = menuFieldPixel(feld);
    rightClickPixel(p.x, p.y);
}

void tippe(const std::string& text) {
    for (const char c : text) press(static_cast<unsigned char>(c));
}

void loesche(std::size_t zeichen) {
    for (std::size_t i = 0; i < zeichen; ++i) press('\b');
}

// The passing message or a line of the corner.
bool inDerEcke(const std::string& text) {
    for (const Hinweis& h : hinweisZeilen())
        if (h.text == text) return true;
    return false;
}

// The cream letters printed on the lid below the colours: "Rechtsklick: Computer ...".
int gedruckteRechtsklickZeile() {
    display();
    return pixelsNear({250, 240, 214}, 70, 220, 292, 380, 304);
}

// The lid's red panel where the small board is printed, below the panel's lines.
int rotUnterDenZeilen() {
    display();
    return pixelsNear({117, 18, 31}, 30, 280, 500, 320, 520);
}

// Esc where the panel does not take it ends the program with status 0, which would pass
// for a test that ran to its end.
bool escDarfBeenden = true;
void beendetVorzeitig() {
    if (!escDarfBeenden) std::_Exit(1);
}

void escImPanel() {
    escDarfBeenden = false;
    std::atexit(beendetVorzeitig);
    press(27);
    escDarfBeenden = true;
}

class NetzDeckel : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        schnellSpiel = true;
        netzdeckel::oeffnung = {0, "127.0.0.1"};
        ASSERT_TRUE(backToMenu());
        ASSERT_TRUE(framesUntil(deckelInRuhe, 1500));
        eckMeldung = EckMeldung();  // no passing message of an earlier case
    }
    void TearDown() override {
        netzspiel::beende();
        const Ansicht a = netzdeckel::ansicht();
        if (a == Ansicht::auswahl || a == Ansicht::eingabe) netzdeckel::klicke(netzspielFlaeche);
        netzdeckel::oeffnung = {net::standardPort, "0.0.0.0"};
        schnellSpiel = false;
    }
    // Frames with the other machine polled before each, until the condition holds.
    bool bis(const std::function<bool()>& erfuellt, int maxFrames = 400) {
        return framesUntil(
            [&] {
                if (gast) {
                    gast->takt();
                    gast->ankunft().clear();
                }
                if (host) {
                    host->takt();
                    host->eigene().clear();
                }
                if (bruecke) bruecke->takt();
                return erfuellt();
            },
            maxFrames);
    }
    // "Netzspiel", "Eroeffnen" by clicks: the port of the host's line.
    unsigned short eroeffneAmDeckel() {
        klicke(netzspielFlaeche);
        klicke(eroeffnenFlaeche);
        const std::string zeile = netzspiel::offenText();
        EXPECT_TRUE(netzspiel::gastgeber()) << zeile;
        return netzspiel::gastgeber() ? static_cast<unsigned short>(std::stoi(zeile.substr(zeile.find("Port ") + 5)))
                                      : 0;
    }
    std::string hostCode() const {
        const std::string zeile = netzspiel::offenText();
        return zeile.substr(zeile.rfind(' ') + 1);
    }
    std::unique_ptr<net::Gast> gast;
    std::unique_ptr<net::Gastgeber> host;
    std::unique_ptr<testsupport::WsBruecke> bruecke;  // a tab's way to the host
};

TEST_F(NetzDeckel, TheFieldOpensAGameAndTheLidShowsItsLineAndWhoHoldsEachColour) {
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    EXPECT_TRUE(zeigt("Netzspiel"));
    constexpr int flaeche = 40 * 20;
    EXPECT_LT(rotUnterDenZeilen(), flaeche / 10);  // the small board
    // By keyboard: the field before "Partien" and the rules, from the end of the lid's fields.
    for (int i = 0; i < 3; ++i) pressShiftTab();
    ASSERT_EQ(deckelFokusFeld(), netzspielFlaeche);
    press('\r');
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::auswahl);
    EXPECT_TRUE(zeigt("Eroeffnen") && zeigt("Beitreten"));
    EXPECT_FALSE(zeigt("Freien Port nehmen"));
    EXPECT_GT(rotUnterDenZeilen(), flaeche * 9 / 10);
    ASSERT_EQ(deckelFokusFeld(), eroeffnenFlaeche);
    testing::internal::CaptureStdout();
    press('\r');
    const std::string ausgabe = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(netzspiel::gastgeber());
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::offen);

    // The line of standard output, printed as --eroeffnen prints it, and on the lid broken
    // after its comma.
    const std::string zeile = netzspiel::offenText();
    EXPECT_EQ(ausgabe, offenAusgabe());
    std::smatch m;
    ASSERT_TRUE(std::regex_match(zeile, m, std::regex("Netzspiel offen: Port (\\d+), Code ([0-9A-Z]{5}-[0-9A-Z]{5})")))
        << zeile;
    EXPECT_EQ(zeilen().substr(0, zeile.size()), zeile);
    const auto port = static_cast<unsigned short>(std::stoi(m[1]));

    gast = std::make_unique<net::Gast>("127.0.0.1", port, m[2].str());
    ASSERT_TRUE(bis([&] { return gast->maschine() == 1; }));
    gast->sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    rechtsKlicke(logic::GRUEN);
    klicke(logic::ORANGE);
    ASSERT_TRUE(bis([] { return spiel->getPlayerCount() == 3; }));
    for (const char* seat : {"Gruen: Computer stark", "Blau: Rechner 2", "Orange: dieser Rechner", "Schwarz: frei"})
        EXPECT_TRUE(zeigt(seat)) << seat << " in: " << zeilen();

    // Leaving it gives the lid back as it was before.
    klicke(verlassenFlaeche);
    EXPECT_FALSE(netzspiel::aktiv());
    EXPECT_EQ(spiel->getPlayerCount(), 0);
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    EXPECT_TRUE(zeigt("Netzspiel"));
    EXPECT_LT(rotUnterDenZeilen(), flaeche / 10);
}

// A port held by another program: the lid's "Eroeffnen" on it, and --eroeffnen on it, leave the
// choice open with the reason (on standard error too) and a field that opens on a free port.
TEST_F(NetzDeckel, APortThatDoesNotOpenSaysWhyAndTheLidOpensOnAFreeOne) {
    std::string fehler;
    const auto besetzt = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 1, fehler, "127.0.0.1");
    ASSERT_TRUE(besetzt) << fehler;
    const unsigned short port = besetzt->port();
    const std::string grund = "Port " + std::to_string(port) + " laesst sich nicht oeffnen";
    struct Fall {
        const char* name;
        std::function<void()> oeffne;
        bool perTaste;  // the way on by the keyboard's frame, else by a click
    };
    const Fall faelle[] = {
        {"the lid's Eroeffnen",
         [&] {
             netzdeckel::oeffnung.port = port;
             klicke(netzspielFlaeche);
             klicke(eroeffnenFlaeche);
         },
         true},
        {"--eroeffnen",
         [&] {
             NetzAufruf aufruf;
             aufruf.eroeffnen = true;
             aufruf.port = port;
             netzdeckel::uebernimmAufruf(aufruf);
         },
         false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        testing::internal::CaptureStderr();
        f.oeffne();
        EXPECT_NE(testing::internal::GetCapturedStderr().find(grund), std::string::npos);
        ASSERT_FALSE(netzspiel::aktiv());
        ASSERT_EQ(netzdeckel::ansicht(), Ansicht::auswahl);
        EXPECT_NE(zeilen().find(grund), std::string::npos) << zeilen();
        ASSERT_TRUE(zeigt("Freien Port nehmen") && netzdeckel::angeboten(freierPortFlaeche));
        testing::internal::CaptureStdout();
        if (f.perTaste) {
            ASSERT_EQ(deckelFokusFeld(), eroeffnenFlaeche);
            pressSpecial(GLUT_KEY_DOWN);
            ASSERT_EQ(deckelFokusFeld(), freierPortFlaeche);
            press('\r');
        } else {
            klicke(freierPortFlaeche);
        }
        const std::string ausgabe = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(netzspiel::gastgeber());
        EXPECT_EQ(ausgabe, offenAusgabe());
        EXPECT_EQ(ausgabe.find("Port " + std::to_string(port) + ","), std::string::npos) << ausgabe;
        // Leaving the game closes the panel: the field waits for the next port that does not open.
        klicke(verlassenFlaeche);
        klicke(netzspielFlaeche);
        EXPECT_FALSE(zeigt("Freien Port nehmen"));
        EXPECT_EQ(zeilen().find(grund), std::string::npos) << zeilen();
        klicke(netzspielFlaeche);
        ASSERT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    }
}

TEST_F(NetzDeckel, EscClosesTheHostsPanelOverTheGameAndNetzspielOpensItAgain) {
    const unsigned short port = eroeffneAmDeckel();
    ASSERT_NE(port, 0);
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::offen);
    EXPECT_FALSE(zeigt("Farbe nehmen: klicken;"));  // the host's lid keeps its printed words
    escImPanel();
    ASSERT_TRUE(netzspiel::gastgeber());
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    EXPECT_FALSE(zeigt("Netzspiel beenden"));
    EXPECT_TRUE(zeigt("Netzspiel"));
    EXPECT_EQ(deckelFokusFeld(), netzspielFlaeche);
    constexpr int flaeche = 40 * 20;
    EXPECT_LT(rotUnterDenZeilen(), flaeche / 10);  // the small board again
    // Closed, Esc is no longer the panel's key: it quits, as everywhere else.
    netzdeckel::Folge folge;
    EXPECT_FALSE(netzdeckel::taste(deckelFokusFeld(), 27, folge));

    // The game goes on behind it; Enter on "Netzspiel" shows it as it is now.
    gast = std::make_unique<net::Gast>("127.0.0.1", port, hostCode());
    ASSERT_TRUE(bis([&] { return gast->maschine() == 1; }));
    gast->sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    ASSERT_TRUE(bis([] { return spiel->getPlayerCount() == 1; }));
    press('\r');
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::offen);
    EXPECT_TRUE(zeigt("Blau: Rechner 2")) << zeilen();
    // The field closes it as well, and opens it again.
    klicke(netzspielFlaeche);
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    klicke(netzspielFlaeche);
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::offen);
    // A game that ends with its panel closed (after its ranking, by m) leaves none closed
    // for the next one.
    escImPanel();
    netzspiel::beende();
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    ASSERT_NE(eroeffneAmDeckel(), 0);
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::offen);
}

TEST_F(NetzDeckel, TheHostsCornerSaysWhichMachineJoinedLeftOrCameBack) {
    spielstand::entferne();  // Start would ask before it replaces a save
    gespeicherterStand.reset();
    const unsigned short port = eroeffneAmDeckel();
    ASSERT_NE(port, 0);
    const std::string code = hostCode();
    gast = std::make_unique<net::Gast>("127.0.0.1", port, code);
    ASSERT_TRUE(bis([] { return inDerEcke("Rechner 2 ist beigetreten"); }));
    gast.reset();
    ASSERT_TRUE(bis([] { return inDerEcke("Rechner 2 ist gegangen"); }));
    // A machine that left the lid is forgotten: the next one is Rechner 2 again.
    gast = std::make_unique<net::Gast>("127.0.0.1", port, code);
    ASSERT_TRUE(bis([] { return inDerEcke("Rechner 2 ist beigetreten"); }));
    gast->sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    klicke(logic::ORANGE);
    ASSERT_TRUE(bis([] { return spiel->getPlayerCount() == 2; }));
    klicke(4);  // Start
    ASSERT_TRUE(bis([] { return spiel->istGestartet(); }));
    // In the game its colour waits for it; with its seat token it is back.
    const std::string platz = gast->platz();
    gast.reset();
    ASSERT_TRUE(bis([] { return inDerEcke("Rechner 2 ist gegangen"); }));
    gast = std::make_unique<net::Gast>("127.0.0.1", port, code, platz);
    ASSERT_TRUE(bis([] { return inDerEcke("Rechner 2 ist wieder da"); }));
    EXPECT_EQ(gast->maschine(), 1);
}

// A machine that comes over WebSocket is a tab: the lid and the corner say so.
TEST_F(NetzDeckel, ATabsMachineIsNamedABrowserOnTheLidAndInTheCorner) {
    const unsigned short port = eroeffneAmDeckel();
    ASSERT_NE(port, 0);
    bruecke = std::make_unique<testsupport::WsBruecke>(port);
    gast = std::make_unique<net::Gast>("127.0.0.1", bruecke->port(), hostCode());
    ASSERT_TRUE(bis([] { return inDerEcke("Rechner 2 (Browser) ist beigetreten"); }));
    ASSERT_TRUE(bis([&] { return gast->maschine() == 1; }));
    gast->sende({{"art", "nimm"}, {"farbe", logic::BLAU}});
    ASSERT_TRUE(bis([] { return zeigt("Blau: Rechner 2 (Browser)"); })) << zeilen();
}

class NetzDeckelMitHost : public NetzDeckel {
protected:
    void SetUp() override {
        NetzDeckel::SetUp();
        std::string fehler;
        host = net::Gastgeber::oeffne(0, "K7QM2-XHR9P", 17, fehler, "127.0.0.1");
        ASSERT_TRUE(host) << fehler;
        adresse = "127.0.0.1:" + std::to_string(host->port());
    }
    // From the closed panel to the typed fields, the frame on the address.
    void zurEingabe() {
        klicke(netzspielFlaeche);
        klicke(beitretenFlaeche);
        ASSERT_EQ(netzdeckel::ansicht(), Ansicht::eingabe);
        ASSERT_EQ(deckelFokusFeld(), adresseFlaeche);
    }
    std::string adresse;
};

TEST_F(NetzDeckelMitHost, AShellJoinsByTypingAddressAndCodeOnItsLidAndTakesAColourByAClick) {
    zurEingabe();
    ASSERT_FALSE(HasFatalFailure());
    tippe(adresse + "x");
    loesche(1);
    EXPECT_EQ(getippt(adresseFlaeche), adresse + "_");
    press('\r');
    ASSERT_EQ(deckelFokusFeld(), codeFlaeche);
    EXPECT_EQ(getippt(adresseFlaeche), adresse);
    // Typed, not keys of the game: h would show the rules, m leave the lid, f play fast.
    tippe("k7qm2 xhr9p");
    EXPECT_EQ(netzdeckel::code(), "k7qm2 xhr9p");
    EXPECT_TRUE(deckelInRuhe());
    EXPECT_TRUE(schnellSpiel);
    press('\r');
    ASSERT_TRUE(bis([] { return netzspiel::maschine() == 1; }));
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::verbunden);
    EXPECT_TRUE(zeigt("Dieser Rechner: Rechner 2"));

    host->anfrage({{"art", "nimm"}, {"farbe", logic::GRUEN}});
    host->anfrage({{"art", "computer"}, {"farbe", logic::ORANGE}});
    klicke(logic::BLAU);
    const auto& sitze = host->tisch().partie().sitze();
    ASSERT_TRUE(bis([&] { return sitze.maschine[logic::BLAU] == 1 && zeigt("Blau: dieser Rechner"); }));
    for (const char* seat : {"Gruen: Gastgeber", "Orange: Computer stark", "Schwarz: frei"})
        EXPECT_TRUE(zeigt(seat)) << seat << " in: " << zeilen();
    // A second click gives it back.
    klicke(logic::BLAU);
    ASSERT_TRUE(bis([&] { return sitze.maschine[logic::BLAU] == net::keineMaschine && zeigt("Blau: frei"); }));
}

// The lid's printed words ask for a right click and for Start, both the host's: a joining
// machine's lid says its own way over them, also with its panel closed.
TEST_F(NetzDeckelMitHost, AJoiningMachinesLidTellsItsOwnWayAndEscClosesItsPanel) {
    const int gedruckt = gedruckteRechtsklickZeile();
    ASSERT_GT(gedruckt, 30);
    EXPECT_FALSE(zeigt("Farbe nehmen: klicken;"));
    ASSERT_TRUE(netzspiel::trittBei("127.0.0.1", host->port(), "K7QM2-XHR9P"));
    ASSERT_TRUE(bis([] { return netzspiel::maschine() == 1; }));
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::verbunden);
    for (const bool panelOffen : {true, false}) {
        SCOPED_TRACE(panelOffen ? "panel open" : "panel closed");
        EXPECT_TRUE(zeigt("Farbe nehmen: klicken;") && zeigt("der Gastgeber startet"));
        EXPECT_LT(gedruckteRechtsklickZeile(), gedruckt / 10);
        if (panelOffen) escImPanel();
    }
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    EXPECT_TRUE(netzspiel::aktiv());
    klicke(netzspielFlaeche);
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::verbunden);
    // Left, the lid is the one of this desk again.
    klicke(verlassenFlaeche);
    EXPECT_FALSE(zeigt("Farbe nehmen: klicken;"));
    EXPECT_GT(gedruckteRechtsklickZeile(), gedruckt / 2);
}

// "Zuschauen" beside "Beitreten" leads to the same fields; its join takes no colour, and the
// lid says so where a joining machine's says how to take one.
TEST_F(NetzDeckelMitHost, ZuschauenJoinsByTheSameFieldsWithoutAColour) {
    klicke(netzspielFlaeche);
    klicke(zuschauenFlaeche);
    ASSERT_EQ(netzdeckel::ansicht(), Ansicht::eingabe);
    ASSERT_EQ(deckelFokusFeld(), adresseFlaeche);
    EXPECT_TRUE(zeigt("Zuschauen"));
    EXPECT_FALSE(zeigt("Beitreten"));
    tippe(adresse);
    press('\r');
    tippe("K7QM2-XHR9P");
    press('\r');
    ASSERT_TRUE(bis([] { return netzspiel::maschine() >= net::ersterZuschauer; }));
    EXPECT_TRUE(netzspiel::zuschauer());
    EXPECT_EQ(host->tisch().plaetze().size(), 0u);  // no seat token given
    ASSERT_TRUE(bis([] { return zeigt("1 schaut zu"); }));
    for (const char* z : {"Dieser Rechner schaut zu", "Zuschauen: keine Farbe;", "Blau: frei"})
        EXPECT_TRUE(zeigt(z)) << z << " in: " << zeilen();
    klicke(logic::BLAU);  // asks for nothing
    EXPECT_TRUE(inDerEcke("Dieser Rechner schaut nur zu"));
    bis([] { return false; }, 20);  // time for a request to reach the host, were one sent
    EXPECT_EQ(host->tisch().partie().sitze().maschine[logic::BLAU], net::keineMaschine);
    klicke(verlassenFlaeche);
    EXPECT_FALSE(netzspiel::aktiv());
    ASSERT_TRUE(bis([&] { return host->tisch().partie().sitze().zuschauer == 0; }));
}

TEST_F(NetzDeckelMitHost, AJoinThatFailsSaysWhyAndTheLidStaysUsable) {
    zurEingabe();
    ASSERT_FALSE(HasFatalFailure());
    struct Fall {
        std::string adresse, code, zeile;
    };
    const std::vector<Fall> faelle = {
        {"127.0.0.1:99999", "K7QM2-XHR9P", "Adresse als Rechner:Port eintippen"},
        {"127.0.0.1:", "K7QM2-XHR9P", "Adresse als Rechner:Port eintippen"},
        {adresse, " - ", "Erst den Code eintippen"},
        {adresse, "AAAAA-AAAAA", "Netzspiel abgelehnt: Falscher Code"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.adresse + " / " + f.code);
        klicke(adresseFlaeche);
        loesche(netzdeckel::adresse().size());
        tippe(f.adresse);
        klicke(codeFlaeche);
        loesche(netzdeckel::code().size());
        tippe(f.code);
        press('\r');
        ASSERT_TRUE(bis([] { return !netzspiel::aktiv(); }));
        ASSERT_EQ(netzdeckel::ansicht(), Ansicht::eingabe);
        EXPECT_NE(zeilen().find(f.zeile), std::string::npos) << zeilen();
        EXPECT_EQ(host->tisch().partie().sitze().maschine, net::Sitze().maschine);
    }
    // Esc closes the panel and the program goes on; the typed fields wait for the next try.
    escImPanel();
    EXPECT_EQ(netzdeckel::ansicht(), Ansicht::zu);
    zurEingabe();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(zeilen().find("Falscher Code"), std::string::npos);
    klicke(codeFlaeche);
    loesche(netzdeckel::code().size());
    tippe("K7QM2-XHR9P");
    press('\r');
    ASSERT_TRUE(bis([] { return netzspiel::maschine() == 1; }));
    klicke(logic::SCHWARZ);
    ASSERT_TRUE(bis([&] { return host->tisch().partie().sitze().maschine[logic::SCHWARZ] == 1; }));
}

}  // namespace
