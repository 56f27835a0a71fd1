/*
 * Runs the real program inside a test by calling its GLUT callbacks directly and reading its
 * global state to see when a step is done. startProgram() comes first, since it creates the game
 * and calls init(); after that, tests send keys and clicks and let framesUntil() draw until a
 * condition holds. Clicks are worked out from board or menu positions and scaled to the drawn
 * square, so they hit at either window size. A second group of functions plays through the rules
 * engine without frames, and playAheadUntil() leads from there back to the drawn game.
 */
#include "tests/support/game_driver.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/shell.h"
#include "app/spielstand.h"
#include "tests/support/gl_window.h"

namespace testsupport {

namespace {

// The menu fields as the lid shows them, in pixels of a 600-pixel-high window from
// its centre: xmin, ymin, xmax, ymax.
const int menuFelder[21][4] = {
    {-95, -72, -51, -29},  {-44, -72, 0, -29},     {7, -72, 51, -29},       {56, -72, 100, -29},
    {54, 25, 125, 72},     {110, -281, 134, -257}, {-100, -137, 100, -101}, {-128, -281, -28, -257},
    {-120, 90, -6, 116},   {6, 90, 120, 116},      {-120, 104, 120, 126},   {-120, 150, 120, 172},
    {-120, 180, -10, 202}, {-120, 198, 120, 220},  {-120, 178, 120, 204},   {-20, -281, 70, -257},
    {-124, 106, 124, 150}, {-124, 156, 124, 200},  {-124, 206, 124, 250},   {-124, 254, -6, 274},
    {6, 254, 124, 274}};

constexpr int introFrames = 400;
constexpr int sceneFrames = 1500;
constexpr int rollFrames = 300;
constexpr std::uint32_t festeSaat = 20261218;

// An empty string means that the folder has not been made yet.
std::string& ownStateFolder() {
    static std::string folder;
    return folder;
}

void removeOwnStateFolder() {
    if (!ownStateFolder().empty()) std::filesystem::remove_all(ownStateFolder());
}

// The layout numbers here are meant for a square of side 600; at side 200 they shrink to a third.
float scaleOfWindow() {
    return static_cast<float>(zeichenflaeche().seite) / 600.0f;
}

// From a pixel of the drawn square to the window's pixel.
Pixel inWindow(float x, float y) {
    const Zeichenflaeche q = zeichenflaeche();
    return {q.x + static_cast<int>(std::lround(x)), q.y + static_cast<int>(std::lround(y))};
}

}  // namespace

void startProgram() {
    static bool started = false;
    // Stands before the early return, so that later calls seed again although the program is set
    // up only once.
    dice::setzeSaat(festeSaat);
    ensureGlWindow();
    if (started) return;
    started = true;
    // The folder has to be in place before the saved game is taken over and loaded below.
    useOwnStateFolder();
    spiel = new logic::Spiel();
    spielstand::uebernimm();
    gespeicherterStand = spielstand::lade();
    b.getNewBoxTexture();
    init();
    reshape(600, 600);
}

void useOwnStateFolder() {
    if (!ownStateFolder().empty()) return;
    std::string pattern = std::filesystem::temp_directory_path() / "brettspiel-test-XXXXXX";
    // mkdtemp writes the final name over the X characters in the string itself, so pattern is the
    // real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();  // never fall back to the real home
    ownStateFolder() = pattern;
    setenv("XDG_STATE_HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);  // the settings, too
    // Registered after the static string was constructed, so the handler runs before that string
    // is destroyed.
    std::atexit(removeOwnStateFolder);
}

void kleinesFenster() {
    reshape(kleineSeite, kleineSeite);
}

void frames(int n) {
    for (int i = 0; i < n; ++i) display();
}

// The condition is tested before a frame is drawn and once more after the last one: if it already
// holds, nothing is drawn, and a change made by the last frame still counts.
bool framesUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        display();
    }
    return condition();
}

// GLUT answers the modifiers only inside its own callbacks, so Tab goes in as keyboard()
// hands it on without Shift.
void press(unsigned char key) {
    if (key == '\t') {
        taste(key, false);
    } else {
        keyboard(key, 0, 0);
    }
}

void pressShiftTab() {
    taste('\t', true);
}

void pressSpecial(int key) {
    special(key, 0, 0);
}

void clickPixel(int x, int y) {
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
}

void rightClickPixel(int x, int y) {
    mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, x, y);
    mouse(GLUT_RIGHT_BUTTON, GLUT_UP, x, y);
}

// Field 0 has its centre at -73, -50.5 from the middle; at side 600 that is 227, 249.5 in the
// square, rounded to 227, 250. index must lie in 0 to 20.
Pixel menuFieldPixel(int index) {
    const int* f = menuFelder[index];
    const float mx = (f[0] + f[2]) / 2.0f * scaleOfWindow();
    const float my = (f[1] + f[3]) / 2.0f * scaleOfWindow();
    const int halbeSeite = zeichenflaeche().seite / 2;
    return inWindow(halbeSeite + mx, halbeSeite + my);
}

// Grid point 0, 0 lies at pixel 233, 233 of the full-size square, and one grid step is 41 pixels.
Pixel gridPixel(gamefigur::coord grid) {
    const float r = scaleOfWindow();
    return inWindow(r * (233.0f + 41.0f * grid.x), r * (233.0f + 41.0f * grid.y));
}

// Positions 0 to 3 are the home and 44 to 47 the goal, which share one table as entries 0 to 7.
// Positions 4 to 43 count from the colour's own start, ten fields further on for the next colour:
// colour 3 at position 20 stands on (16 + 30) % 40 = 6.
gamefigur::coord gridOf(const logic::Figur* figur) {
    const int c = figur->getFarbe();
    const int p = figur->getRelativePosition();
    if (p <= 3) return gamefigur::relativePositionen[c][p];
    if (p >= 44) return gamefigur::relativePositionen[c][p - 40];
    return gamefigur::absolutePositionen[(p - 4 + 10 * c) % 40];
}

namespace {

// The colour of a lit piece as the picture shows it, or -1 for anything else.
int farbeAmPixel(const Rgb& c) {
    const int hell = std::max({c.r, c.g, c.b});
    const int dunkel = std::min({c.r, c.g, c.b});
    // Black is dark and nearly grey; testing the spread as well keeps a dark but coloured pixel
    // out.
    if (hell < 110 && hell - dunkel < 25) return logic::SCHWARZ;
    // Bluish green and sky blue: both without red, told apart by which of green and blue leads.
    if (c.g > c.b + 15 && c.b > c.r + 30) return logic::GRUEN;
    if (c.b > c.g + 30 && c.g > c.r + 40) return logic::BLAU;
    if (c.r > c.g + 40 && c.g > c.b + 40) return logic::ORANGE;
    return -1;
}

}  // namespace

int farbeUm(int x, int y) {
    int anzahl[4] = {0, 0, 0, 0};
    for (int dy = -7; dy <= 7; ++dy) {
        for (int dx = -7; dx <= 7; ++dx) {
            const int f = farbeAmPixel(readPixel(x + dx, y + dy));
            if (f >= 0) ++anzahl[f];
        }
    }
    // The dark mark on a light piece's head reads as black: a colour seen around it wins.
    const int* bunt = std::max_element(anzahl, anzahl + logic::SCHWARZ);
    if (*bunt >= 5) return static_cast<int>(bunt - anzahl);
    return anzahl[logic::SCHWARZ] >= 5 ? logic::SCHWARZ : -1;
}

bool inMenu() {
    return Board::make == NONE && b.getGameState() == mainMenu && b.getAngleBoardState() == 1;
}

bool untilMenu() {
    return framesUntil(inMenu, sceneFrames);
}

bool backToMenu() {
    // The key is sent only after the running scene and the shrinking have ended.
    if (!framesUntil([] { return Board::make == NONE && !Figuranimation::shrink; }, sceneFrames))
        return false;
    press('m');
    return untilMenu();
}

bool readyToRoll() {
    return Board::make == NONE && !Figuranimation::zeichnet && b.getGameState() == none &&
           !diceObject.getThrowState() && !wuerfelWuerfelt && b.getAngleBoardState() == 2;
}

bool untilReadyToRoll() {
    return framesUntil(readyToRoll, sceneFrames);
}

bool chooseAndStart(const std::vector<logic::Farbe>& farben) {
    if (!untilMenu()) return false;
    for (logic::Farbe f : farben) {
        // The colour fields have the same numbers as logic::Farbe, so the colour serves as the
        // field index.
        const Pixel p = menuFieldPixel(f);
        clickPixel(p.x, p.y);
    }
    const Pixel start = menuFieldPixel(4);
    clickPixel(start.x, start.y);
    // Over a save, Start asks once before it replaces it.
    if (startWartetAufZweitenKlick()) clickPixel(start.x, start.y);
    return spiel->istGestartet();
}

bool startGame(const std::vector<logic::Farbe>& farben) {
    return chooseAndStart(farben) && untilReadyToRoll();
}

bool continueGame(const logic::SpielStand& stand) {
    if (!untilMenu()) return false;
    spielstand::Stand gespeichert;
    gespeichert.spiel = stand;
    // Puts the position in place of a loaded save, so the game starts through the same menu click
    // as a real one.
    gespeicherterStand = gespeichert;
    const Pixel p = menuFieldPixel(weiterspielenFlaeche);
    clickPixel(p.x, p.y);
    gespeicherterStand.reset();
    return spiel->istGestartet() && untilReadyToRoll();
}

bool startGameWithAChoice() {
    logic::SpielStand stand;
    // The three track pieces stand ten apart: rolls of 1 to 6 take them to 11 to 16, 21 to 26 and
    // 31 to 36, so none lands on another.
    stand.spieler = {logic::SpielerStand{logic::GRUEN, {10, 20, 30, 44}, {0, 1, 2, 3}},
                     logic::SpielerStand{logic::SCHWARZ, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    return continueGame(stand);
}

bool rollAndChooseFirst(int augen) {
    if (!roll(augen)) return false;
    if (b.getGameState() != figurChoice) return true;
    return choose(ergebnis->auswahlMoeglichkeiten->front());
}

bool roll(int augen) {
    press(static_cast<unsigned char>('0' + augen));
    // One frame has to show the die thrown; otherwise the key was not accepted, and the wait below
    // would succeed at once without a roll.
    display();
    if (!diceObject.getThrowState()) return false;
    return framesUntil([] { return !diceObject.getThrowState() && !wuerfelWuerfelt; }, rollFrames);
}

bool untilInsetOpen() {
    if (!framesUntil([] { return pipFrameCount == pipFrameCountMax; }, rollFrames)) return false;
    // The counter may reach its maximum at the end of a frame drawn at the stage before, so one
    // more frame is drawn and the counter checked again.
    display();
    return pipFrameCount == pipFrameCountMax;
}

bool clickPiece(const logic::Figur* figur) {
    const Pixel p = gridPixel(gridOf(figur));
    clickPixel(p.x, p.y);
    // An accepted choice takes the state from figurChoice back to none. The pixel fits only while
    // the inset is open, which choose() waits for.
    return b.getGameState() == none;
}

bool choose(const logic::Figur* figur) {
    return untilInsetOpen() && clickPiece(figur);
}

namespace {

bool ownPieceAt(const logic::Spiel& game, int player, int position) {
    for (int k = 0; k < 4; ++k) {
        if (game.getFigurFromPlayer(player, k)->getRelativePosition() == position) return true;
    }
    return false;
}

bool canMove(const logic::Spiel& game, int player, int from, int augen) {
    const int to = from + augen;
    // Pieces at home are left out, as policyRoll() asks only about 1 to 5. A move past the last
    // goal field, 47, does not count either.
    if (from < 4 || to > 47) return false;
    if (to < 44) return !ownPieceAt(game, player, to);
    // On the track only the landing field matters, but in the goal no own piece may be jumped
    // over: from 42 with a 4, fields 44, 45 and 46 must all be free.
    for (int field = std::max(44, from + 1); field <= to; ++field) {
        if (ownPieceAt(game, player, field)) return false;
    }
    return true;
}

}  // namespace

int policyRoll(const logic::Spiel& game, bool sixWasUseless) {
    if (!sixWasUseless) return 6;
    const int player = game.getAktiverSpieler();
    for (int augen = 5; augen >= 1; --augen) {
        for (int k = 0; k < 4; ++k) {
            const int from = game.getFigurFromPlayer(player, k)->getRelativePosition();
            if (canMove(game, player, from, augen)) return augen;
        }
    }
    return 1;
}

int piecesInGoal(const logic::Spiel& game, int player) {
    int n = 0;
    for (int k = 0; k < 4; ++k) n += game.getFigurFromPlayer(player, k)->getRelativePosition() >= 44;
    return n;
}

bool finished(const logic::Spiel& game, int player) {
    return piecesInGoal(game, player) == 4;
}

bool playUntil(logic::Spiel& game, const std::function<bool()>& done,
               const std::function<int(const logic::Spiel&, bool)>& rollFor) {
    bool sixWasUseless = false;
    int lastPlayer = -1;
    // The bound ends the loop even when rollFor never brings the condition about.
    for (int n = 0; n < 20000 && !done(); ++n) {
        const int player = game.getAktiverSpieler();
        // The note about a useless six belongs to one player's turn and must not carry over to the
        // next player.
        if (player != lastPlayer) sixWasUseless = false;
        lastPlayer = player;
        const int augen = rollFor(game, sixWasUseless);
        std::unique_ptr<logic::ZugErgebnis> frage(game.ziehe(augen, nullptr));
        const logic::ZugErgebnisFall fall = frage->getErgebnis();
        sixWasUseless = augen == 6 && fall == logic::NICHTSMOEGLICH;
        if (fall == logic::ZUGFRAGE || fall == logic::SCHMEISSFRAGE) {
            // The first call only asked, so the same roll is passed again with the chosen piece.
            // The result of this call belongs to the caller and is deleted unread; frage still
            // holds the candidates meanwhile.
            delete game.ziehe(augen, frage->auswahlMoeglichkeiten->front());
        }
    }
    return done();
}

bool playOut(logic::Spiel& game, int rankedPlayers) {
    return playUntil(
        game, [&game, rankedPlayers] { return game.getSiegerCount() >= rankedPlayers; },
        policyRoll);
}

bool playAheadUntil(const std::function<bool()>& done,
                    const std::function<int(const logic::Spiel&, bool)>& rollFor) {
    // The rules engine can set a scene action as it plays; the one from before is put back so that
    // the display does not start a scene for skipped moves.
    const boardaction szene = Board::make;
    if (!playUntil(*spiel, done, rollFor)) return false;
    spielEnde = false;  // what the rules engine raised on the way
    Board::make = szene;
    // The old views show where the pieces stood before the skipped moves, so the whole animation
    // object is replaced and gets a new view for each piece.
    delete fA;
    fA = new Figuranimation();
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        for (int k = 0; k < 4; ++k) fA->setvectorGF(new gamefigur::GameFigur(spiel->getFigurFromPlayer(p, k)));
    }
    return true;
}

}  // namespace testsupport
