#include "pieces/figurAnimation.h"

#include <algorithm>
#include <random>

#include "app/shell.h"
#include "dice/dice.h"
#include "grafik/grafik.h"
#include "scene/board.h"

using gamefigur::GameFigur;

bool Figuranimation::zeichnet = false;
bool Figuranimation::grow = false;
bool Figuranimation::shrink = false;

namespace {

// Relative positions run from 0 to 3 at home, 4 to 43 on the track and 44 to 47 in the goal.
constexpr int letzteHausPosition = 3;
constexpr int letztePosition = 47;

// GRUEN and ORANGE pass another piece while walking on; BLAU and SCHWARZ stop, vanish
// on the spot and skip the occupied field.
bool passiertImGehen(logic::Farbe farbe) {
    return farbe == logic::GRUEN || farbe == logic::ORANGE;
}

}  // namespace

Figuranimation::~Figuranimation() = default;

void Figuranimation::setvectorGF(GameFigur* gF) {
    vGF.emplace_back(gF);
}

// Compares by address, so f must be the very object the view was made from.
GameFigur* Figuranimation::findeFigur(const logic::Figur* f) const {
    for (const auto& g : vGF) {
        if (g->getFigur() == f) return g.get();
    }
    return nullptr;
}

void Figuranimation::setAktiveFiguren(logic::Figur* f) {
    if (GameFigur* g = findeFigur(f)) aktiveFiguren.push_back(g);
}

void Figuranimation::setBlinkFiguren(logic::Figur* f) {
    if (GameFigur* g = findeFigur(f)) blinkFiguren.push_back(g);
}

void Figuranimation::animateZugErgebnis(logic::ZugErgebnis* ergebnis) {
    // Ends a choice still on show: blinkeAus lets its pieces finish their cycle before the move
    // starts.
    blinkt = false;
    switch (ergebnis->getErgebnis()) {
        case logic::RAUSSCHMISS:
        case logic::RAUSSETZSCHMISS:
            // Mover first, thrown piece second: bewegeFiguren relies on this order and reads two
            // entries as a throw still under way.
            setAktiveFiguren(ergebnis->getFigurMove());
            setAktiveFiguren(ergebnis->getFigurSchmiss());
            break;
        case logic::RAUSSETZ:
        case logic::SETZEFIGUR:
            setAktiveFiguren(ergebnis->getFigurMove());
            break;
        case logic::ZUGFRAGE:
        case logic::SCHMEISSFRAGE:
            if (ergebnis->auswahlMoeglichkeiten) {
                for (logic::Figur* f : *ergebnis->auswahlMoeglichkeiten) setBlinkFiguren(f);
            }
            blinkt = true;
            break;
        case logic::NEUERVERSUCH:
        case logic::NICHTSMOEGLICH:
            break;
    }
}

void Figuranimation::growFiguren() {
    // Without pieces, the upper bound anzahl - 1 would wrap round.
    if (vGF.empty()) {
        grow = false;
        return;
    }
    const std::size_t anzahl = vGF.size();
    std::uniform_int_distribution<std::size_t> erste(0, anzahl - 1);
    // A new random start in each call lets the pieces grow in turns; the one found gains 0.1, two
    // steps of 0.05.
    const std::size_t start = erste(dice::zufall());
    for (std::size_t i = 0; i < anzahl; ++i) {
        GameFigur& g = *vGF[(start + i) % anzahl];
        if (g.getGrow() < 1) {
            g.scaleFigur(false);
            g.scaleFigur(false);
            return;
        }
        g.setGrow(1.0f);
    }
    grow = false;
}

void Figuranimation::shrinkFiguren() {
    // Each call gives all pieces the same step, so the last one is asked for all. Its flag is set
    // one call after its height has run out.
    if (!vGF.empty() && !vGF.back()->isScale()) {
        for (auto& g : vGF) g->scaleFigur(true);
        return;
    }
    entferneFiguren();
    shrink = false;
    if (Board::make == NONE) Board::make = MENUE;
}

// The pieces are gone, and with them any choice or move still being shown: a game left
// with the key m in the middle of a turn must not keep the next game from rolling.
void Figuranimation::entferneFiguren() {
    aktiveFiguren.clear();
    blinkFiguren.clear();
    zurueckFiguren.clear();
    blinkenDanach.clear();
    blinkt = false;
    vGF.clear();
    zeichnet = false;
}

void Figuranimation::draw(int mode) {
    if (mode == 1) advance();
    for (const auto& g : vGF) {
        grafik::sichere();
        g->draw(mode);
        grafik::stelleWiederHer();
    }
}

void Figuranimation::zeichneFokus(const logic::Figur* f) const {
    if (GameFigur* g = findeFigur(f)) g->zeichneFokusRing();
}

void Figuranimation::zeichneTipp(const logic::Figur* f) const {
    if (GameFigur* g = findeFigur(f)) g->zeichneTippRing();
}

void Figuranimation::nimmZurueck(const std::vector<logic::Figur*>& bewegt,
                                 const std::vector<logic::Figur*>& kandidaten) {
    aktiveFiguren.clear();
    blinkFiguren.clear();
    blinkt = false;
    zurueckFiguren.clear();
    for (logic::Figur* f : bewegt) {
        if (GameFigur* g = findeFigur(f)) zurueckFiguren.push_back(g);
    }
    blinkenDanach = kandidaten;
    zeichnet = true;
}

// The pieces walk back together, each shedding what a move's effect left on it (lifted,
// scaled, faded) on the way; then the choice is open again.
void Figuranimation::geheZurueck() {
    for (GameFigur* g : zurueckFiguren) {
        g->animation(false);
        g->tick();
    }
    zurueckFiguren.erase(std::remove_if(zurueckFiguren.begin(), zurueckFiguren.end(),
                                        [](GameFigur* g) {
                                            return g->getRelativePosition() ==
                                                       g->getFigur()->getRelativePosition() &&
                                                   !g->isAnimated();
                                        }),
                         zurueckFiguren.end());
    if (!zurueckFiguren.empty()) return;
    if (blinkenDanach.empty()) {  // a step back with no choice to open: the turn is shown again
        zeichnet = false;
        Board::make = SWITCHPLAYER;
        return;
    }
    for (logic::Figur* f : blinkenDanach) setBlinkFiguren(f);
    blinkenDanach.clear();
    blinkt = true;
}

std::vector<gamefigur::GameFigur::Bild> Figuranimation::bild() const {
    std::vector<gamefigur::GameFigur::Bild> bilder;
    for (const auto& g : vGF) bilder.push_back(g->bild());
    return bilder;
}

// One activity per frame, the first that applies; a move waits until no piece blinks.
void Figuranimation::advance() {
    if (grow) {
        growFiguren();
    } else if (shrink) {
        shrinkFiguren();
    } else if (!zurueckFiguren.empty()) {
        geheZurueck();
    } else if (!blinkFiguren.empty()) {
        if (blinkt)
            blinkeWeiter();
        else
            blinkeAus();
    } else if (!aktiveFiguren.empty() && aktiveFiguren.front()->getBlinkt() == 0) {
        bewegeFiguren();
    }
}

void Figuranimation::blinkeWeiter() {
    for (GameFigur* g : blinkFiguren) {
        g->blinkeFigur();
        // A cycle takes twelve calls: five up to 5, one to turn, five down to 0 and one to stop.
        // Here it starts again.
        if (g->getBlinkt() == 0) g->setBlinktAn();
    }
}

void Figuranimation::blinkeAus() {
    blinkFiguren.erase(std::remove_if(blinkFiguren.begin(), blinkFiguren.end(),
                                      [](GameFigur* g) { return g->getBlinkt() == 0; }),
                       blinkFiguren.end());
    for (GameFigur* g : blinkFiguren) g->blinkeFigur();
}

// A field counts as free when nobody stands there or only a piece of this move.
bool Figuranimation::istFrei(logic::Farbe farbe, int position) const {
    if (position < 0 || position > letztePosition) return true;
    const logic::Figur* f = spiel->getAnyFigurByColorAndRelativePosition(farbe, position);
    // The logical mover already stands on its target, which would otherwise look occupied to it.
    return f == nullptr || std::any_of(aktiveFiguren.begin(), aktiveFiguren.end(),
                                       [f](const GameFigur* g) { return g->getFigur() == f; });
}

void Figuranimation::bewegeFiguren() {
    GameFigur* mover = aktiveFiguren.front();
    const logic::Farbe farbe = mover->getFigur()->getFarbe();
    const int ziel = mover->getFigur()->getRelativePosition();
    const int position = mover->getRelativePosition();
    const bool imGehen = passiertImGehen(farbe);

    if (position != ziel) {
        // BLAU on 10 with 11 taken shrinks on the spot, then ueberspringe puts it on 12. If 12 is
        // free, it grows back there before walking on; if 12 is taken but 13 free, it walks on to
        // 13 unseen.
        if (!istFrei(farbe, position + 1)) {
            mover->animation(true);
            if (imGehen || mover->isAnimated()) mover->tick();
        } else if (!istFrei(farbe, position)) {
            // GRUEN and ORANGE undo their effect while walking off the occupied field.
            if (imGehen) mover->animation(false);
            if (imGehen || mover->isAnimated()) mover->tick();
        } else {
            mover->animation(false);
            if (imGehen || !mover->isAnimated()) mover->tick();
        }
    }

    if (aktiveFiguren.size() == 2) bewegeGeworfene(mover, aktiveFiguren[1]);

    // Position is read again because the step above may have changed it. With two entries left,
    // the mover waits on its target until the thrown piece is home.
    if (mover->getRelativePosition() == ziel && aktiveFiguren.size() != 2) {
        // The passing effect is undone step by step before the turn changes.
        if (mover->isAnimated()) {
            mover->animation(false);
        } else {
            aktiveFiguren.clear();
            Board::make = SWITCHPLAYER;
            zeichnet = false;
        }
    }
}

// The thrown piece takes off when the mover is about to land on it; a piece thrown off a
// start field takes off while the mover stands on its last home slot.
void Figuranimation::bewegeGeworfene(GameFigur* mover, GameFigur* geworfen) {
    const int moverPosition = mover->getRelativePosition();
    if (moverPosition <= letzteHausPosition) {
        if (moverPosition == letzteHausPosition) geworfen->tick();
        return;
    }
    // Home again: dropping the second entry lets bewegeFiguren finish the move.
    if (geworfen->getRelativePosition() == geworfen->getFigur()->getRelativePosition()) {
        aktiveFiguren.pop_back();
        return;
    }
    // Uses the displayed position, as the logical one is already at home. With the thrown piece on
    // field 20, a mover on 18 gives 2 and it waits; on 19 it gives 1 and the flight begins,
    // lasting as many ticks as one step.
    const int geworfenFeld = logic::Spiel::getAbsolutePositionFromField(
        geworfen->getFigur()->getFarbe(), geworfen->getRelativePosition());
    const int moverFeld =
        logic::Spiel::getAbsolutePositionFromField(mover->getFigur()->getFarbe(), moverPosition);
    if (geworfenFeld - moverFeld < 2) geworfen->tick();
}
