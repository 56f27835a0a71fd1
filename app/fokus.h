#pragma once

#include <cstddef>
#include <functional>

// The keyboard's focus: which lid field or which candidate of a choice Enter acts on, and
// where Tab, Shift+Tab and the arrow keys move it. Pure functions over a table of fields;
// the controller keeps the focus and acts on it through the same path as a click.

enum class Richtung : int { links, rechts, hoch, runter, vor, zurueck };  // vor: Tab

constexpr int keinFokusFeld = -1;

// A field the focus can rest on: its index (as the menu's hit table counts) and its
// neighbours to the left, right, above and below, keinFokusFeld at the edge of the lid.
struct FokusFeld {
    int feld;
    int nachbarn[4];
};

// A table of fields in the order Tab visits them, and which of them are offered now.
struct FokusFelder {
    const FokusFeld* felder;
    int anzahl;
    std::function<bool(int feld)> angeboten;
};

// Where the focus goes from von: an arrow steps to the neighbour, passing over fields not
// offered, and stays at the edge; Tab and Shift+Tab walk the table round. From a field not
// offered or not in the table, every key goes to the first field Tab reaches from the start
// (Shift+Tab: from the end). keinFokusFeld if no field is offered at all.
int naechstesFokusFeld(const FokusFelder& tabelle, int von, Richtung r);

// The candidate the ring moves to from index von among anzahl: right, down and Tab to the
// next, left, up and Shift+Tab to the previous, round at the ends.
std::size_t naechsterKandidat(std::size_t von, std::size_t anzahl, Richtung r);
