#include "app/shell.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/bildzustand.h"
#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/partiendeckel.h"
#include "grafik/grafik.h"
#include "logic/exceptions.h"
#include "pieces/gamefigur.h"
#include "sound/ton.h"
#include "sprache/sprache.h"
#include "texture/texture.h"

// Constructed in this order before main: the scene, the die, an empty animator.
Board b;
dice::Dice diceObject;
Figuranimation* fA = new Figuranimation();

logic::Spiel* spiel = nullptr;
logic::ZugErgebnis* ergebnis = nullptr;
int letzteWuerfelAugen = 0;
int width = 600, height = 600;

float xview = 0.0f, yview = 0.0f, zview = 0.2f;
float xat = 0.0f, yat = 0.0f, zat = 0.0f;
float xang = 0.0f, yang = 0.0f, zang = 0.0f;

bool wuerfelWuerfelt = false;
bool helpMenu = false;
int pipFrameCount = 0;
const int pipFrameCountMax = 15;
int pipCloseDelayCounter = 0;
const int pixelMappingKonstante = 41;
bool spielEnde = false;
int spielEndeDelay = 0;
std::array<bool, 4> computerFarben = {false, false, false, false};
std::array<computer::Stufe, 4> computerStufen = {computer::Stufe::stark, computer::Stufe::stark,
                                                 computer::Stufe::stark, computer::Stufe::stark};
bool schnellSpiel = false;
std::optional<spielstand::Stand> gespeicherterStand;
long gezeigteBilder = 0;

const float pipMapping = -1.2f;
const float pipViewMapping = -1.5f;
const float offsetX = 0.09f;
const float offsetXZiel = -3.75f;
const float PipGroesse = -0.22f;
const float PipGroesseZiel = -5.96f;
const float pipAugenAbstand = 2.85f;
const float approxPipBildGroesse[16] = {0.463f,  0.4653f, 0.4682f, 0.4712f, 0.4747f, 0.4787f,
                                        0.4826f, 0.4872f, 0.4922f, 0.498f,  0.5045f, 0.512f,
                                        0.5209f, 0.5308f, 0.5429f, 0.5573f};

namespace {

// Where "Weiterspielen" would be, the lid says why it is not: another copy owns the save.
const int fremdeSpielstandFlaeche[4] = {-145, -140, 145, -98};
const char* const fremderSpielstandText =
    N_("Ein anderes Fenster spielt schon;\ndieses Spiel wird nicht gespeichert");

// Tests that play whole network games pay for every frame drawn and judge only states: for
// them alone, BRETTSPIEL_TEST_SCHNELL sets the frames per drawn frame of fast play (up to 100).
int testSchnellFrames() {
    static const int frames = [] {
        const char* wert = std::getenv("BRETTSPIEL_TEST_SCHNELL");
        const long n = wert != nullptr ? std::strtol(wert, nullptr, 10) : 0;
        return n > schnellSpielFrames && n <= 100 ? static_cast<int>(n) : schnellSpielFrames;
    }();
    return frames;
}

// The pieces' animations stand still while the inset is open, except while they grow in
// and while a choice of piece is pending.
int pieceMode(int mode) {
    const bool insetHoldsPieces =
        mode == 1 && pipFrameCount != 0 && !Figuranimation::grow && b.getGameState() != figurChoice;
    return insetHoldsPieces ? 0 : mode;
}

// Counts the scene passes after the ranking is complete; the end sequence starts on the
// 76th consecutive pass in which no move is being chosen or played.
void countDownToEnd() {
    if (spielEnde && !Figuranimation::zeichnet) {
        if (++spielEndeDelay > 75) {
            Figuranimation::shrink = true;
            Board::make = END;
            spielEnde = false;
            ton::spiele(klang::Art::rangliste);
        }
    } else {
        spielEndeDelay = 0;
    }
}

// A drawing step that throws leaves the matrices its pass had saved; without this the
// stack would fill up frame by frame and every later frame would draw with stale ones.
void dropSavedMatrices() {
    grafik::leereStapel();
}


// What one scene pass advances: in the inset pass the scene action, the die and the
// pieces; in both passes the ranking list's letters and the end-of-game countdown.
void advanceShapes(int mode) {
    if (mode == 1) {
        b.advance();
        diceObject.advance();
    }
    if (b.getAngleBoardState() == 2 && pieceMode(mode) == 1) fA->advance();
    if (ranglisteSichtbar()) growHighscores();
    countDownToEnd();
}

// The frame's first steps: the host's events of a network game, then the computer acts as
// input would, then a finished roll resolves.
void beginFrame() {
    netzspiel::takt();
    computerSchritt();
    resolveRoll();
    wuerfelWuerfelt = diceObject.getThrowState();
}

// Outside the drawn square the window is black; inside, the scene's white clear colour.
void loescheFenster() {
    const Zeichenflaeche q = zeichenflaeche();
    const bool quadratisch = q.seite == width && q.seite == height;
    if (!quadratisch) {
        grafik::loeschFarbe(0.0f, 0.0f, 0.0f, 1.0f);
        grafik::loesche(true, false);
        grafik::loeschFarbe(1.0f, 1.0f, 1.0f, 1.0f);
        grafik::schalte(grafik::Schalter::schere, true);
        grafik::schere(q.x, height - q.y - q.seite, q.seite, q.seite);
    }
    grafik::loesche(true, true);
    grafik::schalte(grafik::Schalter::schere, false);
}

// The picture on screen, and how many frames from now on are drawn whatever it shows:
// exposing or showing the window again spoils the picture, and so does a resize, after
// which the renderer takes the first frame's picture at the old size.
std::optional<Bildzustand> gezeigtesBild;
int neuZuZeichnen = 1;
bool fensterSichtbar = true;

void verwirfBild(int frames) {
    neuZuZeichnen = std::max(neuZuZeichnen, frames);
}

// Draws the frame's two passes from the state its steps have reached and shows it.
void zeichneBild(float rangGroesseInset) {
    loescheFenster();
    grafik::farbe(1.0f, 1.0f, 1.0f);
    grafik::einheit();
    grafik::sichere();
    const InsetRechteck inset = insetRechteck();
    grafik::schere(inset.x, inset.y, inset.breite, inset.hoehe);
    grafik::schalte(grafik::Schalter::schere, true);
    zeichneSzene(1, rangGroesseInset);
    grafik::schalte(grafik::Schalter::schere, false);
    grafik::stelleWiederHer();
    grafik::loesche(false, true);
    drawInsetMask();
    zeichneSzene(0, scale_o);
    drawHinweise();
    glutSwapBuffers();
    ++gezeigteBilder;
    grafik::schalte(grafik::Schalter::textur, false);
}

}  // namespace

void mainCamera() {
    const float auge[3] = {xview, yview, zview}, ziel[3] = {xat, yat, zat}, oben[3] = {0, 0, -1};
    grafik::blicke(auge, ziel, oben);
    grafik::drehe(xang, 1.0f, 0.0f, 0.0f);
    grafik::drehe(yang, 0.0f, 1.0f, 0.0f);
    grafik::drehe(zang, 0.0f, 0.0f, 1.0f);
}

bool ranglisteSichtbar() {
    return b.getAngleBoardState() == 1 && spiel->getSiegerCount() != 0;
}

void advanceFrame() {
    beginFrame();
    advanceShapes(1);
    advanceShapes(0);
    updateInsetStage();
}

Zeichenflaeche zeichenflaeche() {
    Zeichenflaeche q;
    q.seite = std::max(std::min(width, height), 0);
    q.x = (width - q.seite) / 2;
    q.y = (height - q.seite) / 2;
    return q;
}

QuadratPunkt imQuadrat(int x, int y) {
    const Zeichenflaeche q = zeichenflaeche();
    QuadratPunkt p;
    p.x = x - q.x;
    p.y = y - q.y;
    p.massstab = static_cast<float>(std::max(q.seite, 1)) / 600.0f;  // no division by 0 later
    return p;
}

void init() {
    grafik::grundzustand();
    gamefigur::GameFigur::init();
    b.init(false);
    diceObject.init();
}

void reshape(int w, int h) {
    width = w;
    height = h;
    const Zeichenflaeche q = zeichenflaeche();
    // Ask for the square; a window manager may refuse it, so draw into the square meanwhile.
    // Not in fullscreen: GLUT would leave fullscreen to grant the request.
    if (w != h && q.seite > 0 && !glutGet(GLUT_FULL_SCREEN)) glutReshapeWindow(q.seite, q.seite);
    grafik::setzeSichtfeld({q.x, h - q.y - q.seite, q.seite, q.seite});
    grafik::setzeProjektion(grafik::perspektive(67.6f, 1.0f, 0.1f, 1000.0f));
    verwirfBild(2);
}

namespace {

// While a network game is on, the network has a short clock of its own beside the 40 ms
// frame clock: an event reaches the scene (and, on the host, every other machine) within
// milliseconds, and a frame is drawn for it at once when the scene rests, which it would
// otherwise wait out for up to a whole frame. A poll that brings nothing draws nothing.
constexpr unsigned int netzAbstand = 4;  // ms
bool netzUhrLaeuft = false;

void netzUhr(int /*extra*/) {
    if (!netzspiel::aktiv()) {
        netzUhrLaeuft = false;
        return;
    }
    glutTimerFunc(netzAbstand, netzUhr, 0);
    const bool ruhte = szeneRuht();
    if (netzspiel::horche() && ruhte && fensterSichtbar) display();
}

}  // namespace

void Timer(int /*extra*/) {
    glutTimerFunc(40, Timer, 0);
    takt();
    if (netzspiel::aktiv() && !netzUhrLaeuft) {
        netzUhrLaeuft = true;
        glutTimerFunc(netzAbstand, netzUhr, 0);
    }
}

// A hidden window draws no frames, but a network game keeps its connections.
void takt() {
    if (fensterSichtbar) {
        display();
    } else {
        netzspiel::takt();
    }
}

void fensterZeichnen() {
    verwirfBild(1);
    display();
}

void fensterStatus(int status) {
    fensterSichtbar = status != GLUT_HIDDEN && status != GLUT_FULLY_COVERED;
    if (fensterSichtbar) verwirfBild(1);
}

void display() {
    try {
        grafik::schalte(grafik::Schalter::schere, false);  // a failed frame may have left it on
        if (schnellSpiel) {  // the frames fast play does not show
            for (int i = 1; i < testSchnellFrames(); ++i) advanceFrame();
        }
        beginFrame();
        advanceShapes(1);
        const float rangGroesseInset = scale_o;
        advanceShapes(0);
        zaehleEckMeldungHerunter();  // once a tick, drawn or not, also in fast play
        const Bildzustand bild = bildzustand(rangGroesseInset);
        if (neuZuZeichnen > 0 || !gezeigtesBild || *gezeigtesBild != bild) {
            gezeigtesBild.reset();  // until the new picture is on screen
            zeichneBild(rangGroesseInset);
            gezeigtesBild = bild;
            neuZuZeichnen = std::max(neuZuZeichnen - 1, 0);
        }
        updateInsetStage();
        texture::ladeNaechstes();  // the start left them waiting; each tick takes one
    } catch (const gameException& e) {
        // Its own message says more than what(), which is the library's generic text.
        e.print();
        dropSavedMatrices();
    } catch (const std::exception& e) {
        meldeFremdeAusnahme("DisplayFunc", e);
        dropSavedMatrices();
    }
}

void drawShapes(int mode) {
    advanceShapes(mode);
    zeichneSzene(mode, scale_o);
}

void zeichneSzene(int mode, float rangGroesse) {
    grafik::farbe(1.0f, 1.0f, 1.0f);
    if (mode == 1) {
        insetCamera();
    } else {
        mainCamera();
    }

    grafik::sichere();
    b.draw(0);
    grafik::stelleWiederHer();
    if (weiterspielenAngeboten() && deckelInRuhe())
        drawLidField(klickbareFlaechen[weiterspielenFlaeche], sprache::uebersetzt("Weiterspielen"));
    if (spielstand::anderesFenster())
        drawLidField(fremdeSpielstandFlaeche, sprache::uebersetzt(fremderSpielstandText));
    const int fokus = deckelFokusFeld();
    for (const netzdeckel::Eintrag& e : netzdeckel::eintraege(fokus)) drawLidEintrag(e);
    for (const netzdeckel::Eintrag& e : partiendeckel::eintraege()) drawLidEintrag(e);
    if (fokus >= 0) drawLidFocus(klickbareFlaechen[fokus]);

    grafik::sichere();
    grafik::verschiebe(0.0f, 0.4f, 0.0f);
    grafik::skaliere(0.1f, 0.1f, 0.1f);
    if (mode == 1) diceObject.drawDice();
    grafik::stelleWiederHer();

    if (b.getAngleBoardState() == 2) {
        grafik::sichere();
        fA->draw(0);
        if (const logic::Figur* f = fokusKandidat()) fA->zeichneFokus(f);
        if (const logic::Figur* f = tippKandidat()) fA->zeichneTipp(f);
        grafik::stelleWiederHer();
    }

    if (ranglisteSichtbar()) drawHighscoreLines(rangGroesse);
    if (nochmalAngeboten())
        drawTischFeld(nochmalFlaeche, sprache::uebersetzt("Nochmal ansehen"), nochmalImFokus());
}
