// What the game asks of GLUT beyond Emscripten's emulation of it, done the tab's way.
#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <memory>

#include "app/shell.h"
#include "web/takt.h"

namespace {

struct Wecker {
    void (*rueckruf)(int) = nullptr;
    int wert = 0;
};

long gelaufeneWecker = 0;
void (*statusRueckruf)(int) = nullptr;

void wecke(void* daten) {
    const std::unique_ptr<Wecker> w(static_cast<Wecker*>(daten));
    if (w->rueckruf == Timer) ++gelaufeneWecker;  // the network's short clock steps no frame
    w->rueckruf(w->wert);
}

}  // namespace

long web::takte() {
    return gelaufeneWecker;
}

extern "C" {

// As the emulation's own, and counted: the game's frame clock re-arms itself every tick, so
// the count of its runs is the frames stepped, by which the page's tests wait instead of by
// time.
void glutTimerFunc(unsigned int ms, void (*rueckruf)(int), int wert) {
    emscripten_set_timeout(wecke, ms, new Wecker{rueckruf, wert});
}

// The page's key handler (seite/vorlauf.js) drops a held key's repeats while this is set.
EM_JS(void, glutIgnoreKeyRepeat, (int ignorieren), {
    Module.brettspiel.ohneWiederholung = ignorieren != 0;
});

// A tab is hidden or shown as the page's visibility says.
void glutWindowStatusFunc(void (*rueckruf)(int)) {
    statusRueckruf = rueckruf;
}

EMSCRIPTEN_KEEPALIVE void web_sichtbar(int sichtbar) {
    if (statusRueckruf != nullptr) statusRueckruf(sichtbar != 0 ? GLUT_FULLY_RETAINED : GLUT_HIDDEN);
}

EM_JS(int, seiteImVollbild, (), { return document.fullscreenElement ? 1 : 0; });
EM_JS(int, leinwandSeite, (int hoehe), {
    return hoehe ? Module.canvas.height : Module.canvas.width;
});

// The emulation's own knows no GLUT_FULL_SCREEN and throws on it; the game asks for that and
// the window's size alone.
int glutGet(GLenum frage) {
    switch (frage) {
        case GLUT_FULL_SCREEN: return seiteImVollbild();
        case GLUT_WINDOW_WIDTH: return leinwandSeite(0);
        case GLUT_WINDOW_HEIGHT: return leinwandSeite(1);
        default: return 0;
    }
}

// Fullscreen is the page's to ask for, from the key or the tap that wants it.
EM_JS(void, glutFullScreenToggle, (), { Module.brettspiel.vollbild(); });

// The page gives the canvas the tab's whole size and reports every change; the scene fills
// its largest centred square, so the desktop's request for a square window has no place here.
void glutReshapeWindow(int /*breite*/, int /*hoehe*/) {}
}
