/*
 * Gathers what a frame shows from the shell's globals into one Bildzustand and compares two of
 * them. bildzustand fills the fields, and operator== compares them, with the gleich functions for
 * the hints. A new field has to be filled in the one and compared in the other, or a change in it
 * goes unnoticed.
 */
#include "app/bildzustand.h"

#include <tuple>

#include "app/partiendeckel.h"
#include "app/shell.h"

namespace {

bool gleich(const Hinweis& a, const Hinweis& b) {
    return std::tie(a.text, a.r, a.g, a.b) == std::tie(b.text, b.r, b.g, b.b);
}

// The sizes are compared first, so that b[i] is within range. The order counts: the same hints in
// another order are not equal.
bool gleich(const std::vector<Hinweis>& a, const std::vector<Hinweis>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!gleich(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

bool Bildzustand::operator==(const Bildzustand& o) const {
    // Both lists must name the fields in the same order. std::tie only refers to them, so no
    // vector is copied, and floats must match exactly: the smallest camera movement makes the
    // states differ.
    return std::tie(breite, hoehe, kamera, brettX, brettWinkel, spielerFarben, computerFarben,
                    computerStufen, weiterspielen, netzDeckel, partien, deckelFokus, kandidatFokus,
                    tipp, wuerfel, figuren, insetStufe, hilfe, rangliste, sieger, rangGroesseInset,
                    rangGroesse, schnell, nochmal) ==
               std::tie(o.breite, o.hoehe, o.kamera, o.brettX, o.brettWinkel, o.spielerFarben,
                        o.computerFarben, o.computerStufen, o.weiterspielen, o.netzDeckel,
                        o.partien, o.deckelFokus, o.kandidatFokus, o.tipp, o.wuerfel, o.figuren,
                        o.insetStufe, o.hilfe, o.rangliste, o.sieger, o.rangGroesseInset,
                        o.rangGroesse, o.schnell, o.nochmal) &&
           gleich(hinweise, o.hinweise);
}

Bildzustand bildzustand(float rangGroesseInset) {
    Bildzustand z;
    z.breite = width;
    z.hoehe = height;
    z.kamera = {xview, yview, zview, xat, yat, zat, xang, yang, zang};
    z.brettX = b.getBoardX();
    z.brettWinkel = b.getBoardAngle();
    // Esc deletes the game and sets spiel to null, and the calls in this block read it. Without a
    // game the fields keep their defaults, such as -1 for no focus.
    if (spiel != nullptr) {
        for (int i = 0; i < spiel->getPlayerCount(); ++i)
            z.spielerFarben.push_back(spiel->getFigurFromPlayer(i, 0)->getFarbe());
        for (int i = 0; i < spiel->getSiegerCount(); ++i) z.sieger.push_back(spiel->getSiegerByID(i));
        z.weiterspielen = weiterspielenAngeboten() && deckelInRuhe();
        z.rangliste = b.getAngleBoardState() == 1 && spiel->getSiegerCount() != 0;
        z.deckelFokus = deckelFokusFeld();
        // Needs deckelFokus, so that field is filled first.
        z.netzDeckel = netzdeckel::eintraege(z.deckelFokus);
        z.partien = partiendeckel::eintraege();
        if (const logic::Figur* f = fokusKandidat())
            z.kandidatFokus = {f->getFarbe(), f->getRelativePosition()};
        if (const logic::Figur* f = tippKandidat()) z.tipp = {f->getFarbe(), f->getRelativePosition()};
    }
    z.computerFarben = computerFarben;
    z.computerStufen = computerStufen;
    z.wuerfel = diceObject.getRotation();
    z.figuren = fA->bild();
    z.insetStufe = pipFrameCount;
    z.hilfe = helpMenu;
    z.rangGroesseInset = rangGroesseInset;
    z.rangGroesse = scale_o;
    z.hinweise = hinweisZeilen();
    z.schnell = schnellSpiel;
    // The game is tested first because nochmalAngeboten reads it.
    if (spiel != nullptr && nochmalAngeboten()) z.nochmal = nochmalImFokus() ? 2 : 1;
    return z;
}
