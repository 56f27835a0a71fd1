#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/spielstand.h"
#include "net/partie.h"
#include "computer/computer.h"
#include "dice/dice.h"
#include "logic/logic.h"
#include "pieces/figurAnimation.h"
#include "scene/board.h"

// The shell's process-wide objects; b, diceObject and fA exist before main runs.
extern logic::Spiel* spiel;           // owned; replaced on the key m
extern Board b;
extern dice::Dice diceObject;
extern Figuranimation* fA;            // owned; replaced when a game starts
extern logic::ZugErgebnis* ergebnis;  // owned; the latest move result
extern int letzteWuerfelAugen;
extern int width, height;  // the window's size as GLUT last reported it

// The scene is drawn into the window's largest centred square; a window manager may keep
// the window from being square (maximised, fullscreen). Window pixels, origin top left.
struct Zeichenflaeche {
    int x = 0, y = 0;  // the square's top-left corner
    int seite = 0;
};
Zeichenflaeche zeichenflaeche();
// A window pixel as a pixel of the drawn square (origin its top-left corner) with the
// square's scale against the 600-pixel window that the lid and the inset are laid out for.
// Every click that aims at something drawn goes through here.
struct QuadratPunkt {
    int x = 0, y = 0;
    float massstab = 1.0f;
};
QuadratPunkt imQuadrat(int x, int y);

// The main camera: eye, look-at point, and scene rotations in degrees.
extern float xview, yview, zview;
extern float xat, yat, zat;
extern float xang, yang, zang;
// Sets the modelview matrix to the main camera's view, as the main pass draws with it.
void mainCamera();

extern bool wuerfelWuerfelt;
extern bool helpMenu;
extern int pipFrameCount;
extern const int pipFrameCountMax;
extern int pipCloseDelayCounter;
extern const int pixelMappingKonstante;
extern const float pipMapping, pipViewMapping, offsetX, offsetXZiel, PipGroesse, PipGroesseZiel,
    pipAugenAbstand;
extern const float approxPipBildGroesse[16];
extern bool spielEnde;
extern int spielEndeDelay;
// The colours the computer plays, indexed by logic::Farbe; chosen on the lid.
extern std::array<bool, 4> computerFarben;
// Each computer's level, indexed by logic::Farbe; it counts where computerFarben is set.
extern std::array<computer::Stufe, 4> computerStufen;
// Fast play (key f): the scene advances several frames for every frame it draws.
extern bool schnellSpiel;
// Frames per drawn frame in fast play. The frames not shown cost no drawing, so the
// game runs this much faster even where drawing alone takes longer than the clock.
constexpr int schnellSpielFrames = 5;
// The frame clock's period in milliseconds.
constexpr int frameMs = 40;
// The game the lid offers to continue: the last save written or found at start-up.
extern std::optional<spielstand::Stand> gespeicherterStand;

// Menu rectangles in pixels of a 600-pixel-high window, measured from its centre:
// xmin, ymin, xmax, ymax. Rows 0 to 3 are the colour fields in colour order, 4 Start, 5 the
// rules, then the fields laid on the lid: "Weiterspielen", "Netzspiel" in the upper left
// corner and the fields of the network panel over the small board (app/netzdeckel.h).
constexpr int weiterspielenFlaeche = 6;
constexpr int netzspielFlaeche = 7;
constexpr int eroeffnenFlaeche = 8;
constexpr int beitretenFlaeche = 9;
constexpr int adresseFlaeche = 10;
constexpr int codeFlaeche = 11;
constexpr int verbindenFlaeche = 12;  // "Beitreten" below the typed address and code
constexpr int verlassenFlaeche = 13;
constexpr int freierPortFlaeche = 14;  // opens on a free port after a port did not open
// The list of finished games (app/partiendeckel.h): "Partien" beside "Netzspiel", its lines
// over the small board, and the fields that turn its page.
constexpr int partienFlaeche = 15;
constexpr int ersteZeileFlaeche = 16;
constexpr int partieZeilen = 3;
constexpr int partienZurueckFlaeche = ersteZeileFlaeche + partieZeilen;
constexpr int partienWeiterFlaeche = partienZurueckFlaeche + 1;
constexpr int menueFlaechenAnzahl = partienWeiterFlaeche + 1;
extern const int klickbareFlaechen[menueFlaechenAnzahl][4];
// A save exists and no game runs: the lid offers "Weiterspielen".
bool weiterspielenAngeboten();
// The lid offers the field of klickbareFlaechen now: its own fields always, those laid on it
// while they are offered.
bool flaecheAngeboten(int feld);

// The ranking's "Nochmal ansehen", a menu rectangle from the window's centre as the
// ranking's view shows the table (see drawTischFeld); offered once the ranking of a game
// with a move log lies there, in the keyboard's frame after Tab, an arrow or Enter.
extern const int nochmalFlaeche[4];
bool nochmalAngeboten();
bool nochmalImFokus();
// The corner's lines of a replay: how far it has come, whether it pauses, its keys.
std::vector<std::string> wiederholungsZeilen();

// The rules sheet fills the view: shown with h, or where the intro leaves the camera. Any key
// leads on from there, as the sheet's line and the corner say.
bool regelblattOffen();
extern const char* const regelblattZeile;

// A space bar pressed now would roll: a person's turn, the scene at rest, no help view, the
// camera not above the board (there a key only flies it back).
bool leertasteWuerfelt();
// Every colour of the game is the computer's: nobody need press a key.
bool nurComputerSpielen(const logic::Spiel& s);
// Start has been clicked once while a save exists; a second click replaces the save.
bool startWartetAufZweitenKlick();
// The camera rests on the lid in the menu view: fields drawn on the lid are seen there.
bool deckelInRuhe();
// The lid field in the keyboard's focus frame, or -1: the frame shows on the lid at rest
// once Tab, an arrow, Enter or c has been pressed there.
int deckelFokusFeld();
// The candidate in the keyboard's focus ring while a person chooses a piece, or null.
const logic::Figur* fokusKandidat();
// The candidate the hint (?) rings in a person's open choice, or null.
const logic::Figur* tippKandidat();
// The colours whose player has asked for a hint in this game, by logic::Farbe; the ranking
// marks them.
extern std::array<bool, 4> tippFarben;

// Every key and button a player uses, one row each: the characters keyboard() takes for it
// (none for F11 and the mouse), its name in German (--help, the German manual page) and in
// English (README, the English manual page), and what it does. keyboard() ignores any
// character no row names; the docs test holds every document to these rows.
struct Bedienung {
    const char* zeichen;
    const char* name;
    const char* englisch;
    const char* wirkung;
};
extern const Bedienung bedienungen[];
extern const int bedienungenAnzahl;

// Frames drawn and shown since start: a frame whose picture equals the one on screen is
// stepped but neither drawn nor shown.
extern long gezeigteBilder;
// The ranking list lies on the folded board.
bool ranglisteSichtbar();

// GLUT callbacks and the frame's steps.
void init();
// Also spoils the picture on screen: the next frame is drawn.
void reshape(int w, int h);
// The 40 ms clock: re-arms itself, then takt().
void Timer(int extra);
// One tick: a frame, unless the window is hidden (then, as GLUT does, none).
void takt();
// GLUT's display callback: the window is mapped, exposed or asked for a picture; one frame,
// drawn whatever is on screen.
void fensterZeichnen();
// GLUT's window status callback: a hidden or fully covered window draws no frames.
void fensterStatus(int status);
// One frame: its steps, then its picture unless that is already on screen.
void display();
// One scene pass (mode 1 the inset, 0 the main view): its step, then its drawing.
void drawShapes(int mode);
// The drawing of one scene pass alone, the ranking list's letters at that size.
void zeichneSzene(int mode, float rangGroesse);
// One frame that advances all that display() advances, in its order, and draws nothing.
void advanceFrame();
void keyboard(unsigned char key, int x, int y);
// keyboard()'s work once it knows whether Shift is held; GLUT tells that only inside its
// own callbacks.
void taste(unsigned char key, bool umschalt);
// The settings of an earlier run: sound muted or not, its volume, fast play.
void uebernimmEinstellungen();
// f (fast play), l (mute), + and - (volume): they act at any moment, also during a scene
// action, and are kept for the next run. False for any other key, which is left alone.
bool einstellungsTaste(unsigned char key);
// F11 toggles fullscreen; the arrows move the keyboard's focus.
void special(int key, int x, int y);
void mouse(int button, int state, int x, int y);
// Turns a roll whose die has just come to rest into a move result.
void resolveRoll();
// One frame of the computer's turn, given like input before the frame: waiting, rolling,
// choosing; and leaving a ranking that only computers played for.
void computerSchritt();

// What the host's events do to this machine's game, through the steps keys and clicks take.
// Each waits (its ...Bereit is false) while the scene is not ready for it, as keys wait.
bool wurfBereit();
void spieleWurf(int augen);  // the die thrown for this result
bool wahlBereit();
void spieleWahl(int figur);  // the active player's piece with this index
bool startBereit();
void spieleStart();
void spieleSitze(const net::Sitze& sitze);
// The scene is at rest: no roll, no move being shown; the game may be compared or replaced.
bool szeneRuht();
// The whole game of the host, replacing this machine's (a resumed game is shown afresh).
void uebernimmPartie(const net::Partie& partie);
// The roll that waits for a choice of piece; 0 when none does.
int offeneAugen();
