#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

#include "app/eckzeilen.h"
#include "app/netzdeckel.h"
#include "logic/logic.h"
#include "pieces/gamefigur.h"

// The top-view inset and the ranking list drawn on top of the scene.
void insetCamera();
void drawInsetMask();
void updateInsetStage();
// Grows the ranking list's letters one step, then draws the list.
void drawHighscores();
void growHighscores();
void drawHighscoreLines(float groesse);
// A field of its own on the box lid, given as a menu rectangle (xmin, ymin, xmax, ymax in
// pixels of a 600-pixel-high window from its centre, as the menu view shows the lid);
// each '\n' in the text starts another line.
void drawLidField(const int flaeche[4], const char* text);
// One of the network game's entries on the lid at rest: its panel, a field, a typed text, a line.
void drawLidEintrag(const netzdeckel::Eintrag& eintrag);
// The keyboard's focus frame around a lid field given as a menu rectangle.
void drawLidFocus(const int flaeche[4]);
// A field beside the ranking list, given as a menu rectangle from the window's centre as
// the ranking's view shows the table, in the keyboard's frame where fokus is set.
void drawTischFeld(const int flaeche[4], const char* text, bool fokus);
void output(GLfloat x, GLfloat y, GLfloat scale, GLfloat orientation, GLfloat antialias,
            const char* text);
void concat(const char* a, const char* b, char* c);

// The window rectangle (GL pixels, origin bottom left) that the inset mask covers at the
// current stage. Only there does the main pass keep the inset pass's picture, so the
// inset pass need not fill any other pixel.
struct InsetRechteck {
    GLint x = 0, y = 0;
    GLsizei breite = 0, hoehe = 0;
};
InsetRechteck insetRechteck();

// Size of the ranking list's letters; grows once per run and is kept between calls.
extern float scale_o;

// The board grid point under window pixel (x, y) of the fully open inset.
gamefigur::coord insetGridPunkt(int x, int y);

// One line of the ranking list: its text, its depth on the table and its letter size.
struct RanglistenZeile {
    std::string text;
    float z = 0.0f;
    float groesse = 0.0f;
};
std::vector<RanglistenZeile> ranglistenZeilen(const logic::Spiel& spiel, float groesse);

// What just happened, shown in the corner for a moment: a roll without a move, a try used,
// the turn passing, a refused click. Counted in drawn frames (display() counts them down),
// so it reads as long in fast play; part of what a frame draws.
struct EckMeldung {
    std::string text;
    int restFrames = 0;
    int zugVon = -1;  // the logic::Farbe whose turn it speaks of, else -1
};
extern EckMeldung eckMeldung;
constexpr int eckMeldungFrames = 100;  // 4 s at 25 frames a second
// A message that speaks of one colour's turn (a try it has left) goes once the turn passes,
// whichever way it passes: a roll, or a network host's game taken over.
void meldeInEcke(const std::string& text, int zugVon = -1);
// One drawn frame less for the message; a turn's message goes with its turn.
void zaehleEckMeldungHerunter();
// What the corner says this frame, top line first: the way on after the intro, the passing
// message, whose turn it is (and that the space bar rolls once it does), that a piece
// must be chosen, how to leave the help view, and what the lid asks for.
std::vector<Hinweis> hinweisZeilen();
// The fast play mark in the upper right corner, empty when fast play is off.
std::string schnellZeichen();
// Each colour's corner text, by logic::Farbe, and the ink of the other lines.
extern const float hinweisFarben[4][3];
extern const float hinweisTinte[3];
// A colour's name as the corner and the ranking write it.
const char* farbName(logic::Farbe farbe);
// The line naming the colour whose turn it is.
std::string amZugText(logic::Farbe farbe);
// What can be clicked this frame, in pixels of the drawn square from its lower left corner:
// the lid's fields that are offered while the lid is at rest, the inset while a piece is
// chosen in it. Nothing of the corner is drawn there.
std::vector<eckzeilen::Rechteck> klickbareRechtecke();
// What the corner's hints keep clear of: the above, and the rules sheet in the rules view.
std::vector<eckzeilen::Rechteck> freizuhaltendeFlaechen();
// The corner's lines as this frame draws them: the hints in the lower right, then the fast
// play mark in the upper right; an empty corner has no block.
std::vector<eckzeilen::Block> eckBloecke();
// Draws the hint lines flat over the finished main pass.
void drawHinweise();
