#include "app/fenster.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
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

// Desktops show icons far smaller than this; a larger picture is scaled down to it.
constexpr int groessteSymbolSeite = 256;

// The whole-number factor that brings both sides to the limit and the property into one
// request the server takes (its maximum in 4-byte units; the request's own header is 6).
int verkleinerung(int w, int h, long groessteAnfrage) {
    for (int faktor = 1;; ++faktor) {
        const long bw = w / faktor, bh = h / faktor;
        if (bw <= groessteSymbolSeite && bh <= groessteSymbolSeite &&
            bw * bh + 2 + 6 <= groessteAnfrage)
            return faktor;
    }
}

// One pixel of the scaled icon as ARGB: the mean of its faktor x faktor block.
unsigned long symbolPixel(TGAImg& bild, int x, int y, int faktor) {
    const int bytes = bild.GetBPP() / 8;
    const unsigned char* p = bild.GetImg();
    unsigned long summe[4] = {0, 0, 0, 0};
    for (int dy = 0; dy < faktor; ++dy) {
        for (int dx = 0; dx < faktor; ++dx) {
            const unsigned char* q =
                p + (static_cast<long>(y * faktor + dy) * bild.GetWidth() + x * faktor + dx) * bytes;
            for (int k = 0; k < 4; ++k) summe[k] += k < bytes ? q[k] : 0xff;
        }
    }
    const unsigned long n = static_cast<unsigned long>(faktor) * faktor;
    return (summe[3] / n) << 24 | (summe[0] / n) << 16 | (summe[1] / n) << 8 | summe[2] / n;
}

// _NET_WM_ICON: width, height, then one ARGB value per pixel, row by row from the top;
// Xlib takes 32-bit properties as longs.
std::vector<unsigned long> symbolDaten(TGAImg& bild, long groessteAnfrage) {
    const int faktor = verkleinerung(bild.GetWidth(), bild.GetHeight(), groessteAnfrage);
    const int w = bild.GetWidth() / faktor, h = bild.GetHeight() / faktor;
    std::vector<unsigned long> daten = {static_cast<unsigned long>(w), static_cast<unsigned long>(h)};
    daten.reserve(2 + static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) daten.push_back(symbolPixel(bild, x, y, faktor));
    return daten;
}

void setzeSymbol(Display* d, Window w) {
    TGAImg bild;
    const int ergebnis = bild.Load(fensterSymbolDatei);
    if (ergebnis != 1 || (bild.GetBPP() != 24 && bild.GetBPP() != 32)) {
        texture::meldeBildFehler(fensterSymbolDatei, ergebnis, bild);
        return;
    }
    long groessteAnfrage = XExtendedMaxRequestSize(d);
    if (groessteAnfrage == 0) groessteAnfrage = XMaxRequestSize(d);
    const std::vector<unsigned long> daten = symbolDaten(bild, groessteAnfrage);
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

void bindeUmschaltTab() {
    Display* d = glXGetCurrentDisplay();
    if (d == nullptr) return;
    const unsigned char tab[] = {'\t'};
    XRebindKeysym(d, XK_ISO_Left_Tab, nullptr, 0, tab, 1);
}
