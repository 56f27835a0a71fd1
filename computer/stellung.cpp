/*
 * Plays the game's rules on a plain copy of its state. For a roll, kandidaten or alleAuswahlen
 * lists the pieces the active player may move; the caller then passes one of them to ziehe, or
 * calls keinZug when the list is empty. Both change the Stellung in place and hand on the turn
 * when it is over. Positions are relative to each player, and feldVon maps them to shared track
 * fields wherever two players' pieces are compared.
 */
#include "computer/stellung.h"

#include <algorithm>

namespace computer {

namespace {

using logic::bahnLaenge;
using logic::erstesZielFeld;
using logic::letztesBahnFeld;
using logic::letztesHausFeld;
using logic::letztesZielFeld;
using logic::startFeld;
const int sechs = 6;
const int keiner = -1;

bool aufBahn(int position) {
    return !imHaus(position) && !imZiel(position);
}

// The player whose track piece stands on this absolute field, or keiner.
int besitzerAuf(const Stellung& s, int feld, int* figur = nullptr) {
    // The aufBahn test must come first: feldVon wraps round the track, so a goal piece would
    // otherwise appear to stand on a track field.
    for (int sp = 0; sp < s.anzahl; ++sp)
        for (int i = 0; i < 4; ++i)
            if (aufBahn(s.position[sp][i]) && feldVon(s, sp, s.position[sp][i]) == feld) {
                if (figur) *figur = i;
                return sp;
            }
    return keiner;
}

// Who stands on each track field, made once per roll for the candidate search.
struct Belegung {
    int spieler[bahnLaenge];
    int figur[bahnLaenge];

    // A snapshot: it goes stale as soon as a piece moves. figur is 0 on empty fields too, so it
    // means something only where spieler is not keiner.
    explicit Belegung(const Stellung& s) {
        std::fill(spieler, spieler + bahnLaenge, keiner);
        std::fill(figur, figur + bahnLaenge, 0);
        for (int sp = 0; sp < s.anzahl; ++sp)
            for (int i = 0; i < 4; ++i)
                if (aufBahn(s.position[sp][i])) {
                    const int feld = feldVon(s, sp, s.position[sp][i]);
                    spieler[feld] = sp;
                    figur[feld] = i;
                }
    }
};

int anzahlIn(const Stellung& s, int spieler, bool (*pool)(int)) {
    int n = 0;
    for (int p : s.position[spieler]) n += pool(p) ? 1 : 0;
    return n;
}

// An own goal piece on one of the fields from..bis.
bool zielBelegt(const Stellung& s, int spieler, int von, int bis) {
    for (int p : s.position[spieler])
        if (imZiel(p) && p >= von && p <= bis) return true;
    return false;
}

// The search ends with the active player itself, so when everyone else has finished it keeps the
// turn with its tries reset. If all have finished, nothing changes.
void wechsel(Stellung& s) {
    for (int schritt = 1; schritt <= s.anzahl; ++schritt) {
        const int index = (s.aktiv + schritt) % s.anzahl;
        if (istFertig(s, index)) continue;
        s.aktiv = index;
        s.wuerfelVersuch = 0;
        return;
    }
}

void setze(Stellung& s, int spieler, int figur, int position) {
    // Comparing before and after counts a player once, at the move that brings its fourth piece
    // into the goal.
    const bool warFertig = istFertig(s, spieler);
    s.position[spieler][figur] = position;
    if (warFertig || !istFertig(s, spieler)) return;
    ++s.siegerCount;
    // With one player left the race is decided: that player becomes active and takes the last
    // place. Among three players the second finish makes siegerCount 2, and this step makes it 3.
    if (s.siegerCount + 1 != s.anzahl) return;
    wechsel(s);
    ++s.siegerCount;
    s.beendet = true;
}

// Call this while the thrown piece still has its track position, so that it does not occupy a home
// field itself.
int freiesHausfeld(const Stellung& s, int spieler) {
    for (int feld = 0; feld <= letztesHausFeld; ++feld) {
        bool frei = true;
        for (int p : s.position[spieler]) frei = frei && p != feld;
        if (frei) return feld;
    }
    return letztesHausFeld;
}

void raussetzen(const Stellung& s, const Belegung& b, int wuerfel, Auswahl& k) {
    const int a = s.aktiv;
    const int aufStart = b.spieler[feldVon(s, a, startFeld)];
    // An own piece on the start field blocks the way out; startfeldRaeumen then deals with it.
    if (wuerfel != sechs || anzahlIn(s, a, imHaus) == 0 || aufStart == a) return;
    k.schmeissen = aufStart != keiner;
    for (int i = 0; i < 4; ++i)
        if (imHaus(s.position[a][i])) k.figuren[k.anzahl++] = i;
}

void startfeldRaeumen(const Stellung& s, const Belegung& b, int wuerfel, Auswahl& k) {
    const int a = s.aktiv;
    const int start = feldVon(s, a, startFeld);
    if (b.spieler[start] != a || anzahlIn(s, a, imHaus) == 0) return;
    const int figur = b.figur[start];
    const int ziel = b.spieler[feldVon(s, a, startFeld + wuerfel)];
    // Blocked by an own piece, the start piece is not forced to move, and normaleZuege looks at
    // the others.
    if (ziel == a) return;
    k.schmeissen = ziel != keiner;
    k.figuren[k.anzahl++] = figur;
}

void normaleZuege(const Stellung& s, const Belegung& b, int wuerfel, Auswahl& k) {
    const int a = s.aktiv;
    int schmeissen[4], ziehen[4];
    int nSchmeissen = 0, nZiehen = 0;
    for (int i = 0; i < 4; ++i) {
        const int von = s.position[a][i];
        const int ziel = von + wuerfel;
        if (imHaus(von)) continue;
        if (ziel <= letztesBahnFeld) {
            const int besitzer = b.spieler[feldVon(s, a, ziel)];
            if (besitzer == keiner)
                ziehen[nZiehen++] = i;
            else if (besitzer != a)
                schmeissen[nSchmeissen++] = i;
        } else if (ziel <= letztesZielFeld) {
            // Own goal pieces cannot be jumped. A piece from the track checks from the first goal
            // field up to its target; one already in the goal starts one field ahead, so that it
            // does not block itself.
            const int erstes = imZiel(von) ? von + 1 : erstesZielFeld;
            if (!zielBelegt(s, a, erstes, ziel)) ziehen[nZiehen++] = i;
        }
    }
    // Throwing is compulsory: one possible throw removes all plain moves from the choice.
    k.schmeissen = nSchmeissen > 0;
    const int* gewaehlt = k.schmeissen ? schmeissen : ziehen;
    k.anzahl = k.schmeissen ? nSchmeissen : nZiehen;
    std::copy(gewaehlt, gewaehlt + k.anzahl, k.figuren);
}

// The rules' three steps in order; the first that finds a candidate decides.
Auswahl auswahlFuer(const Stellung& s, const Belegung& b, int wuerfel) {
    // The order matters: on a six with a piece at home and no own piece on the start field, only
    // home pieces are candidates, even if a track piece could throw.
    Auswahl k;
    raussetzen(s, b, wuerfel, k);
    if (k.anzahl == 0) startfeldRaeumen(s, b, wuerfel, k);
    if (k.anzahl == 0) normaleZuege(s, b, wuerfel, k);
    return k;
}

int zielVon(int von, int wuerfel) {
    return imHaus(von) ? startFeld : von + wuerfel;
}

}  // namespace

bool imHaus(int position) {
    return position <= letztesHausFeld;
}

bool imZiel(int position) {
    return position >= erstesZielFeld;
}

bool istFertig(const Stellung& s, int spieler) {
    return anzahlIn(s, spieler, imZiel) == 4;
}

int feldVon(const Stellung& s, int spieler, int position) {
    // Valid for track positions only. The modulo closes the circle: with a colour offset of d
    // fields, the position 39 fields past the start lands on field d - 1.
    return (position - startFeld + s.farbe[spieler] * logic::Figur::felderAbstandNextSpieler) %
           bahnLaenge;
}

Stellung stellungVon(const logic::Spiel& spiel) {
    Stellung s;
    s.anzahl = spiel.getPlayerCount();
    for (int sp = 0; sp < s.anzahl; ++sp)
        for (int i = 0; i < 4; ++i) {
            const logic::Figur* f = spiel.getFigurFromPlayer(sp, i);
            s.farbe[sp] = f->getFarbe();
            s.position[sp][i] = f->getRelativePosition();
        }
    s.aktiv = spiel.getAktiverSpieler();
    s.siegerCount = spiel.getSiegerCount();
    // Without the first test a game with no players would count as ended, since 0 equals 0.
    s.beendet = s.anzahl > 0 && s.siegerCount == s.anzahl;
    return s;
}

Kandidaten kandidaten(const Stellung& s, int wuerfel) {
    const Auswahl a = auswahlFuer(s, Belegung(s), wuerfel);
    Kandidaten k;
    k.schmeissen = a.schmeissen;
    k.figuren.assign(a.figuren, a.figuren + a.anzahl);
    return k;
}

void alleAuswahlen(const Stellung& s, Auswahl auswahl[6]) {
    const Belegung b(s);
    for (int wuerfel = 1; wuerfel <= sechs; ++wuerfel)
        auswahl[wuerfel - 1] = auswahlFuer(s, b, wuerfel);
}

FigurIndex getroffen(const Stellung& s, int wuerfel, int figur) {
    const int a = s.aktiv;
    const int ziel = zielVon(s.position[a][figur], wuerfel);
    FigurIndex geschmissen{keiner, 0};
    // Goal targets are skipped, because no opponent can stand there.
    if (ziel <= letztesBahnFeld)
        geschmissen.spieler = besitzerAuf(s, feldVon(s, a, ziel), &geschmissen.figur);
    if (geschmissen.spieler == a) geschmissen.spieler = keiner;
    return geschmissen;
}

FigurIndex ziehe(Stellung& s, int wuerfel, int figur) {
    const int a = s.aktiv;
    const int ziel = zielVon(s.position[a][figur], wuerfel);
    // Must run before setze, since it works out the target from the piece's old position.
    const FigurIndex geschmissen = getroffen(s, wuerfel, figur);
    if (geschmissen.spieler != keiner)
        s.position[geschmissen.spieler][geschmissen.figur] = freiesHausfeld(s, geschmissen.spieler);
    setze(s, a, figur, ziel);
    // A six keeps the turn, even for a player that has just finished; its next roll finds no
    // candidate and goes to keinZug.
    if (wuerfel != sechs) wechsel(s);
    return geschmissen;
}

void keinZug(Stellung& s, int wuerfel) {
    if (wuerfel == sechs) return;
    const int a = s.aktiv;
    const int zielFiguren = anzahlIn(s, a, imZiel);
    // Tries 0 and 1 allow another, so a player gets three rolls in all. The goal pieces must also
    // be closed up at the far end: with two of them, every goal field before the last two has to
    // be empty.
    const bool neuerVersuch = s.wuerfelVersuch <= 1 && anzahlIn(s, a, imHaus) > 0 &&
                              anzahlIn(s, a, aufBahn) == 0 &&
                              !zielBelegt(s, a, erstesZielFeld, letztesZielFeld - zielFiguren);
    if (neuerVersuch)
        ++s.wuerfelVersuch;
    else
        wechsel(s);
}

}  // namespace computer
