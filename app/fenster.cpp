#include "app/fenster.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>

#include <string>
#include <vector>

#include "texture/texture.h"
#include "texture/tga.h"

namespace {

void setzeKlasse(Display* d, Window w) {
    std::string name = fensterKlasse;
    std::string klasse = fensterKlasse;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = klasse.data();
    XSetClassHint(d, w, &hint);
}

// _NET_WM_ICON: width, height, then one ARGB value per pixel, row by row from the top;
// Xlib takes 32-bit properties as longs.
std::vector<unsigned long> symbolDaten(TGAImg& bild) {
    const int w = bild.GetWidth(), h = bild.GetHeight();
    const int bytes = bild.GetBPP() / 8;
    const unsigned char* p = bild.GetImg();
    std::vector<unsigned long> daten = {static_cast<unsigned long>(w), static_cast<unsigned long>(h)};
    for (long i = 0; i < static_cast<long>(w) * h; ++i, p += bytes) {
        const unsigned long a = bytes == 4 ? p[3] : 0xff;
        daten.push_back(a << 24 | static_cast<unsigned long>(p[0]) << 16 |
                        static_cast<unsigned long>(p[1]) << 8 | p[2]);
    }
    return daten;
}

void setzeSymbol(Display* d, Window w) {
    TGAImg bild;
    const int ergebnis = bild.Load(fensterSymbolDatei);
    if (ergebnis != 1 || (bild.GetBPP() != 24 && bild.GetBPP() != 32)) {
        texture::meldeBildFehler(fensterSymbolDatei, ergebnis);
        return;
    }
    const std::vector<unsigned long> daten = symbolDaten(bild);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(daten.data()),
                    static_cast<int>(daten.size()));
}

// The process and the machine it runs on, by which a desktop finds the program of a window
// that hangs; the PID counts only together with the machine's name.
void setzeHerkunft(Display* d, Window w) {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return;
    XTextProperty maschine;
    char* liste[] = {name};
    if (XStringListToTextProperty(liste, 1, &maschine) == 0) return;
    XSetWMClientMachine(d, w, &maschine);
    XFree(maschine.value);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

void kennzeichneFenster() {
    Display* d = glXGetCurrentDisplay();
    const GLXDrawable w = glXGetCurrentDrawable();
    if (d == nullptr || w == 0) return;
    setzeKlasse(d, w);
    setzeHerkunft(d, w);
    setzeSymbol(d, w);
    XFlush(d);
}
