#pragma once

#include "computer/stellung.h"

namespace computer {

// The chance that a player finishes first, estimated from a position in which its opponents
// roll next, for races of three or four players. A weighted sum of a few counts whose weights
// were learnt from play against random pickers (tools/wertlernen):
//   - each own piece by its field (home, each track field, each goal field), counted with its
//     chance to survive the opponents' next rolls, and as a piece at home by the rest;
//   - how many own goal pieces stand closed up at the far end;
//   - for the opponent that has run farthest, and for the other opponents together: the
//     pieces at home, in the goal, and the fields run, plain and squared (an opponent's
//     pieces change within one choice only when one is thrown, too seldom for a table).
constexpr int anzahlFeldKlassen = 45;  // home, the 40 track fields, the 4 goal fields
constexpr int anzahlGegnerMerkmale = 4;
constexpr int merkmalEigene = 0;
constexpr int merkmalAufgeschlossen = merkmalEigene + anzahlFeldKlassen;  // 1..4 closed up
constexpr int merkmalStaerksterGegner = merkmalAufgeschlossen + 4;
constexpr int merkmalAndereGegner = merkmalStaerksterGegner + anzahlGegnerMerkmale;
constexpr int merkmalGrundwert = merkmalAndereGegner + anzahlGegnerMerkmale;
constexpr int anzahlMerkmale = merkmalGrundwert + 1;

// The features of a position for player ich, as a sparse list.
struct Merkmale {
    static constexpr int hoechstens = 32;
    int anzahl = 0;
    int index[hoechstens] = {};
    double wert[hoechstens] = {};

    void add(int i, double w) {
        index[anzahl] = i;
        wert[anzahl] = w;
        ++anzahl;
    }
};
Merkmale merkmale(const Stellung& s, int ich);

// The estimate for weights gewichte (anzahlMerkmale of them); without, the learnt ones.
double gewinnChance(const Merkmale& m, const double* gewichte);
double gewinnChance(const Stellung& s, int ich);

// Goal pieces that stand without a gap from the innermost field outwards.
int aufgeschlossen(const Stellung& s, int spieler);

// The chance that each of player ich's pieces is thrown home by opponent o's next roll,
// o picking uniformly among the throws the rules force on it; added to chance.
void trefferChancen(const Stellung& s, int o, int ich, double chance[4]);

extern const double gelernteGewichte[anzahlMerkmale];

}  // namespace computer
