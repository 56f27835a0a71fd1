/*
 * Picks a move for the hint and words the reason for it. wahl asks the computer at level stark and
 * hands back a candidate; grund takes such a candidate, plays it on a copy of the game and
 * compares the piece's position before and after. The reasons are tested in a fixed order and the
 * first match returns, so later tests rely on earlier ones having failed.
 */
#include "app/tipp.h"

#include <algorithm>
#include <memory>

#include "app/overlay.h"
#include "computer/computer.h"
#include "logic/exceptions.h"
#include "sprache/sprache.h"

namespace tipp {

namespace {

int indexBeimAktiven(const logic::Spiel& spiel, const logic::Figur* figur) {
    for (int k = 0; k < 4; ++k) {
        if (spiel.getFigurFromPlayer(spiel.getAktiverSpieler(), k) == figur) return k;
    }
    return -1;
}

// An opponent of farbe can hit the piece on its relative field with its next roll: a track
// piece one to six fields behind it that stays on the track, or a piece at home whose start
// field it is (a six).
bool bedroht(const logic::Spiel& spiel, logic::Farbe farbe, int feld) {
    if (feld < logic::startFeld || feld > logic::letztesBahnFeld) return false;
    const int ort = logic::Spiel::getAbsolutePositionFromField(farbe, feld);
    for (int p = 0; p < spiel.getPlayerCount(); ++p) {
        for (int k = 0; k < 4; ++k) {
            const logic::Figur* f = spiel.getFigurFromPlayer(p, k);
            const logic::Farbe andere = f->getFarbe();
            // A player's pieces share one colour, so the first one settles it and the whole player
            // is skipped.
            if (andere == farbe) break;
            const int von = f->getRelativePosition();
            if (von <= logic::letztesHausFeld) {
                if (logic::Spiel::getAbsolutePositionFromField(andere, logic::startFeld) == ort)
                    return true;
                continue;
            }
            for (int schritt = 1; schritt <= 6; ++schritt) {
                const int nach = von + schritt;
                if (nach <= logic::letztesBahnFeld &&
                    logic::Spiel::getAbsolutePositionFromField(andere, nach) == ort)
                    return true;
            }
        }
    }
    return false;
}

}  // namespace

logic::Figur* wahl(const logic::Spiel& spiel, int augen, const std::vector<logic::Figur*>& auswahl) {
    if (auswahl.empty()) return nullptr;
    logic::Figur* f = computer::waehleZug(spiel, augen, auswahl, computer::Stufe::stark);
    // A piece outside the list is replaced by the first candidate, so the result for a non-empty
    // list is one of its entries.
    return std::find(auswahl.begin(), auswahl.end(), f) != auswahl.end() ? f : auswahl.front();
}

std::string grund(const logic::Spiel& spiel, int augen, const logic::Figur* wahl,
                  const std::vector<logic::Figur*>& auswahl) {
    using sprache::uebersetzt;
    const char* const staerkster = N_("ist der staerkste Zug");
    const int index = indexBeimAktiven(spiel, wahl);
    if (index < 0) return uebersetzt(staerkster);
    // The move tried on a copy: the game itself stays as it is.
    logic::Spiel danach(spiel.getSpielStand());
    // wahl belongs to spiel, so its counterpart is found by index, and before ziehe, which may
    // pass the turn to another player.
    logic::Figur* kopie = danach.getFigurFromPlayer(danach.getAktiverSpieler(), index);
    std::unique_ptr<logic::ZugErgebnis> e;
    try {
        e.reset(danach.ziehe(augen, kopie));
    } catch (const gameException&) {
        return uebersetzt(staerkster);
    }
    const int vorher = wahl->getRelativePosition();
    const int nachher = kopie->getRelativePosition();
    if (const logic::Figur* geworfen = e->getFigurSchmiss())
        return sprache::fuelle(uebersetzt("wirft %s"), {farbName(geworfen->getFarbe())});
    if (vorher < logic::erstesZielFeld && nachher >= logic::erstesZielFeld)
        return uebersetzt("bringt eine Figur ins Ziel");
    // A piece at home is never bedroht, so leaving home doesn't count here. With one opponent
    // three fields behind, a roll of five leaves it eight behind, out of reach.
    if (bedroht(spiel, wahl->getFarbe(), vorher) && !bedroht(danach, wahl->getFarbe(), nachher))
        return uebersetzt("bringt eine Figur aus der Gefahr");
    if (vorher <= logic::letztesHausFeld) return uebersetzt("bringt eine Figur aufs Brett");
    // Positions are those before the move, and ties count: with candidates on 12, 30 and 30,
    // either piece on 30 is foremost.
    const bool vorderste = std::all_of(auswahl.begin(), auswahl.end(), [vorher](const logic::Figur* f) {
        return f->getRelativePosition() <= vorher;
    });
    return uebersetzt(vorderste ? N_("bringt die vorderste Figur voran") : staerkster);
}

}  // namespace tipp
