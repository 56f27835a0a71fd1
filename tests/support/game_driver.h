#pragma once

#include <functional>
#include <vector>

#include "logic/logic.h"
#include "pieces/gamefigur.h"

// Drives the whole program the way GLUT does: frames through display(), input through
// keyboard() and mouse(). All waits count frames and give up after a bound.
namespace testsupport {

// Opens the window, makes the first game and runs init() once per process. Every call seeds
// the program's random source with the same value, so a test plays the same game every
// time; a test may reseed it (dice::setzeSaat) after this. The game saves into a temporary
// folder of the process, never into the real home.
void startProgram();
// Points XDG_STATE_HOME and XDG_CONFIG_HOME at that folder (made on first use, removed
// at exit).
void useOwnStateFolder();

void frames(int n);
// The window's side for the stretches of a test that read no pixel: the renderer fills a
// ninth of the full test window's pixels, and the game plays alike at every size. Most of
// a test's time goes into drawing its frames.
constexpr int kleineSeite = 200;
// Draws from now on into a square of that side (reshape(600, 600) returns to full size).
void kleinesFenster();
// Steps frames until the condition holds; false if it still fails after maxFrames.
bool framesUntil(const std::function<bool()>& condition, int maxFrames);

void press(unsigned char key);
void pressShiftTab();
// A key of GLUT's special callback: an arrow, F11.
void pressSpecial(int key);
void clickPixel(int x, int y);
void rightClickPixel(int x, int y);

// Window pixel of the centre of a menu field (0 to 3 colours, 4 start, 5 help,
// 6 continue the saved game, 7 to 14 the network game's fields, 15 to 20 the list of finished
// games, as app/shell.h numbers them).
struct Pixel {
    int x = 0, y = 0;
};
Pixel menuFieldPixel(int index);
// Window pixel at which the open inset shows a board grid point.
Pixel gridPixel(gamefigur::coord grid);
// Board grid point of the field a logical piece stands on.
gamefigur::coord gridOf(const logic::Figur* figur);

// The colour (logic::Farbe) of the lit piece seen in the 15 x 15 block around window pixel
// (x, y), or -1: a piece's shine can wash out the pixel at its centre, and the mark on its
// head covers the middle.
int farbeUm(int x, int y);

// Main menu reached: board folded, no scene action, menu state.
bool inMenu();
bool untilMenu();
// Leaves whatever runs (m when the keys act) and waits for the menu.
bool backToMenu();
// The active player may roll: no scene action, no move chosen or shown, the die resolved.
bool readyToRoll();
bool untilReadyToRoll();
// From the menu: chooses the colours and clicks start (twice over a save); true once the
// game has started.
bool chooseAndStart(const std::vector<logic::Farbe>& farben);
// The same, then waits until the first player may roll.
bool startGame(const std::vector<logic::Farbe>& farben);
// From the menu: the game taken up as "Weiterspielen" takes up a save; true once its first
// player may roll. The offer of the save is gone again.
bool continueGame(const logic::SpielStand& stand);
// The same with GRUEN, to roll, on fields 10, 20 and 30 and in the goal's first field, and
// SCHWARZ at home: every roll asks which piece to move, and a six lets GRUEN roll again.
bool startGameWithAChoice();
// Rolls a forced value and waits for the roll's resolution; false if it never resolved.
bool roll(int augen);
// Rolls and, where the roll asks, chooses the first candidate; a roll with nothing to choose
// has moved by itself. False if the roll or the choice failed.
bool rollAndChooseFirst(int augen);
// Waits until the inset is fully open and the frame drawn at that stage is on screen.
bool untilInsetOpen();
// Clicks the piece's field in the open inset; true once the choice is accepted.
bool clickPiece(const logic::Figur* figur);
bool choose(const logic::Figur* figur);

// A roll that makes progress for the active player: a six, unless a six has just been
// useless in this turn; then the largest value that moves one of its pieces.
int policyRoll(const logic::Spiel& game, bool sixWasUseless);
// True if all four pieces of the player are in the goal.
bool finished(const logic::Spiel& game, int player);
int piecesInGoal(const logic::Spiel& game, int player);
// Plays a game by the rules engine alone (no frames), always taking the first candidate,
// until the condition holds; false if it did not get there. The roll of each turn comes
// from rollFor (given the game and whether a six has just been useless).
bool playUntil(logic::Spiel& game, const std::function<bool()>& done,
               const std::function<int(const logic::Spiel&, bool)>& rollFor);
// The same with policyRoll for everyone, until the ranking holds that many entries.
bool playOut(logic::Spiel& game, int rankedPlayers);
// Plays the shell's started game on by the rules engine alone until the condition holds,
// then makes the piece views from where the pieces stand, as the start click makes them:
// the board comes out with the game under way. For tests whose point is a game's last
// moves, so that they draw those frames only.
bool playAheadUntil(const std::function<bool()>& done,
                    const std::function<int(const logic::Spiel&, bool)>& rollFor);

}  // namespace testsupport
