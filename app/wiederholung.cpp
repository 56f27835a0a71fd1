/*
 * Keeps at most one replay, in lauf; the replay runs exactly while lauf holds a value. No position
 * is stored: callers pass the number of rolls already played, and naechsterZug answers from the
 * log and the pause state.
 */
#include "app/wiederholung.h"

#include <utility>

namespace wiederholung {

namespace {

struct Lauf {
    logic::Zugbuch buch;
    Herkunft woher = Herkunft::rangliste;
    std::unique_ptr<logic::Spiel> beiseite;
    bool pause = false;
    // While paused, the rolls before this one may still be played: a step on.
    std::size_t bis = 0;
};

std::optional<Lauf> lauf;

}  // namespace

void beginne(const logic::Zugbuch& buch, Herkunft woher, std::unique_ptr<logic::Spiel> beiseite) {
    // Builds a new Lauf, so pause and bis start afresh and whatever an earlier replay held is
    // destroyed.
    lauf.emplace();
    lauf->buch = buch;
    lauf->woher = woher;
    lauf->beiseite = std::move(beiseite);
}

std::unique_ptr<logic::Spiel> beende() {
    if (!lauf) return nullptr;
    std::unique_ptr<logic::Spiel> zurueck = std::move(lauf->beiseite);
    lauf.reset();
    return zurueck;
}

bool laeuft() {
    return lauf.has_value();
}

Herkunft herkunft() {
    return lauf ? lauf->woher : Herkunft::rangliste;
}

const logic::Zugbuch& zugbuch() {
    static const logic::Zugbuch keins;
    return lauf ? lauf->buch : keins;
}

bool pausiert() {
    return lauf && lauf->pause;
}

void schaltePause() {
    if (lauf) lauf->pause = !lauf->pause;
}

void schrittVor(std::size_t gespielt) {
    if (!lauf) return;
    lauf->pause = true;
    // After 5 played rolls bis is 6: roll index 5 is released, and at 6 the pause holds again.
    lauf->bis = gespielt + 1;
}

std::optional<logic::Zug> naechsterZug(std::size_t gespielt) {
    if (!lauf || gespielt >= lauf->buch.zuege.size()) return std::nullopt;
    if (lauf->pause && gespielt >= lauf->bis) return std::nullopt;
    return lauf->buch.zuege[gespielt];
}

logic::SpielStand standNach(std::size_t zuege) {
    const logic::Zugbuch& buch = zugbuch();
    // Clamped so the end iterator below stays within the log.
    if (zuege > buch.zuege.size()) zuege = buch.zuege.size();
    return logic::Spiel(
               logic::Zugbuch{buch.anfang, {buch.zuege.begin(), buch.zuege.begin() + zuege}})
        .getSpielStand();
}

}  // namespace wiederholung
