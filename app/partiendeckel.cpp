/*
 * Shows the kept games on the lid, a page at a time, and turns a click on one into the game to
 * watch. Opening reads the games into a list; the drawn entries, the offered fields and the clicks
 * all work from that list and the current page. A field is checked against the same offer before a
 * click acts on it, so what is drawn and what responds agree.
 */
#include "app/partiendeckel.h"

#include <algorithm>
#include <string>

#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/shell.h"
#include "sprache/sprache.h"

namespace partiendeckel {

namespace {

using netzdeckel::Art;
using netzdeckel::Eintrag;

constexpr int zeilenJeSeite = partieZeilen;
// The plate the network panel lies on, and the title's line at its top.
constexpr std::array<int, 4> tafel = {-130, 78, 130, 278};
constexpr std::array<int, 4> titel = {-120, 84, 120, 102};

bool istOffen = false;
int seite = 0;
std::vector<partien::Partie> liste;  // read when the list opens

std::array<int, 4> rechteck(int feld) {
    const int* f = klickbareFlaechen[feld];
    return {f[0], f[1], f[2], f[3]};
}

int seiten() {
    // Rounds up: 7 games at 3 lines give (7 + 2) / 3 = 3 pages. An empty list would give 0 and
    // still counts as one page.
    return std::max(1, static_cast<int>((liste.size() + zeilenJeSeite - 1) / zeilenJeSeite));
}

// The index into liste of the page's line, or -1.
int partieAuf(int zeile) {
    const int i = seite * zeilenJeSeite + zeile;
    return zeile >= 0 && zeile < zeilenJeSeite && i < static_cast<int>(liste.size()) ? i : -1;
}

// "2027-01-05 14:30" above "Gruen Blau Orange": two lines, so that the letters stay readable.
std::string zeilenText(const partien::Partie& p) {
    std::string spieler;
    for (const logic::SpielerStand& s : p.stand.spiel.spieler)
        spieler += (spieler.empty() ? "" : " ") + std::string(farbName(s.farbe));
    return p.datum + "\n" + spieler;
}

// While this is false the list is hidden, but istOffen keeps its value.
bool listeAngeboten() {
    return deckelInRuhe() && !netzspiel::aktiv() &&
           netzdeckel::ansicht() == netzdeckel::Ansicht::zu;
}

}  // namespace

bool offen() {
    return istOffen;
}

// Page and list stay as they are, so a pointer from klicke outlives closing; the next opening
// resets both.
void schliesse() {
    istOffen = false;
}

bool istFeld(int feld) {
    return feld == partienFlaeche ||
           (feld >= ersteZeileFlaeche && feld < ersteZeileFlaeche + partieZeilen) ||
           feld == partienZurueckFlaeche || feld == partienWeiterFlaeche;
}

bool angeboten(int feld) {
    if (!listeAngeboten()) return false;
    if (feld == partienFlaeche) return true;
    if (!istOffen) return false;
    if (feld == partienZurueckFlaeche) return seite > 0;
    if (feld == partienWeiterFlaeche) return seite + 1 < seiten();
    return partieAuf(feld - ersteZeileFlaeche) >= 0;
}

std::vector<Eintrag> eintraege() {
    std::vector<Eintrag> e;
    if (!listeAngeboten()) return e;
    using sprache::uebersetzt;
    e.push_back({Art::knopf, rechteck(partienFlaeche), uebersetzt("Partien"), -1});
    if (!istOffen) return e;
    // The plate comes first because zeichneSzene draws the entries in order.
    e.push_back({Art::tafel, tafel, "", -1});
    const std::string kopf =
        liste.empty() ? uebersetzt("Noch keine beendete Partie")
                      : sprache::fuelle(uebersetzt("Beendete Partien, Seite %s von %s"),
                                        {std::to_string(seite + 1), std::to_string(seiten())});
    e.push_back({Art::text, titel, kopf, -1});
    for (int z = 0; z < partieZeilen; ++z) {
        const int i = partieAuf(z);
        if (i >= 0)
            e.push_back({Art::knopf, rechteck(ersteZeileFlaeche + z), zeilenText(liste[i]), -1});
    }
    if (angeboten(partienZurueckFlaeche))
        e.push_back({Art::knopf, rechteck(partienZurueckFlaeche), uebersetzt("zurueck"), -1});
    if (angeboten(partienWeiterFlaeche))
        e.push_back({Art::knopf, rechteck(partienWeiterFlaeche), uebersetzt("weiter"), -1});
    return e;
}

const partien::Partie* klicke(int feld) {
    // This check also keeps the page in range below and rules out index -1.
    if (!angeboten(feld)) return nullptr;
    if (feld == partienFlaeche) {
        istOffen = !istOffen;
        seite = 0;
        if (istOffen) liste = partien::lies();
    } else if (feld == partienZurueckFlaeche) {
        --seite;
    } else if (feld == partienWeiterFlaeche) {
        ++seite;
    } else {
        // Points into liste, which keeps ownership; the next opening refills it and ends the
        // pointer's validity.
        return &liste[partieAuf(feld - ersteZeileFlaeche)];
    }
    return nullptr;
}

}  // namespace partiendeckel
