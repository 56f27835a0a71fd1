#include <algorithm>
#include <string>

#include "app/einstellungen.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "sound/ton.h"
#include "sprache/sprache.h"

namespace {

void stelleTonEin(const einstellungen::Werte& werte) {
    ton::setzeLeise(werte.leise);
    ton::setzeLautstaerke(werte.lautstaerke);
    // The sounds that follow a motion last as long as the motion does on screen.
    ton::setzeFrameMs(werte.schnellSpiel ? frameMs / schnellSpielFrames : frameMs);
}

einstellungen::Werte aktuelle() {
    return {ton::istLeise(), ton::lautstaerke(), schnellSpiel};
}

// The sound keys change nothing on screen, so the corner says what they did; fast play has
// its own mark.
void meldeTon(unsigned char key, const einstellungen::Werte& werte) {
    using sprache::uebersetzt;
    if (key == 'l') return meldeInEcke(werte.leise ? uebersetzt("Ton aus") : uebersetzt("Ton an"));
    if (key == '+' || key == '-')
        meldeInEcke(sprache::fuelle(uebersetzt("Lautstaerke %s/%s"),
                                    {std::to_string(werte.lautstaerke),
                                     std::to_string(ton::lautesteStufe)}));
}

}  // namespace

void uebernimmEinstellungen() {
    const einstellungen::Werte werte = einstellungen::lade();
    schnellSpiel = werte.schnellSpiel;
    stelleTonEin(werte);
}

bool einstellungsTaste(unsigned char key) {
    einstellungen::Werte werte = aktuelle();
    switch (key) {
        case 'f': werte.schnellSpiel = !werte.schnellSpiel; break;
        case 'l': werte.leise = !werte.leise; break;
        case '+': werte.lautstaerke = std::min(werte.lautstaerke + 1, ton::lautesteStufe); break;
        case '-': werte.lautstaerke = std::max(werte.lautstaerke - 1, 0); break;
        default: return false;
    }
    schnellSpiel = werte.schnellSpiel;
    stelleTonEin(werte);
    einstellungen::speichere(werte);
    meldeTon(key, werte);
    return true;
}
