/*
 * Rates a position for one player as a weighted sum. merkmale turns the position into a sparse
 * list of index and value pairs, and gewinnChance multiplies each value by the weight at its
 * index, so the order of the features must match the weight table. merkmale first has
 * trefferChancen work out how exposed the player's pieces are to each unfinished opponent. No
 * state is kept between calls.
 */
#include "computer/gewinnchance.h"

#include <algorithm>

namespace computer {

namespace {

const int sechs = 6;

// All home fields share class 0; the first track field is 1, and the goal fields continue the
// count after the track.
int feldKlasse(int position) {
    return imHaus(position) ? 0 : position - logic::letztesHausFeld;
}

// How far a player has run, to tell the opponent that leads.
int fortschritt(const Stellung& s, int spieler) {
    int summe = 0;
    for (int p : s.position[spieler]) summe += feldKlasse(p);
    return summe;
}

// An opponent's pieces: at home, in the goal, the fields run (in tracks) and their squares.
void addGegner(Merkmale& m, const Stellung& s, int spieler, int block) {
    double zuHause = 0.0, imZielAnzahl = 0.0, weg = 0.0, wegQuadrat = 0.0;
    for (int p : s.position[spieler]) {
        if (imHaus(p)) {
            zuHause += 1.0;
            continue;
        }
        // The start field gives 0; a piece 20 fields further gives 0.5 and, squared, 0.25.
        const double w = (p - logic::startFeld) / static_cast<double>(logic::bahnLaenge);
        imZielAnzahl += imZiel(p) ? 1.0 : 0.0;
        weg += w;
        wegQuadrat += w * w;
    }
    const double werte[anzahlGegnerMerkmale] = {zuHause, imZielAnzahl, weg, wegQuadrat};
    // Two opponents in the same block produce repeated indices, which gewinnChance adds up.
    for (int i = 0; i < anzahlGegnerMerkmale; ++i)
        if (werte[i] != 0.0) m.add(block + i, werte[i]);
}

}  // namespace

int aufgeschlossen(const Stellung& s, int spieler) {
    int n = 0;
    const int* p = s.position[spieler];
    for (int feld = logic::letztesZielFeld; feld >= logic::erstesZielFeld; --feld) {
        if (std::find(p, p + 4, feld) == p + 4) break;
        ++n;
    }
    return n;
}

void trefferChancen(const Stellung& s, int o, int ich, double chance[4]) {
    Stellung alsGegner = s;
    // Candidates are worked out for the active player, so the copy makes o active, whoever is to
    // roll in s.
    alsGegner.aktiv = o;
    Auswahl auswahl[sechs];
    alleAuswahlen(alsGegner, auswahl);
    for (int wuerfel = 1; wuerfel <= sechs; ++wuerfel) {
        const Auswahl& a = auswahl[wuerfel - 1];
        if (!a.schmeissen) continue;
        // Each roll weighs 1/6, split among o's possible throws: two on the same roll count 1/12
        // each. schmeissen implies at least one candidate, so the divisor is not zero.
        const double je = 1.0 / (sechs * static_cast<double>(a.anzahl));
        for (int i = 0; i < a.anzahl; ++i) {
            const FigurIndex g = getroffen(alsGegner, wuerfel, a.figuren[i]);
            if (g.spieler == ich) chance[g.figur] += je;
        }
    }
}

Merkmale merkmale(const Stellung& s, int ich) {
    Merkmale m;
    double sicher[4] = {1.0, 1.0, 1.0, 1.0};
    int staerkster = -1;
    for (int o = 0; o < s.anzahl; ++o) {
        if (o == ich || istFertig(s, o)) continue;
        double chance[4] = {0.0, 0.0, 0.0, 0.0};
        trefferChancen(s, o, ich, chance);
        // Opponents count as independent: a threat of 1/6 from each of two leaves 5/6 * 5/6, about
        // 0.69. The min keeps rounding from making a factor negative.
        for (int i = 0; i < 4; ++i) sicher[i] *= 1.0 - std::min(chance[i], 1.0);
        if (staerkster < 0 || fortschritt(s, o) > fortschritt(s, staerkster)) staerkster = o;
    }
    for (int i = 0; i < 4; ++i) {
        const int p = s.position[ich][i];
        m.add(merkmalEigene + feldKlasse(p), sicher[i]);
        // merkmalEigene is also the index of the home class, so a piece with 0.69 to survive adds
        // the remaining 0.31 there.
        if (sicher[i] < 1.0) m.add(merkmalEigene, 1.0 - sicher[i]);
    }
    const int zu = aufgeschlossen(s, ich);
    if (zu > 0) m.add(merkmalAufgeschlossen + zu - 1, 1.0);
    for (int o = 0; o < s.anzahl; ++o) {
        if (o == ich || istFertig(s, o)) continue;
        addGegner(m, s, o, o == staerkster ? merkmalStaerksterGegner : merkmalAndereGegner);
    }
    m.add(merkmalGrundwert, 1.0);
    return m;
}

double gewinnChance(const Merkmale& m, const double* gewichte) {
    double summe = 0.0;
    for (int i = 0; i < m.anzahl; ++i) summe += gewichte[m.index[i]] * m.wert[i];
    return summe;
}

double gewinnChance(const Stellung& s, int ich) {
    return gewinnChance(merkmale(s, ich), gelernteGewichte);
}

// Written by tools/wertlernen, which replaces the lines between these two markers.
// gelernte Gewichte: Anfang
const double gelernteGewichte[anzahlMerkmale] = {
    -0.07293, -0.04813, -0.04292, -0.04343, -0.04036, -0.04144, -0.04232, -0.04126, -0.04316,
    -0.04138, -0.04206, -0.04509, -0.03735, -0.03826, -0.03624, -0.03205, -0.03539, -0.03119,
    -0.02502, -0.02671, -0.02224, -0.02315, -0.01641, -0.01196, -0.00567, -0.00761, 0.00268,
    0.00148,  0.01371,  0.01604,  0.01944,  0.02338,  0.02773,  0.03208,  0.03826,  0.04459,
    0.05100,  0.05606,  0.06583,  0.06851,  0.07063,  0.08424,  0.08869,  0.08596,  0.10341,
    0.00672,  0.03267,  0.06403,  0.00000,  0.00003,  -0.00705, -0.05554, -0.08423, -0.00003,
    0.00705,  -0.03239, -0.03052, 0.00000,
};
// gelernte Gewichte: Ende

}  // namespace computer
