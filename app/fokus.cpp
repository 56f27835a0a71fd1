/*
 * Moves the keyboard focus by searching the field table, with no state of its own. Tab and
 * Shift+Tab walk the table's order round its ends, while arrows follow the neighbour links; both
 * pass over fields that are not offered at the moment of the call.
 */
#include "app/fokus.h"

namespace {

const FokusFeld* finde(const FokusFelder& t, int feld) {
    for (int i = 0; i < t.anzahl; ++i) {
        if (t.felder[i].feld == feld) return &t.felder[i];
    }
    return nullptr;
}

bool angeboten(const FokusFelder& t, int feld) {
    return finde(t, feld) != nullptr && t.angeboten(feld);
}

// The first field offered from table position start on, one step of schritt at a time.
int erstesAngebotenes(const FokusFelder& t, int start, int schritt) {
    for (int n = 0; n < t.anzahl; ++n) {
        // The second modulo lifts a negative remainder: Shift+Tab from position 0 of 5 starts at
        // -1, which becomes 4.
        const int i = ((start + schritt * n) % t.anzahl + t.anzahl) % t.anzahl;
        if (t.angeboten(t.felder[i].feld)) return t.felder[i].feld;
    }
    return keinFokusFeld;
}

int nachbar(const FokusFelder& t, int von, Richtung r) {
    int feld = von;
    // Each step leaves a field not offered; the table's size bounds a walk round in circles.
    for (int schritt = 0; schritt < t.anzahl; ++schritt) {
        const FokusFeld* f = finde(t, feld);
        feld = f == nullptr ? keinFokusFeld : f->nachbarn[static_cast<int>(r)];
        // At the edge the focus stays on von, not on the unoffered field the walk had reached.
        if (feld == keinFokusFeld) return von;
        if (t.angeboten(feld)) return feld;
    }
    return von;
}

}  // namespace

int naechstesFokusFeld(const FokusFelder& t, int von, Richtung r) {
    if (t.anzahl <= 0) return keinFokusFeld;
    if (!angeboten(t, von)) return erstesAngebotenes(t, r == Richtung::zurueck ? t.anzahl - 1 : 0,
                                                     r == Richtung::zurueck ? -1 : 1);
    if (r == Richtung::vor || r == Richtung::zurueck) {
        const int schritt = r == Richtung::vor ? 1 : -1;
        return erstesAngebotenes(t, static_cast<int>(finde(t, von) - t.felder) + schritt, schritt);
    }
    return nachbar(t, von, r);
}

std::size_t naechsterKandidat(std::size_t von, std::size_t anzahl, Richtung r) {
    if (anzahl == 0) return 0;
    const bool vorwaerts = r == Richtung::rechts || r == Richtung::runter || r == Richtung::vor;
    // Adding anzahl first keeps the unsigned index from wrapping below zero: 0 of 3 goes to 2.
    return vorwaerts ? (von + 1) % anzahl : (von + anzahl - 1) % anzahl;
}
