#include "computer/computer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "computer/stellung.h"

namespace computer {

namespace {

const int sechs = 6;
using logic::erstesZielFeld;
using logic::letztesZielFeld;
using logic::startFeld;
const double keinWert = -std::numeric_limits<double>::infinity();

// What a piece is worth to its owner, in track fields: the fields it has run,
// plus a piece's worth of having left home, plus the safety of the goal.
const double wertDraussen = 8.0;
const double wertImZiel = 6.0;
// Goal pieces closed up at the far end leave the entrance free for the others.
const double wertAufgeschlossen = 1.5;
// Progress counts more the farther a piece has run: the whole race pays for a
// piece that is thrown late, so the leader runs home first and the others wait
// near the start, where little is at stake.
const double wertVorsprung = 0.05;
// How much an opponent's loss counts against the computer's own gain.
const double gewichtGegner = 0.35;
// Against a single opponent the game is a duel: every field it loses is the computer's
// gain, and a piece thrown home costs it a six on top; twice its worth plays best.
const double gewichtEinzigerGegner = 2.0;

// What a level sees and how often it misses the best move; a move this many fields
// worse than the best is never taken.
struct Blick {
    bool siehtGefahr;
    bool siehtAntwort;  // against a single opponent: its answer and the own roll after it
    double uebersieht;
};
const Blick blicke[] = {
    {false, false, 0.62},  // leicht
    {false, false, 0.35},  // mittel
    {true, true, 0.0},     // stark
};
// The plain worth of a position, for the choices the search only needs to guess.
const Blick ohneGefahr{false, false, 0.0};
const double unsinnig = 12.0;

double figurWert(int position) {
    if (imHaus(position)) return 0.0;
    const double weg = position - startFeld;
    const double gelaufen = wertDraussen + weg + wertVorsprung * weg * weg;
    return imZiel(position) ? gelaufen + wertImZiel : gelaufen;
}

// Goal pieces that stand without a gap from the innermost field outwards.
int aufgeschlossen(const Stellung& s, int spieler) {
    int n = 0;
    for (int feld = letztesZielFeld; feld >= erstesZielFeld; --feld) {
        const int* p = s.position[spieler];
        if (std::find(p, p + 4, feld) == p + 4) break;
        ++n;
    }
    return n;
}

double spielerWert(const Stellung& s, int spieler) {
    double wert = wertAufgeschlossen * aufgeschlossen(s, spieler);
    for (int p : s.position[spieler]) wert += figurWert(p);
    return wert;
}

int gegnerImSpiel(const Stellung& s, int ich) {
    int n = 0;
    for (int o = 0; o < s.anzahl; ++o) n += o != ich && !istFertig(s, o) ? 1 : 0;
    return n;
}

// The chance that each of the player's pieces is thrown home by opponent o's
// next roll, o picking uniformly among the throws the rules force on it.
void trefferChancen(const Stellung& s, int o, int ich, double chance[4]) {
    Stellung alsGegner = s;
    alsGegner.aktiv = o;
    Auswahl auswahl[sechs];
    alleAuswahlen(alsGegner, auswahl);
    for (int wuerfel = 1; wuerfel <= sechs; ++wuerfel) {
        const Auswahl& a = auswahl[wuerfel - 1];
        if (!a.schmeissen) continue;
        const double je = 1.0 / (sechs * static_cast<double>(a.anzahl));
        for (int i = 0; i < a.anzahl; ++i) {
            const FigurIndex g = getroffen(alsGegner, wuerfel, a.figuren[i]);
            if (g.spieler == ich) chance[g.figur] += je;
        }
    }
}

// The expected worth of the position for player ich, before the opponents roll; without
// an eye for danger every piece counts as safe.
double bewerte(const Stellung& s, int ich, const Blick& blick) {
    double sicher[4] = {1.0, 1.0, 1.0, 1.0};
    double gegner = 0.0;
    for (int o = 0; o < s.anzahl; ++o) {
        if (o == ich || istFertig(s, o)) continue;
        double chance[4] = {0.0, 0.0, 0.0, 0.0};
        if (blick.siehtGefahr) trefferChancen(s, o, ich, chance);
        for (int i = 0; i < 4; ++i) sicher[i] *= 1.0 - std::min(chance[i], 1.0);
        gegner = std::max(gegner, spielerWert(s, o));
    }
    double wert = wertAufgeschlossen * aufgeschlossen(s, ich);
    for (int i = 0; i < 4; ++i) wert += figurWert(s.position[ich][i]) * sicher[i];
    const bool zweikampf = gegnerImSpiel(s, ich) == 1;
    return wert - (zweikampf ? gewichtEinzigerGegner : gewichtGegner) * gegner;
}

// The active player's move by the plain worth of the position it leaves for itself.
Stellung naheliegenderZug(const Stellung& s, int wuerfel, const Auswahl& a) {
    Stellung beste = s;
    double besterWert = keinWert;
    for (int i = 0; i < a.anzahl; ++i) {
        Stellung danach = s;
        ziehe(danach, wuerfel, a.figuren[i]);
        const double wert = bewerte(danach, s.aktiv, ohneGefahr);
        if (wert > besterWert) {
            besterWert = wert;
            beste = danach;
        }
    }
    return beste;
}

// The mean over the die of what the active player's roll leaves, each roll answered by
// the obvious move (or by none); danach values the position that follows.
template <typename Folge>
double ueberDenWurf(const Stellung& s, Folge danach) {
    Auswahl auswahl[sechs];
    alleAuswahlen(s, auswahl);
    double summe = 0.0;
    for (int wuerfel = 1; wuerfel <= sechs; ++wuerfel) {
        const Auswahl& a = auswahl[wuerfel - 1];
        if (a.anzahl > 0) {
            summe += danach(naheliegenderZug(s, wuerfel, a));
            continue;
        }
        Stellung ohneZug = s;
        keinZug(ohneZug, wuerfel);
        summe += danach(ohneZug);
    }
    return summe / sechs;
}

// The only opponent rolls and answers, then the computer rolls and answers. Each answer is
// the move that looks best without weighing the danger, which is cheap; only the position
// after the computer's answer is valued in full, danger included.
double gegnerUndIch(const Stellung& s, int ich, const Blick& blick) {
    return ueberDenWurf(s, [&](const Stellung& nachGegner) {
        if (nachGegner.beendet || nachGegner.aktiv != ich) return bewerte(nachGegner, ich, blick);
        return ueberDenWurf(nachGegner,
                            [&](const Stellung& nachMir) { return bewerte(nachMir, ich, blick); });
    });
}

double bewerteZug(const Stellung& s, int wuerfel, int figur, int tiefe, const Blick& blick);

// After a six the same player rolls again: the mean over the die of its best answer.
double nachSechs(const Stellung& s, int ich, int tiefe, const Blick& blick) {
    Auswahl auswahl[sechs];
    alleAuswahlen(s, auswahl);
    double summe = 0.0;
    for (int wuerfel = 1; wuerfel <= sechs; ++wuerfel) {
        const Auswahl& a = auswahl[wuerfel - 1];
        double best = a.anzahl == 0 ? bewerte(s, ich, blick) : keinWert;
        for (int i = 0; i < a.anzahl; ++i)
            best = std::max(best, bewerteZug(s, wuerfel, a.figuren[i], tiefe - 1, blick));
        summe += best;
    }
    return summe / sechs;
}

double bewerteZug(const Stellung& s, int wuerfel, int figur, int tiefe, const Blick& blick) {
    const int ich = s.aktiv;
    Stellung danach = s;
    ziehe(danach, wuerfel, figur);
    if (danach.beendet || tiefe == 0) return bewerte(danach, ich, blick);
    if (danach.aktiv == ich) return nachSechs(danach, ich, tiefe, blick);
    // With more opponents the computer's next roll lies a whole round away; one roll of
    // danger from each of them is what can be counted in time.
    if (blick.siehtAntwort && gegnerImSpiel(danach, ich) == 1)
        return gegnerUndIch(danach, ich, blick);
    return bewerte(danach, ich, blick);
}

// A number in [0, 1) that depends on the state and the roll alone, so that a weaker
// level's slips repeat exactly for the same game.
double zufallAus(const Stellung& s, int wuerfel) {
    std::uint32_t h = 2166136261u;
    const auto mische = [&h](int zahl) { h = (h ^ static_cast<std::uint32_t>(zahl)) * 16777619u; };
    for (int sp = 0; sp < s.anzahl; ++sp)
        for (int p : s.position[sp]) mische(p);
    mische(s.aktiv);
    mische(wuerfel);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return (h & 0xffffffu) / static_cast<double>(0x1000000u);
}

int figurIndex(const logic::Spiel& spiel, int spieler, const logic::Figur* figur) {
    for (int i = 0; i < 4; ++i)
        if (spiel.getFigurFromPlayer(spieler, i) == figur) return i;
    return -1;
}

}  // namespace

int waehleFigur(const Stellung& s, int wuerfel, const std::vector<int>& figuren, Stufe stufe) {
    if (figuren.empty()) return -1;
    const Blick& blick = blicke[static_cast<int>(stufe)];
    std::vector<double> werte;
    for (int figur : figuren) werte.push_back(bewerteZug(s, wuerfel, figur, 1, blick));
    const std::size_t beste = std::max_element(werte.begin(), werte.end()) - werte.begin();
    const double zufall = zufallAus(s, wuerfel);
    if (zufall >= blick.uebersieht) return figuren[beste];
    // Missed the best: one of the other sensible moves, picked by the same number.
    std::vector<int> andere;
    for (std::size_t i = 0; i < figuren.size(); ++i)
        if (i != beste && werte[i] >= werte[beste] - unsinnig) andere.push_back(figuren[i]);
    if (andere.empty()) return figuren[beste];
    return andere[static_cast<std::size_t>(zufall / blick.uebersieht * andere.size()) %
                  andere.size()];
}

logic::Figur* waehleZug(const logic::Spiel& spiel, int wuerfel,
                        const std::vector<logic::Figur*>& auswahl, Stufe stufe) {
    if (auswahl.size() <= 1) return auswahl.empty() ? nullptr : auswahl.front();
    const Stellung s = stellungVon(spiel);
    std::vector<int> figuren;
    for (logic::Figur* f : auswahl) {
        const int figur = figurIndex(spiel, s.aktiv, f);
        if (figur < 0) return auswahl.front();
        figuren.push_back(figur);
    }
    return auswahl[std::find(figuren.begin(), figuren.end(),
                             waehleFigur(s, wuerfel, figuren, stufe)) -
                   figuren.begin()];
}

}  // namespace computer
