#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "app/overlay.h"
#include "app/shell.h"
#include "logic/exceptions.h"
#include "pieces/gamefigur.h"

// Menu rectangles in pixels of a 600-pixel-high window, measured from its centre:
// xmin, ymin, xmax, ymax. Rows 0 to 3 are the colour fields in colour order.
const int klickbareFlaechen[6][4] = {
    {-95, -72, -51, -29},   // GRUEN
    {-44, -72, 0, -29},     // BLAU
    {7, -72, 51, -29},      // ORANGE
    {56, -72, 100, -29},    // SCHWARZ
    {54, 25, 125, 72},      // start
    {110, -281, 134, -257}  // help
};

namespace {

constexpr int startFlaeche = 4;
constexpr int hilfeFlaeche = 5;
constexpr int keineFlaeche = -1;

// A roll has been started and not yet resolved. The die is at rest for one frame
// before its resolution, so its throw state alone would let a second roll in.
bool wurfOffen = false;

struct Kamerataste {
    unsigned char taste;
    float* wert;
    float* zweiterWert;  // moved along with the first, or null
    float schritt;
};

const Kamerataste kameraTasten[] = {
    {'w', &xang, nullptr, 5.0f}, {'s', &xang, nullptr, -5.0f}, {'a', &yang, nullptr, -5.0f},
    {'d', &yang, nullptr, 5.0f}, {'g', &yview, &yat, 0.1f},    {'t', &yview, &yat, -0.1f},
    {'r', &xview, &xat, -0.1f},  {'z', &xview, &xat, 0.1f},
};

bool boardOffen() {
    return b.getAngleBoardState() == 2;
}
bool boardZu() {
    return b.getAngleBoardState() == 1;
}

bool istFrage(const logic::ZugErgebnis* e) {
    return e != nullptr &&
           (e->getErgebnis() == logic::ZUGFRAGE || e->getErgebnis() == logic::SCHMEISSFRAGE);
}

void ersetzeErgebnis(logic::ZugErgebnis* neu) {
    delete ergebnis;
    ergebnis = neu;
}

// Rolling needs a running game whose ranking is still open, no move being chosen
// or shown, and the previous roll resolved.
bool wurfErlaubt() {
    const bool rangListeVoll = spiel->getSiegerCount() >= spiel->getPlayerCount();
    return spiel->istGestartet() && !rangListeVoll && !Figuranimation::zeichnet &&
           b.getGameState() != figurChoice && !diceObject.getThrowState() && !wurfOffen;
}

void starteWurf(int augen) {
    letzteWuerfelAugen = diceObject.randomNumbers(augen);
    wurfOffen = true;
}

// Drops what belonged to the game being replaced, so that the next one starts clean:
// its move result, a pending choice, a move being shown and the end countdown.
void vergissLaufendenZug() {
    ersetzeErgebnis(nullptr);
    Figuranimation::zeichnet = false;
    spielEnde = false;
    spielEndeDelay = 0;
    if (b.getGameState() == figurChoice) b.setGameState(none);
}

void neuesSpiel() {
    vergissLaufendenZug();
    delete spiel;
    spiel = new logic::Spiel();
    b.getNewBoxTexture();  // the lid shows that no colour plays any more
}

void zurueckZumMenue() {
    if (boardZu()) {
        Board::make = MENUE;
    } else {
        Figuranimation::shrink = true;  // the animator requests MENUE once the pieces are flat
    }
    neuesSpiel();
}

// With Caps Lock or Shift a letter means the same as without.
unsigned char kleinbuchstabe(unsigned char key) {
    return key >= 'A' && key <= 'Z' ? static_cast<unsigned char>(key - 'A' + 'a') : key;
}

void bewegeKamera(unsigned char key) {
    for (const Kamerataste& k : kameraTasten) {
        if (k.taste != key) continue;
        *k.wert += k.schritt;
        if (k.zweiterWert != nullptr) *k.zweiterWert += k.schritt;
        return;
    }
}

// While the pieces shrink after m, the scene is on its way to the menu with a game
// that has not started: no key may start another scene action.
void bearbeiteTaste(unsigned char key) {
    const bool szeneFrei = !Figuranimation::shrink;
    switch (key) {
        case 'm':
            if (szeneFrei) zurueckZumMenue();
            return;
        case '#':
            if (!szeneFrei) return;
            // From the ranking list the tour ends in the menu: that needs a fresh game.
            if (boardZu() && spiel->istGestartet()) neuesSpiel();
            Board::make = ROUNDNROUND;
            return;
        case 'h':
            if (!szeneFrei) return;
            Board::make = HELP;
            helpMenu = true;
            return;
        default:
            break;
    }
    if (!boardOffen()) return;
    if (key == ' ') {
        glutIgnoreKeyRepeat(1);
        if (wurfErlaubt()) starteWurf(-1);
    } else if (key >= '1' && key <= '6') {
        if (wurfErlaubt()) starteWurf(key - '0');
    } else if (key == 'b') {
        if (szeneFrei) Board::make = BOARD;
    } else {
        bewegeKamera(key);
    }
}

int trefferFlaeche(float realX, float realY) {
    for (int i = 0; i < 6; ++i) {
        const int* f = klickbareFlaechen[i];
        if (f[0] < realX && realX < f[2] && f[1] < realY && realY < f[3]) return i;
    }
    return keineFlaeche;
}

void toggleFarbe(logic::Farbe farbe) {
    try {
        spiel->addSpieler(farbe);
    } catch (const eInvalidParameter&) {
        spiel->removeSpieler(farbe);
    } catch (const gameException& e) {
        std::cerr << std::endl;
        e.print();
        std::cerr << std::endl;
    }
}

void erzeugeFiguren() {
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        for (int k = 0; k < 4; ++k) {
            try {
                auto figur =
                    std::make_unique<gamefigur::GameFigur>(spiel->getFigurFromPlayer(p, k));
                fA->setvectorGF(figur.release());
            } catch (const gameException& e) {
                std::cout << std::endl;
                e.print();
                std::cout << std::endl;
            }
        }
    }
}

void starteSpiel() {
    delete fA;  // with the piece views of the previous game
    fA = new Figuranimation();
    vergissLaufendenZug();
    Figuranimation::grow = false;
    Figuranimation::shrink = false;
    erzeugeFiguren();
    b.setGameState(none);
    Board::make = ROLLTOSIDE;
    spiel->start(spiel->getFigurFromPlayer(0, 0)->getFarbe());
}

void menueKlick(int x, int y) {
    const QuadratPunkt p = imQuadrat(x, y);
    const int halbeSeite = zeichenflaeche().seite / 2;
    const int mittelPunktX = p.x - halbeSeite;
    const int mittelPunktY = p.y - halbeSeite;
    const int flaeche = trefferFlaeche(mittelPunktX / p.massstab, mittelPunktY / p.massstab);
    if (flaeche >= 0 && flaeche < startFlaeche) {
        toggleFarbe(static_cast<logic::Farbe>(flaeche));
    } else if (flaeche == startFlaeche && spiel->getPlayerCount() > 1) {
        starteSpiel();
    } else if (flaeche == hilfeFlaeche) {
        Board::make = HELP;
    }
    b.getNewBoxTexture();
}

bool istKandidat(const logic::Figur* figur) {
    if (!istFrage(ergebnis) || ergebnis->auswahlMoeglichkeiten == nullptr) return false;
    const std::vector<logic::Figur*>& liste = *ergebnis->auswahlMoeglichkeiten;
    return std::find(liste.begin(), liste.end(), figur) != liste.end();
}

void waehleFigur(int x, int y) {
    logic::Figur* clickedFigur = gamefigur::GameFigur::getFigurByCoords(insetGridPunkt(x, y), 0);
    if (clickedFigur == nullptr || !istKandidat(clickedFigur)) return;
    ersetzeErgebnis(spiel->ziehe(letzteWuerfelAugen, clickedFigur));
    fA->animateZugErgebnis(ergebnis);
    b.setGameState(none);
}

}  // namespace

void keyboard(unsigned char key, int /*x*/, int /*y*/) {
    helpMenu = false;
    glutIgnoreKeyRepeat(0);
    if (key == 27) {
        delete spiel;
        spiel = nullptr;
        std::exit(0);
    }
    if (Board::make == NONE) bearbeiteTaste(kleinbuchstabe(key));
    glutPostRedisplay();
}

void special(int key, int /*x*/, int /*y*/) {
    if (key == GLUT_KEY_F11) glutFullScreenToggle();
    glutPostRedisplay();
}

void mouse(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON || state != GLUT_DOWN) return;
    try {
        // With the help view shown the inset is hidden: nothing there can be picked.
        if (b.getGameState() == figurChoice && pipFrameCount == pipFrameCountMax && !helpMenu) {
            waehleFigur(x, y);
        } else if (b.getGameState() == mainMenu) {
            menueKlick(x, y);
        }
    } catch (const gameException& e) {
        std::cout << std::endl;
        e.print();
        std::cout << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "Uncaught Exception in MouseFunc!! ( " << e.what() << " )" << std::endl;
    }
}

void resolveRoll() {
    if (!wuerfelWuerfelt || diceObject.getThrowState()) return;
    wurfOffen = false;
    try {
        if (spiel->istGestartet()) {
            ersetzeErgebnis(spiel->ziehe(letzteWuerfelAugen, nullptr));
            fA->animateZugErgebnis(ergebnis);
        }
    } catch (const gameException& e) {
        e.print();
        return;
    }
    if (istFrage(ergebnis)) {
        Figuranimation::zeichnet = true;
        b.setGameState(figurChoice);
    }
}
