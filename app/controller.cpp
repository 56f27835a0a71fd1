#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/fokus.h"
#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/partiendeckel.h"
#include "app/shell.h"
#include "app/tipp.h"
#include "app/wiederholung.h"
#include "computer/computer.h"
#include "logic/exceptions.h"
#include "pieces/gamefigur.h"
#include "sound/ton.h"
#include "sprache/sprache.h"

const Bedienung bedienungen[] = {
    {" ", N_("Leertaste"), "space",
     N_("wuerfeln; in einer Wahl: die Figur im Ring ziehen; in einer Wiederholung: anhalten und "
        "weiter")},
    {"123456", N_("1 bis 6"), "1 to 6", N_("mit dieser Zahl wuerfeln (nicht im Netzspiel)")},
    {"", N_("Linksklick"), "left click",
     N_("Deckel: waehlen, starten, Netzspiel, Partien; blinkende Figur im Ausschnitt: ziehen; "
        "Rangliste: Nochmal ansehen")},
    {"", N_("Rechtsklick"), "right click",
     N_("auf eine Farbe des Deckels: Computer stark, mittel, leicht, dann wieder ein Mensch")},
    {"\t", N_("Tab / Umschalt+Tab"), "Tab / Shift+Tab",
     N_("Deckel: Rahmen weiter / zurueck; Wahl: Ring weiter / zurueck; Rangliste: Rahmen auf "
        "Nochmal ansehen")},
    {"", N_("Pfeiltasten"), "arrow keys",
     N_("Deckel: Rahmen auf das Nachbarfeld; Wahl: wie Tab; Wiederholung: einen Wurf zurueck / "
        "vor")},
    {"\r", N_("Eingabe"), "Enter",
     N_("Deckel: das Feld im Rahmen wie ein Linksklick; Wahl: die Figur im Ring ziehen; "
        "Rangliste: Nochmal ansehen im Rahmen")},
    {"cC", "c", "c", N_("Deckel: die Farbe im Rahmen wie ein Rechtsklick (Computer)")},
    {"", N_("Tippen"), "typing",
     N_("Netzspiel, Beitreten: Adresse (Rechner:Port) und Code ins Feld im Rahmen; Eingabe: "
        "weiter zum Code, dann beitreten")},
    {"?", "?", "?",
     N_("Wahl: die Figur, die der Computer (stark) ziehen wuerde, in einem eigenen Ring, und "
        "warum; die Rangliste vermerkt \"mit Tipps\" (nicht im Netzspiel)")},
    {"\b\x7f", "Backspace", "Backspace",
     N_("Netzspiel, Beitreten: das zuletzt getippte Zeichen loeschen; im Spiel: die letzte Wahl "
        "zuruecknehmen, bis zum naechsten Wurf (nicht im Netzspiel)")},
    {"hH", "h", "h", N_("Spielregeln ansehen; eine beliebige Taste fuehrt zurueck")},
    {"bB", "b", "b",
     N_("Blick von oben auf das Brett, bis b oder eine andere Taste des Spiels zurueck zum "
        "Spieler fuehrt")},
    {"#", "#", "#", N_("Rundflug der Kamera")},
    {"mM", "m", "m",
     N_("zurueck ins Menue; das laufende Spiel bleibt gespeichert; eine Wiederholung endet, "
        "zurueck, woher sie kam")},
    {"uU", "u", "u", N_("Netzspiel, Gastgeber: nicht verbundene Farben spielt der Computer")},
    {"fF", "f", "f", N_("schnelles Spiel ein und aus")},
    {"lL", "l", "l", N_("Ton aus und wieder ein (leise)")},
    {"+-", "+ / -", "+ / -", N_("Ton lauter und leiser")},
    {"wWsS", "w / s", "w / s", N_("Kamera kippen")},
    {"aAdD", "a / d", "a / d", N_("Kamera drehen")},
    {"gGtT", "g / t", "g / t", N_("Kamera heben und senken")},
    {"rRzZ", "r / z", "r / z", N_("Kamera nach links und rechts")},
    {"", "F11", "F11", N_("Vollbild ein und aus")},
    {"\x1b", N_("Esc"), "Escape",
     N_("Spiel beenden; das laufende Spiel bleibt gespeichert. Ist auf dem Deckel das "
        "Netzspiel-Feld oder die Liste der Partien offen: es schliessen. Eine Wiederholung "
        "endet, zurueck, woher sie kam")},
};
const int bedienungenAnzahl = sizeof bedienungen / sizeof bedienungen[0];

std::array<bool, 4> tippFarben = {false, false, false, false};

const int klickbareFlaechen[menueFlaechenAnzahl][4] = {
    {-95, -72, -51, -29},      // GRUEN
    {-44, -72, 0, -29},        // BLAU
    {7, -72, 51, -29},         // ORANGE
    {56, -72, 100, -29},       // SCHWARZ
    {54, 25, 125, 72},         // start
    {110, -281, 134, -257},    // help
    {-100, -137, 100, -101},   // continue the saved game, between the title and the colours
    {-128, -281, -28, -257},   // "Netzspiel", across from the rules
    {-120, 90, -6, 116},       // the panel's "Eroeffnen"
    {6, 90, 120, 116},         // and "Beitreten" beside it
    {-120, 104, 120, 126},     // the typed address
    {-120, 150, 120, 172},     // the typed code
    {-120, 180, -10, 202},     // "Beitreten" below them
    {-120, 198, 120, 220},     // leaving the network game, below the seats
    {-120, 178, 120, 204},     // a free port, below the reason a port did not open
    {-20, -281, 70, -257},     // "Partien", between "Netzspiel" and the rules
    {-124, 106, 124, 150},     // the list's three games over the small board, two lines each
    {-124, 156, 124, 200},
    {-124, 206, 124, 250},
    {-124, 254, -6, 274},      // "zurueck"
    {6, 254, 124, 274},        // and "weiter" below them
};

namespace {

constexpr int startFlaeche = 4;
constexpr int hilfeFlaeche = 5;
constexpr int keineFlaeche = -1;

// The lid's fields for the keyboard, in the order Tab visits them, with their neighbours
// left, right, above and below as the lid shows them: "Netzspiel" and the rules field in the
// upper corners, "Weiterspielen" below the title, the four colours in a row, Start below
// them on the right, the network panel's fields below Start, one view of them at a time.
// An arrow passes over a field that is not offered.
constexpr int kein = keinFokusFeld;
const FokusFeld deckelFokusFelder[] = {
    {weiterspielenFlaeche, {kein, hilfeFlaeche, hilfeFlaeche, logic::BLAU}},
    {logic::GRUEN, {kein, logic::BLAU, weiterspielenFlaeche, startFlaeche}},
    {logic::BLAU, {logic::GRUEN, logic::ORANGE, weiterspielenFlaeche, startFlaeche}},
    {logic::ORANGE, {logic::BLAU, logic::SCHWARZ, weiterspielenFlaeche, startFlaeche}},
    {logic::SCHWARZ, {logic::ORANGE, kein, weiterspielenFlaeche, startFlaeche}},
    {startFlaeche, {kein, kein, logic::SCHWARZ, eroeffnenFlaeche}},
    {eroeffnenFlaeche, {kein, beitretenFlaeche, startFlaeche, freierPortFlaeche}},
    {beitretenFlaeche, {eroeffnenFlaeche, kein, startFlaeche, freierPortFlaeche}},
    {freierPortFlaeche, {kein, kein, eroeffnenFlaeche, kein}},
    {adresseFlaeche, {kein, kein, eroeffnenFlaeche, codeFlaeche}},
    {codeFlaeche, {kein, kein, adresseFlaeche, verbindenFlaeche}},
    {verbindenFlaeche, {kein, kein, codeFlaeche, verlassenFlaeche}},
    {verlassenFlaeche, {kein, kein, verbindenFlaeche, kein}},
    {ersteZeileFlaeche, {kein, kein, startFlaeche, ersteZeileFlaeche + 1}},
    {ersteZeileFlaeche + 1, {kein, kein, ersteZeileFlaeche, ersteZeileFlaeche + 2}},
    {ersteZeileFlaeche + 2, {kein, kein, ersteZeileFlaeche + 1, partienWeiterFlaeche}},
    {partienZurueckFlaeche, {kein, partienWeiterFlaeche, ersteZeileFlaeche + 2, kein}},
    {partienWeiterFlaeche, {partienZurueckFlaeche, kein, ersteZeileFlaeche + 2, kein}},
    {netzspielFlaeche, {kein, partienFlaeche, kein, weiterspielenFlaeche}},
    {partienFlaeche, {netzspielFlaeche, hilfeFlaeche, kein, weiterspielenFlaeche}},
    {hilfeFlaeche, {partienFlaeche, kein, kein, weiterspielenFlaeche}},
};

// The lid field under the keyboard's focus frame; keineFlaeche until a focus key shows it.
int deckelFokus = keineFlaeche;
// The candidate under the focus ring, counted in the order kandidatenReihe() gives;
// every new choice starts at the first.
std::size_t kandidatFokus = 0;

// The computer's pace, in frames: it rolls about 0.6 s after the scene has come to rest,
// lets the candidates blink two 12-frame cycles before it picks, and, when it plays alone,
// goes back to the menu 6 s after the ranking list has appeared.
constexpr int computerWuerfeltNach = 15;
constexpr int computerWaehltNach = 24;
constexpr int computerRanglisteFrames = 150;
// Frames the computer has waited for its next step.
int computerWartet = 0;

// The candidate the hint rings in the open choice; null until ? asks for it.
logic::Figur* tippFigur = nullptr;
// The keyboard's frame stands on the ranking's "Nochmal ansehen".
bool nochmalFokus = false;

// A person's choice may be taken back until the next roll: the game as the roll's question
// found it, the roll, and the pieces the chosen move moved (none until it is chosen).
struct Ruecknahme {
    logic::SpielStand vorher;
    int augen = 0;
    std::vector<logic::Figur*> bewegt;
};
std::optional<Ruecknahme> ruecknahme;

// Tries a player whose pieces are all at home has for a six.
constexpr int wuerfelVersucheJeZug = 3;

// Start has been clicked once while a save exists: the next click on Start replaces it.
bool startZweiterKlick = false;

// A roll has been started and not yet resolved. The die is at rest for one frame
// before its resolution, so its throw state alone would let a second roll in.
bool wurfOffen = false;

struct Kamerataste {
    unsigned char taste;
    float* wert;
    float* zweiterWert;  // moved along with the first, or null
    float schritt;
};

const Kamerataste kameraTasten[] = {
    {'w', &xang, nullptr, 5.0f}, {'s', &xang, nullptr, -5.0f}, {'a', &yang, nullptr, -5.0f},
    {'d', &yang, nullptr, 5.0f}, {'g', &yview, &yat, 0.1f},    {'t', &yview, &yat, -0.1f},
    {'r', &xview, &xat, -0.1f},  {'z', &xview, &xat, 0.1f},
};

bool boardOffen() {
    return b.getAngleBoardState() == 2;
}
bool boardZu() {
    return b.getAngleBoardState() == 1;
}

bool istFrage(const logic::ZugErgebnis* e) {
    return e != nullptr &&
           (e->getErgebnis() == logic::ZUGFRAGE || e->getErgebnis() == logic::SCHMEISSFRAGE);
}

// The open question's candidates all leave the same board.
bool nichtsZuWaehlen() {
    return istFrage(ergebnis) && ergebnis->auswahlMoeglichkeiten != nullptr &&
           spiel->gleicherAusgang(letzteWuerfelAugen, *ergebnis->auswahlMoeglichkeiten);
}

void ersetzeErgebnis(logic::ZugErgebnis* neu) {
    delete ergebnis;
    ergebnis = neu;
    tippFigur = nullptr;
}

bool rangListeVoll() {
    return spiel->getSiegerCount() >= spiel->getPlayerCount();
}

// A replay plays every colour as the computer does, so no person's key or click moves there.
bool computerAmZug() {
    if (!spiel->istGestartet() || rangListeVoll()) return false;
    if (wiederholung::laeuft()) return true;
    const int farbe = spiel->getAktiveFarbe();
    return farbe >= 0 && farbe < 4 && computerFarben[farbe];
}

// A finished game joins the list of the last ones, once, with its players and its log.
void merkePartie() {
    static logic::Zugbuch gemerkt;
    if (spiel->getZugbuch() == gemerkt) return;
    gemerkt = spiel->getZugbuch();
    spielstand::Stand partie;
    partie.spiel = gemerkt.anfang;
    partie.computerFarben = computerFarben;
    partie.computerStufen = computerStufen;
    partie.tippFarben = tippFarben;
    partie.zugbuch = gemerkt;
    partien::merke(partie, std::time(nullptr));
}

// Written whenever the rules engine has changed the game: after a move, a further try or
// the turn passing. The engine makes a move at once when the piece is chosen, so the save
// holds the state after the last completed move even while its animation is still shown.
// A game whose ranking is complete leaves no save behind. Every machine of a network game
// keeps one, with what it needs to take the game up with the others again; the host's
// follows its game's events instead (netzspiel), before any machine has one.
void sichereSpiel() {
    if (wiederholung::laeuft()) return;
    if (rangListeVoll()) merkePartie();
    if (netzspiel::gastgeber()) return;
    if (spiel->getSiegerCount() >= spiel->getPlayerCount()) {
        spielstand::entferne();
        gespeicherterStand.reset();
        return;
    }
    spielstand::Stand stand;
    stand.spiel = spiel->getSpielStand();
    for (const logic::SpielerStand& s : stand.spiel.spieler) {
        stand.computerFarben[s.farbe] = computerFarben[s.farbe];
        stand.computerStufen[s.farbe] = computerStufen[s.farbe];
        stand.tippFarben[s.farbe] = tippFarben[s.farbe];
    }
    stand.netz = netzspiel::spielstandNetz();
    stand.zugbuch = spiel->getZugbuch();
    spielstand::speichere(stand);
    gespeicherterStand = stand;  // offered after m even where the disk refuses it
}

// Says in the corner what an answer of the engine did that the board does not show at
// once: a try used, a roll without a move, the turn passing or staying after a six.
void meldeErgebnis(logic::Farbe vorher) {
    if (ergebnis == nullptr || istFrage(ergebnis) || rangListeVoll()) return;
    if (ergebnis->getErgebnis() == logic::NEUERVERSUCH) {
        const int rest = wuerfelVersucheJeZug - spiel->getSpielStand().wuerfelVersuch;
        meldeInEcke(sprache::fuelle(
            sprache::uebersetzt("Noch %s Versuch", "Noch %s Versuche", static_cast<unsigned>(rest)),
            {std::to_string(rest)}),
            spiel->getAktiveFarbe());
        return;
    }
    const logic::Farbe jetzt = spiel->getAktiveFarbe();
    using sprache::uebersetzt;
    const std::string name = farbName(jetzt);
    if (ergebnis->getErgebnis() == logic::NICHTSMOEGLICH) {
        meldeInEcke(
            jetzt != vorher
                ? sprache::fuelle(uebersetzt("Keine Zugmoeglichkeit, weiter mit %s"), {name})
                : uebersetzt("Keine Zugmoeglichkeit"));
    } else if (jetzt != vorher) {
        meldeInEcke(sprache::fuelle(uebersetzt("Zug fertig, weiter mit %s"), {name}));
    } else {
        meldeInEcke(sprache::fuelle(uebersetzt("%s wuerfelt nochmal"), {name}));
    }
}

// A question changes nothing in the game; every other answer may have.
void zieheUndSichere(logic::Figur* figur) {
    const logic::Farbe vorher = spiel->getAktiveFarbe();
    ersetzeErgebnis(spiel->ziehe(letzteWuerfelAugen, figur));
    if (istFrage(ergebnis)) return;
    sichereSpiel();
    meldeErgebnis(vorher);
}

// Rolling needs a running game whose ranking is still open, no move being chosen
// or shown, and the previous roll resolved.
bool wurfMoeglich() {
    return spiel->istGestartet() && !rangListeVoll() && !Figuranimation::zeichnet &&
           b.getGameState() != figurChoice && !istFrage(ergebnis) && !diceObject.getThrowState() &&
           !wurfOffen;
}

// In a network game, also no request of this machine on its way.
bool wurfErlaubt() {
    return wurfMoeglich() && !netzspiel::wartet();
}

// The host rolls every roll of a network game, so none can be chosen; space still rolls.
const char* const keineFestenWuerfe =
    N_("Im Netzspiel gibt es keine festen Wuerfe: Leertaste wuerfelt");

// In a network game the host rolls; the roll comes back as its event.
void starteWurf(int augen) {
    if (!netzspiel::aktiv()) return spieleWurf(augen);
    if (augen != -1) return meldeInEcke(sprache::uebersetzt(keineFestenWuerfe));
    netzspiel::fordere({{"art", "wuerfeln"}, {"farbe", spiel->getAktiveFarbe()}});
}

// Drops what belonged to the game being replaced, so that the next one starts clean:
// its move result, a pending choice, a move being shown and the end countdown.
void vergissLaufendenZug() {
    ersetzeErgebnis(nullptr);
    ruecknahme.reset();
    Figuranimation::zeichnet = false;
    spielEnde = false;
    spielEndeDelay = 0;
    if (b.getGameState() == figurChoice) b.setGameState(none);
}

void neuesSpiel() {
    vergissLaufendenZug();
    startZweiterKlick = false;
    computerFarben.fill(false);  // a fresh game has no colours, so none of them is the computer's
    computerStufen.fill(computer::Stufe::stark);
    tippFarben.fill(false);
    nochmalFokus = false;
    delete spiel;
    spiel = new logic::Spiel();
    b.getNewBoxTexture();  // the lid shows that no colour plays any more
}

void zurueckZumMenue() {
    if (boardZu()) {
        Board::make = MENUE;
    } else {
        Figuranimation::shrink = true;  // the animator requests MENUE once the pieces are flat
    }
    neuesSpiel();
}

// With Caps Lock or Shift a letter means the same as without.
unsigned char kleinbuchstabe(unsigned char key) {
    return key >= 'A' && key <= 'Z' ? static_cast<unsigned char>(key - 'A' + 'a') : key;
}

void bewegeKamera(unsigned char key) {
    for (const Kamerataste& k : kameraTasten) {
        if (k.taste != key) continue;
        *k.wert += k.schritt;
        if (k.zweiterWert != nullptr) *k.zweiterWert += k.schritt;
        return;
    }
}

// The camera flies to the rules sheet; until the next key nothing acts behind it.
void zeigeHilfe() {
    Board::make = HELP;
    helpMenu = true;
}

// A key in the help view only leaves it, back to where it was opened: the board, the lid,
// or from the ranking list on to the menu, the one way on from there. After the intro it
// leads on to the lid.
void verlasseHilfe() {
    helpMenu = false;
    if (boardOffen()) {
        Board::make = BOARD;
    } else if (!spiel->istGestartet()) {
        Board::make = MENUE;
    } else {
        zurueckZumMenue();
    }
}

// The fields of the network panel lie over one another, one view at a time.
int trefferFlaeche(float realX, float realY) {
    for (int i = 0; i < menueFlaechenAnzahl; ++i) {
        const int* f = klickbareFlaechen[i];
        if (f[0] < realX && realX < f[2] && f[1] < realY && realY < f[3] && flaecheAngeboten(i))
            return i;
    }
    return keineFlaeche;
}

bool spieltFarbe(logic::Farbe farbe) {
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        if (spiel->getFigurFromPlayer(p, 0)->getFarbe() == farbe) return true;
    }
    return false;
}

// A left click adds a person's colour or removes the colour, a person's or the computer's.
// In a network game it takes a free colour for this machine or gives one back.
void toggleFarbe(logic::Farbe farbe) {
    if (netzspiel::aktiv()) return netzspiel::fordere({{"art", "nimm"}, {"farbe", farbe}});
    try {
        spiel->addSpieler(farbe);
        computerFarben[farbe] = false;
    } catch (const eInvalidParameter&) {
        spiel->removeSpieler(farbe);
        computerFarben[farbe] = false;
    } catch (const gameException& e) {
        std::cerr << std::endl;
        e.print();
        std::cerr << std::endl;
    }
}

// A right click hands the colour to the computer at its strongest, adding it if it does not
// play yet; on a computer's colour it steps down a level, and from the weakest it hands the
// colour back to a person, who stays in the game.
void toggleComputer(logic::Farbe farbe) {
    if (netzspiel::aktiv()) {
        if (!netzspiel::gastgeber()) return meldeInEcke(sprache::uebersetzt("Den Computer setzt der Gastgeber ein"));
        return netzspiel::fordere({{"art", "computer"}, {"farbe", farbe}});
    }
    if (!spieltFarbe(farbe)) {
        toggleFarbe(farbe);
        if (!spieltFarbe(farbe)) return;  // the game did not take it
    }
    using computer::Stufe;
    if (!computerFarben[farbe]) {
        computerFarben[farbe] = true;
        computerStufen[farbe] = Stufe::stark;
    } else if (computerStufen[farbe] == Stufe::leicht) {
        computerFarben[farbe] = false;
    } else {
        computerStufen[farbe] =
            computerStufen[farbe] == Stufe::stark ? Stufe::mittel : Stufe::leicht;
    }
}

void erzeugeFiguren() {
    for (int p = 0; p < spiel->getPlayerCount(); ++p) {
        for (int k = 0; k < 4; ++k) {
            try {
                auto figur =
                    std::make_unique<gamefigur::GameFigur>(spiel->getFigurFromPlayer(p, k));
                fA->setvectorGF(figur.release());
            } catch (const gameException& e) {
                std::cout << std::endl;
                e.print();
                std::cout << std::endl;
            }
        }
    }
}

// The pieces of spiel, flat on their fields, and the board coming out of the box; the
// pieces grow in once it has unfolded, and the camera then flies to the active player.
void holeBrettHeraus() {
    delete fA;  // with the piece views of the previous game
    fA = new Figuranimation();
    vergissLaufendenZug();
    Figuranimation::grow = false;
    Figuranimation::shrink = false;
    erzeugeFiguren();
    b.setGameState(none);
    Board::make = ROLLTOSIDE;
}

void starteSpiel() {
    holeBrettHeraus();
    spiel->start(spiel->getFigurFromPlayer(0, 0)->getFarbe());
    sichereSpiel();  // a new game replaces the save
}

// A network game's save opens the game to the others again, or joins it again.
void spieleWeiter() {
    if (gespeicherterStand->netz && !netzspiel::fahreFort(*gespeicherterStand)) return;
    auto fortgesetzt = std::make_unique<logic::Spiel>(spielstand::zugbuchVon(*gespeicherterStand));
    delete spiel;
    spiel = fortgesetzt.release();
    computerFarben = gespeicherterStand->computerFarben;
    computerStufen = gespeicherterStand->computerStufen;
    tippFarben = gespeicherterStand->tippFarben;
    holeBrettHeraus();
}

void starteWiederholung(const spielstand::Stand& partie, wiederholung::Herkunft woher);

// The menu field under window pixel (x, y), or keineFlaeche.
int menueFlaeche(int x, int y) {
    const QuadratPunkt p = imQuadrat(x, y);
    const int halbeSeite = zeichenflaeche().seite / 2;
    const int mittelPunktX = p.x - halbeSeite;
    const int mittelPunktY = p.y - halbeSeite;
    return trefferFlaeche(mittelPunktX / p.massstab, mittelPunktY / p.massstab);
}

bool istFarbFlaeche(int flaeche) {
    return flaeche >= 0 && flaeche < startFlaeche;
}

// A right click on the field, or c on the field in the focus frame.
void menueRechtsKlick(int flaeche) {
    if (istFarbFlaeche(flaeche)) {
        ton::spiele(klang::Art::klick);
        toggleComputer(static_cast<logic::Farbe>(flaeche));
    }
    b.getNewBoxTexture();
}

// Start needs two colours; over a save it asks once before it replaces it.
void klickeStart(bool zweiterKlick) {
    if (netzspiel::aktiv() && !netzspiel::gastgeber()) {
        meldeInEcke(sprache::uebersetzt("Im Netzspiel startet der Gastgeber"));
    } else if (spiel->getPlayerCount() < 2) {
        meldeInEcke(sprache::uebersetzt("Start: erst zwei Farben anklicken"));
    } else if (gespeicherterStand.has_value() && !zweiterKlick) {
        startZweiterKlick = true;
    } else if (netzspiel::aktiv()) {
        netzspiel::fordere({{"art", "start"}});
    } else {
        starteSpiel();
    }
}

// A network game begun or left on the lid leaves no colour of the lid before it behind.
void folgeDemNetzdeckel(const netzdeckel::Folge& folge) {
    if (folge.neuesSpiel) neuesSpiel();
    if (folge.fokus != keineFlaeche) deckelFokus = folge.fokus;
}

// A left click on the field (keineFlaeche: beside every field), or Enter on the field in
// the focus frame. Any click but a second one on Start takes back the question whether to
// replace the save.
void menueKlick(int flaeche) {
    if (flaeche != keineFlaeche) ton::spiele(klang::Art::klick);
    const bool zweiterKlick = startZweiterKlick;
    startZweiterKlick = false;
    if (istFarbFlaeche(flaeche)) {
        toggleFarbe(static_cast<logic::Farbe>(flaeche));
    } else if (flaeche == startFlaeche) {
        klickeStart(zweiterKlick);
    } else if (flaeche == hilfeFlaeche) {
        zeigeHilfe();
    } else if (flaeche == weiterspielenFlaeche && weiterspielenAngeboten()) {
        spieleWeiter();
    } else if (partiendeckel::istFeld(flaeche)) {
        if (const partien::Partie* p = partiendeckel::klicke(flaeche))
            starteWiederholung(p->stand, wiederholung::Herkunft::partien);
    } else if (netzdeckel::istFeld(flaeche)) {
        partiendeckel::schliesse();  // the two lie on the same plate
        folgeDemNetzdeckel(netzdeckel::klicke(flaeche));
    }
    b.getNewBoxTexture();
}

bool istKandidat(const logic::Figur* figur) {
    if (!istFrage(ergebnis) || ergebnis->auswahlMoeglichkeiten == nullptr) return false;
    const std::vector<logic::Figur*>& liste = *ergebnis->auswahlMoeglichkeiten;
    return std::find(liste.begin(), liste.end(), figur) != liste.end();
}

// The active player's index of a piece, or -1.
int figurIndex(const logic::Figur* figur) {
    for (int k = 0; k < 4; ++k) {
        if (spiel->getFigurFromPlayer(spiel->getAktiverSpieler(), k) == figur) return k;
    }
    return -1;
}

void zieheFigur(logic::Figur* figur) {
    const bool gemerkt = ruecknahme.has_value() && ruecknahme->bewegt.empty();
    zieheUndSichere(figur);
    if (gemerkt) {
        for (logic::Figur* f : {ergebnis->getFigurMove(), ergebnis->getFigurSchmiss()})
            if (f != nullptr) ruecknahme->bewegt.push_back(f);
    }
    fA->animateZugErgebnis(ergebnis);
    b.setGameState(none);
}

// The one way a choice is made, by a person's click and by the computer alike; in a network
// game the choice goes to the host and comes back as its event.
void waehleFigur(logic::Figur* figur) {
    if (figur == nullptr || !istKandidat(figur) || fA->gehtZurueck()) return;
    if (!netzspiel::aktiv()) return zieheFigur(figur);
    // Another machine's choice is its own: a key here must not send a request the host refuses.
    if (netzspiel::wartet() || (!netzspiel::spieltHier(spiel->getAktiveFarbe()) && !computerAmZug()))
        return;
    netzspiel::fordere(
        {{"art", "waehle"}, {"farbe", spiel->getAktiveFarbe()}, {"figur", figurIndex(figur)}});
}

// Why a clicked piece is not among the candidates.
std::string warumNicht(const logic::Figur* figur) {
    using sprache::uebersetzt;
    if (figur == nullptr) return uebersetzt("Dort steht keine Figur");
    if (figur->getFarbe() != spiel->getAktiveFarbe())
        return sprache::fuelle(uebersetzt("Diese Figur gehoert %s"), {farbName(figur->getFarbe())});
    return sprache::fuelle(uebersetzt("Diese Figur kann keine %s ziehen"),
                           {std::to_string(letzteWuerfelAugen)});
}

void klickeFigur(int x, int y) {
    logic::Figur* figur = gamefigur::GameFigur::getFigurByCoords(insetGridPunkt(x, y), 0);
    if (istKandidat(figur)) {
        waehleFigur(figur);
    } else {
        meldeInEcke(warumNicht(figur));
    }
}

// The candidates in the order the ring walks them: along the way, the one nearest home first.
std::vector<logic::Figur*> kandidatenReihe() {
    if (!istFrage(ergebnis) || ergebnis->auswahlMoeglichkeiten == nullptr) return {};
    std::vector<logic::Figur*> reihe = *ergebnis->auswahlMoeglichkeiten;
    std::stable_sort(reihe.begin(), reihe.end(), [](const logic::Figur* a, const logic::Figur* c) {
        return a->getRelativePosition() < c->getRelativePosition();
    });
    return reihe;
}

// The piece in the ring while a person chooses; the computer's choice is its own.
logic::Figur* figurImRing() {
    if (b.getGameState() != figurChoice || helpMenu || computerAmZug()) return nullptr;
    const std::vector<logic::Figur*> reihe = kandidatenReihe();
    return reihe.empty() ? nullptr : reihe[kandidatFokus % reihe.size()];
}

// The fields laid on the lid are fields only while they are offered.
FokusFelder deckelFokusTabelle() {
    return {deckelFokusFelder, sizeof deckelFokusFelder / sizeof deckelFokusFelder[0],
            flaecheAngeboten};
}

// The signs typed into the network panel's address and code, and Esc, which closes the
// panel: they are the panel's before they are keys of the game.
bool tippeAufDeckel(unsigned char key) {
    if (!deckelInRuhe()) return false;
    if (key == 27 && partiendeckel::offen() && partiendeckel::angeboten(partienFlaeche)) {
        partiendeckel::schliesse();
        return true;
    }
    netzdeckel::Folge folge;
    if (!netzdeckel::taste(deckelFokusFeld(), key, folge)) return false;
    folgeDemNetzdeckel(folge);
    b.getNewBoxTexture();
    return true;
}

// Tab, Shift+Tab and the arrows: the frame over the lid at rest, the ring over a choice.
void bewegeFokus(Richtung r) {
    if (deckelInRuhe()) {
        deckelFokus = naechstesFokusFeld(deckelFokusTabelle(), deckelFokusFeld(), r);
    } else if (nochmalAngeboten()) {
        nochmalFokus = true;  // the ranking's one field
    } else if (figurImRing() != nullptr) {
        kandidatFokus = naechsterKandidat(kandidatFokus, kandidatenReihe().size(), r);
    }
}

// Enter as the left click, c as the right one, on the field in the frame. Before any
// frame is seen the key only shows it, so that nothing is chosen unseen.
void klickeDeckelFokus(bool rechts) {
    const int feld = deckelFokusFeld();
    if (feld == keineFlaeche) {
        bewegeFokus(Richtung::vor);
    } else if (rechts) {
        menueRechtsKlick(feld);
    } else {
        menueKlick(feld);
    }
}

// Enter and space in a person's choice move the piece in the ring, as its click would.
bool ziehtFigurImRing() {
    logic::Figur* figur = figurImRing();
    if (figur == nullptr) return false;
    waehleFigur(figur);
    return true;
}

// Above the board the next key of the game, b among them, only sends the camera back to the
// player, so that no key acts unseen; not while the pieces shrink on the way to the menu.
bool kehreVomBrettZurueck() {
    if (!b.zeigtBrett() || Figuranimation::shrink) return false;
    Board::make = SWITCHPLAYER;
    return true;
}

// ? in a person's choice: the strongest level's candidate in a ring of its own, and why in
// the corner. The player is marked for the ranking, in the save too. In a network game the
// mark would be this machine's alone, so the hint is off there.
void zeigeTipp() {
    using sprache::uebersetzt;
    if (netzspiel::aktiv()) return meldeInEcke(uebersetzt("Im Netzspiel gibt es keine Tipps"));
    if (figurImRing() == nullptr)
        return meldeInEcke(uebersetzt("? gibt einen Tipp, wenn eine Figur zu waehlen ist"));
    const std::vector<logic::Figur*>& auswahl = *ergebnis->auswahlMoeglichkeiten;
    tippFigur = tipp::wahl(*spiel, letzteWuerfelAugen, auswahl);
    const logic::Farbe farbe = spiel->getAktiveFarbe();
    meldeInEcke(sprache::fuelle(uebersetzt("Tipp: %s"),
                                {tipp::grund(*spiel, letzteWuerfelAugen, tippFigur, auswahl)}),
                farbe);
    if (!tippFarben[farbe]) {
        tippFarben[farbe] = true;
        sichereSpiel();  // the choice is still open: the save holds the state before it
    }
}

// Backspace: a person's last choice back, until the next roll. The rules engine returns to
// the state the roll's question found, the pieces walk back, and the same roll asks the same
// question again. The save follows.
void nimmZurueck() {
    using sprache::uebersetzt;
    if (netzspiel::aktiv())
        return meldeInEcke(uebersetzt("Im Netzspiel kann kein Zug zurueckgenommen werden"));
    if (!ruecknahme.has_value() || ruecknahme->bewegt.empty() || rangListeVoll())
        return meldeInEcke(uebersetzt("Kein eigener Zug zum Zuruecknehmen"));
    spiel->stelleWiederHer(ruecknahme->vorher);
    letzteWuerfelAugen = ruecknahme->augen;
    ersetzeErgebnis(spiel->ziehe(letzteWuerfelAugen, nullptr));
    const std::vector<logic::Figur*> bewegt = ruecknahme->bewegt;
    ruecknahme->bewegt.clear();  // chosen anew, it may be taken back again
    sichereSpiel();
    fA->nimmZurueck(bewegt, istFrage(ergebnis) && ergebnis->auswahlMoeglichkeiten != nullptr
                                ? *ergebnis->auswahlMoeglichkeiten
                                : std::vector<logic::Figur*>{});
    b.setGameState(figurChoice);
    kandidatFokus = 0;
    computerWartet = 0;
    Board::make = SWITCHPLAYER;  // back to the player whose choice it is again
    meldeInEcke(uebersetzt("Zug zurueckgenommen"), spiel->getAktiveFarbe());
}

struct Pfeiltaste {
    int taste;
    Richtung richtung;
};
const Pfeiltaste pfeilTasten[] = {{GLUT_KEY_LEFT, Richtung::links},
                                  {GLUT_KEY_RIGHT, Richtung::rechts},
                                  {GLUT_KEY_UP, Richtung::hoch},
                                  {GLUT_KEY_DOWN, Richtung::runter}};

void starteWiederholungVomTisch();
void wiederholungsTaste(unsigned char key);
void starteWiederholung(const spielstand::Stand& partie, wiederholung::Herkunft woher);

// While the pieces shrink after m, the scene is on its way to the menu with a game
// that has not started: no key may start another scene action.
void bearbeiteTaste(unsigned char key, bool umschalt) {
    const bool szeneFrei = !Figuranimation::shrink;
    switch (key) {
        case 'm':
            if (!szeneFrei) return;
            // The others play on: the board stays until the ranking is complete, and
            // leaving it then leaves the network game.
            if (netzspiel::aktiv() && spiel->istGestartet()) {
                if (!rangListeVoll())
                    return meldeInEcke(sprache::uebersetzt("Im Netzspiel bleibt das Brett offen; Esc beendet"));
                netzspiel::beende();
            }
            zurueckZumMenue();
            return;
        case '#':
            if (!szeneFrei) return;
            // From the ranking list the tour ends in the menu: that needs a fresh game.
            if (boardZu() && spiel->istGestartet()) neuesSpiel();
            Board::make = ROUNDNROUND;
            return;
        case 'h':
            if (szeneFrei) zeigeHilfe();
            return;
        default:
            break;
    }
    if (kehreVomBrettZurueck()) return;
    if (key == '\t') {
        bewegeFokus(umschalt ? Richtung::zurueck : Richtung::vor);
        return;
    }
    if (deckelInRuhe() && (key == '\r' || key == 'c')) {
        klickeDeckelFokus(key == 'c');
        return;
    }
    // As on the lid, the first Enter only shows the frame.
    if (key == '\r' && nochmalAngeboten()) {
        if (nochmalFokus) return starteWiederholungVomTisch();
        nochmalFokus = true;
        return;
    }
    if (!boardOffen()) return;
    if (key == '?') return zeigeTipp();
    if (key == '\b' || key == 0x7f) return nimmZurueck();
    if ((key == '\r' || key == ' ') && ziehtFigurImRing()) return;
    if (key == ' ') {
        glutIgnoreKeyRepeat(1);
        if (leertasteWuerfelt()) starteWurf(-1);
    } else if (key >= '1' && key <= '6') {
        if (netzspiel::aktiv()) {
            meldeInEcke(sprache::uebersetzt(keineFestenWuerfe));
        } else if (leertasteWuerfelt()) {
            starteWurf(key - '0');
        }
    } else if (key == 'b') {
        if (szeneFrei) Board::make = BOARD;
    } else if (key == 'u') {
        if (netzspiel::aktiv()) netzspiel::uebergibGetrennte();
    } else {
        bewegeKamera(key);
    }
}

// Waits until the candidates have blinked in the open inset, then picks as a click does.
// The computer picks its own piece; a replay brings the log's choice (vorgabe).
void computerWaehlt(const logic::Zug* vorgabe = nullptr) {
    if (pipFrameCount != pipFrameCountMax || !istFrage(ergebnis) ||
        ergebnis->auswahlMoeglichkeiten == nullptr || ergebnis->auswahlMoeglichkeiten->empty()) {
        computerWartet = 0;
        return;
    }
    if (++computerWartet < computerWaehltNach) return;
    computerWartet = 0;
    const std::vector<logic::Figur*>& auswahl = *ergebnis->auswahlMoeglichkeiten;
    logic::Figur* wahl = vorgabe != nullptr && vorgabe->figur >= 0 && vorgabe->figur < 4
                             ? spiel->getFigurFromPlayer(spiel->getAktiverSpieler(), vorgabe->figur)
                             : computer::waehleZug(*spiel, letzteWuerfelAugen, auswahl,
                                                   computerStufen[spiel->getAktiveFarbe()]);
    // A choice that is no candidate would leave the game waiting for ever.
    if (!istKandidat(wahl)) wahl = auswahl.front();
    waehleFigur(wahl);
}

// Once the camera and the pieces are at rest, waits a moment and rolls as the space bar does;
// a replay rolls the log's value.
void computerWuerfelt(int augen = -1) {
    const bool inRuhe = Board::make == NONE && boardOffen() && !Figuranimation::grow &&
                        !Figuranimation::shrink && wurfErlaubt();
    if (!inRuhe) {
        computerWartet = 0;
        return;
    }
    if (++computerWartet < computerWuerfeltNach) return;
    computerWartet = 0;
    starteWurf(augen);
}

// Nobody may be at the keyboard to press m when the computer plays alone.
bool zeigtComputerRangliste() {
    return spiel->istGestartet() && rangListeVoll() && nurComputerSpielen(*spiel) && boardZu() &&
           Board::make == NONE && !Figuranimation::shrink;
}

// ---------------------------------------------------------------- watching a game again

// What a replay changes in the shell, given back at its end.
struct VorDerWiederholung {
    std::array<bool, 4> computer = {false, false, false, false};
    std::array<computer::Stufe, 4> stufen = {};
    std::array<bool, 4> tipps = {false, false, false, false};
    bool schnell = false;
};
VorDerWiederholung vorDerWiederholung;
// m or Esc has asked the replay to end; it ends once no roll or flight is under way.
bool wiederholungEndet = false;
bool szeneStill() {
    return Board::make == NONE && !wurfOffen && !diceObject.getThrowState() &&
           !Figuranimation::grow && !Figuranimation::shrink;
}

// The game of the ranking stays aside; the replay's own game starts from the log's start. On
// the table the folded board opens again; from the lid the board comes out of the box.
void starteWiederholung(const spielstand::Stand& partie, wiederholung::Herkunft woher) {
    const logic::Zugbuch buch = spielstand::zugbuchVon(partie);
    auto neu = std::make_unique<logic::Spiel>(buch.anfang);
    if (netzspiel::aktiv()) netzspiel::beende();
    vorDerWiederholung = {computerFarben, computerStufen, tippFarben, schnellSpiel};
    const bool vomTisch = woher == wiederholung::Herkunft::rangliste;
    wiederholung::beginne(buch, woher, std::unique_ptr<logic::Spiel>(vomTisch ? spiel : nullptr));
    if (!vomTisch) delete spiel;
    spiel = neu.release();
    computerFarben = partie.computerFarben;
    computerStufen = partie.computerStufen;
    tippFarben = partie.tippFarben;
    schnellSpiel = true;
    wiederholungEndet = false;
    nochmalFokus = false;
    if (!vomTisch) return holeBrettHeraus();
    delete fA;
    fA = new Figuranimation();
    vergissLaufendenZug();
    erzeugeFiguren();
    b.setGameState(none);
    Board::make = OPENBOARD;
}

void starteWiederholungVomTisch() {
    spielstand::Stand partie;
    partie.computerFarben = computerFarben;
    partie.computerStufen = computerStufen;
    partie.tippFarben = tippFarben;
    partie.zugbuch = spiel->getZugbuch();
    starteWiederholung(partie, wiederholung::Herkunft::rangliste);
}

// Back to where the replay came from: the ranking, folding the board again where it is open,
// or the lid.
void beendeWiederholung() {
    wiederholungEndet = false;
    const wiederholung::Herkunft woher = wiederholung::herkunft();
    std::unique_ptr<logic::Spiel> zurueck = wiederholung::beende();
    computerFarben = vorDerWiederholung.computer;
    computerStufen = vorDerWiederholung.stufen;
    tippFarben = vorDerWiederholung.tipps;
    schnellSpiel = vorDerWiederholung.schnell;
    if (woher != wiederholung::Herkunft::rangliste || zurueck == nullptr) return zurueckZumMenue();
    vergissLaufendenZug();
    delete spiel;
    spiel = zurueck.release();
    if (boardOffen()) {
        Figuranimation::shrink = true;
        Board::make = END;
    }
}

// The replay plays the log's next roll and choice at the computer's pace.
void wiederholungsSchritt() {
    if (wiederholungEndet) {
        if (szeneStill()) beendeWiederholung();
        return;
    }
    const std::optional<logic::Zug> zug =
        wiederholung::naechsterZug(spiel->getZugbuch().zuege.size());
    if (!zug) {
        computerWartet = 0;
    } else if (b.getGameState() == figurChoice) {
        computerWaehlt(&*zug);
    } else {
        computerWuerfelt(zug->augen);
    }
}

// One roll back, paused: the game as the log had it before that roll; the pieces it moved
// walk back, and the camera turns to the player on turn then.
void wiederholungZurueck() {
    if (!wiederholung::pausiert()) wiederholung::schaltePause();
    const std::size_t gespielt = spiel->getZugbuch().zuege.size();
    if (gespielt == 0 || !szeneRuht() || b.getGameState() == figurChoice || rangListeVoll() ||
        !boardOffen())
        return;
    std::vector<std::pair<logic::Figur*, int>> vorher;
    for (int p = 0; p < spiel->getPlayerCount(); ++p)
        for (int k = 0; k < 4; ++k) {
            logic::Figur* f = spiel->getFigurFromPlayer(p, k);
            vorher.emplace_back(f, f->getRelativePosition());
        }
    spiel->stelleWiederHer(wiederholung::standNach(gespielt - 1));
    std::vector<logic::Figur*> bewegt;
    for (const auto& [f, feld] : vorher)
        if (f->getRelativePosition() != feld) bewegt.push_back(f);
    ersetzeErgebnis(nullptr);
    if (bewegt.empty()) {
        Board::make = SWITCHPLAYER;
    } else {
        fA->nimmZurueck(bewegt, {});
    }
}

// In a replay space pauses and m ends it, also during a flight of the camera; the camera keys
// turn the view as in play, once it is at rest. Every other key does nothing there.
void wiederholungsTaste(unsigned char key) {
    if (key == ' ') return wiederholung::schaltePause();
    if (key == 'm') {
        wiederholungEndet = true;
        return;
    }
    if (Board::make == NONE) bewegeKamera(key);
}

bool trifftNochmal(int x, int y) {
    const QuadratPunkt p = imQuadrat(x, y);
    const int halbeSeite = zeichenflaeche().seite / 2;
    const float rx = static_cast<float>(p.x - halbeSeite) / p.massstab;
    const float ry = static_cast<float>(p.y - halbeSeite) / p.massstab;
    const int* f = nochmalFlaeche;
    return f[0] < rx && rx < f[2] && f[1] < ry && ry < f[3];
}

}  // namespace

bool nurComputerSpielen(const logic::Spiel& s) {
    for (int p = 0; p < s.getPlayerCount(); ++p) {
        if (!computerFarben[s.getFigurFromPlayer(p, 0)->getFarbe()]) return false;
    }
    return s.getPlayerCount() > 0;
}

bool leertasteWuerfelt() {
    return Board::make == NONE && !helpMenu && !b.zeigtBrett() && boardOffen() && wurfErlaubt() &&
           !computerAmZug() && netzspiel::spieltHier(spiel->getAktiveFarbe());
}

const char* const regelblattZeile = N_("Weiter mit einer beliebigen Taste");

bool regelblattOffen() {
    const bool nachIntro = Board::make == NONE && b.getGameState() == mainMenu &&
                           b.getAngleBoardState() == 1 && !spiel->istGestartet() && xat < 0.0f;
    return helpMenu || nachIntro;
}

bool startWartetAufZweitenKlick() {
    return startZweiterKlick && b.getGameState() == mainMenu && !spiel->istGestartet();
}

bool deckelInRuhe() {
    return Board::make == NONE && b.getGameState() == mainMenu && !helpMenu &&
           b.getAngleBoardState() == 1 && xview == 4.0f && xat == 4.0f;
}

int deckelFokusFeld() {
    if (deckelFokus == keineFlaeche || !deckelInRuhe()) return keineFlaeche;
    // A field no longer offered hands the frame on to the first one Tab reaches.
    const FokusFelder tabelle = deckelFokusTabelle();
    return tabelle.angeboten(deckelFokus) ? deckelFokus
                                          : naechstesFokusFeld(tabelle, keineFlaeche, Richtung::vor);
}

const logic::Figur* fokusKandidat() {
    return figurImRing();
}

const logic::Figur* tippKandidat() {
    return figurImRing() != nullptr ? tippFigur : nullptr;
}

bool weiterspielenAngeboten() {
    return gespeicherterStand.has_value() && !spiel->istGestartet() && !netzspiel::aktiv() &&
           !spielstand::anderesFenster();
}

bool flaecheAngeboten(int feld) {
    if (feld == weiterspielenFlaeche) return weiterspielenAngeboten();
    if (partiendeckel::istFeld(feld)) return partiendeckel::angeboten(feld);
    return !netzdeckel::istFeld(feld) || netzdeckel::angeboten(feld);
}

const int nochmalFlaeche[4] = {-120, 112, 40, 140};

bool nochmalAngeboten() {
    return ranglisteSichtbar() && rangListeVoll() && Board::make == NONE && !helpMenu &&
           !Figuranimation::shrink && !wiederholung::laeuft() && !spiel->getZugbuch().zuege.empty();
}

bool nochmalImFokus() {
    return nochmalFokus && nochmalAngeboten();
}

std::vector<std::string> wiederholungsZeilen() {
    if (!wiederholung::laeuft()) return {};
    using sprache::uebersetzt;
    const std::size_t gespielt = spiel->getZugbuch().zuege.size();
    std::vector<std::string> zeilen = {sprache::fuelle(
        uebersetzt("Wiederholung: Wurf %s von %s"),
        {std::to_string(gespielt), std::to_string(wiederholung::zugbuch().zuege.size())})};
    if (wiederholung::pausiert()) zeilen.push_back(uebersetzt("Pause"));
    zeilen.push_back(uebersetzt("Leertaste: Pause, Pfeile: zurueck / vor"));
    zeilen.push_back(uebersetzt("m oder Esc: Ende"));
    return zeilen;
}

namespace {

bool hatBedienung(unsigned char key) {
    for (int i = 0; i < bedienungenAnzahl; ++i) {
        if (key != '\0' && std::strchr(bedienungen[i].zeichen, key) != nullptr) return true;
    }
    return false;
}

// A key's work, caught as a click's is: reported, and the game goes on with the next event.
template <typename Arbeit>
void ohneAbbruch(Arbeit arbeit) {
    try {
        arbeit();
    } catch (const gameException& e) {
        std::cout << std::endl;
        e.print();
        std::cout << std::endl;
    } catch (const std::exception& e) {
        meldeFremdeAusnahme("KeyboardFunc", e);
    }
}

}  // namespace

// Only Tab asks for the modifiers: Shift+Tab goes back.
void keyboard(unsigned char key, int /*x*/, int /*y*/) {
    taste(key, key == '\t' && (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0);
}

void taste(unsigned char key, bool umschalt) {
    glutIgnoreKeyRepeat(0);
    bool getippt = false;
    ohneAbbruch([key, &getippt] { getippt = tippeAufDeckel(key); });
    if (getippt) {
        glutPostRedisplay();
        return;
    }
    if (!hatBedienung(key)) {
        // Not a key of the game; on the rules sheet any key leads on, as its line says.
        if (regelblattOffen() && Board::make == NONE) verlasseHilfe();
        return;
    }
    if (key == 27 && wiederholung::laeuft()) {
        wiederholungEndet = true;  // Esc ends the replay, not the program
        glutPostRedisplay();
        return;
    }
    if (wiederholung::laeuft() && !einstellungsTaste(kleinbuchstabe(key))) {
        ohneAbbruch([key] { wiederholungsTaste(kleinbuchstabe(key)); });
        glutPostRedisplay();
        return;
    }
    if (key == 27) {
        delete spiel;
        spiel = nullptr;
        std::exit(0);
    }
    // Like ESC at any time: it is meant for the flights and walks already under way.
    const unsigned char k = kleinbuchstabe(key);
    if (!einstellungsTaste(k) && Board::make == NONE) {
        ohneAbbruch([k, umschalt] {
            if (regelblattOffen()) {
                verlasseHilfe();
            } else {
                bearbeiteTaste(k, umschalt);
            }
        });
    }
    glutPostRedisplay();
}

// The arrows wait like the other keys of the game and, like them, leave the help view.
void special(int key, int /*x*/, int /*y*/) {
    if (key == GLUT_KEY_F11) glutFullScreenToggle();
    if (wiederholung::laeuft()) {
        if (key == GLUT_KEY_LEFT && Board::make == NONE) ohneAbbruch(wiederholungZurueck);
        if (key == GLUT_KEY_RIGHT) wiederholung::schrittVor(spiel->getZugbuch().zuege.size());
        glutPostRedisplay();
        return;
    }
    for (const Pfeiltaste& p : pfeilTasten) {
        if (p.taste != key || Board::make != NONE) continue;
        ohneAbbruch([&p] {
            if (regelblattOffen()) {
                verlasseHilfe();
            } else if (!kehreVomBrettZurueck()) {
                bewegeFokus(p.richtung);
            }
        });
    }
    glutPostRedisplay();
}

void mouse(int button, int state, int x, int y) {
    if (state != GLUT_DOWN) return;
    try {
        if (button == GLUT_RIGHT_BUTTON) {
            if (b.getGameState() == mainMenu && !helpMenu) menueRechtsKlick(menueFlaeche(x, y));
            return;
        }
        if (button != GLUT_LEFT_BUTTON) return;
        if (nochmalAngeboten()) {
            if (trifftNochmal(x, y)) starteWiederholungVomTisch();
            return;
        }
        // With the help view shown the inset is hidden: nothing there can be picked.
        // The computer's pieces are its own to pick.
        if (b.getGameState() == figurChoice && pipFrameCount == pipFrameCountMax && !helpMenu) {
            if (!computerAmZug() && netzspiel::spieltHier(spiel->getAktiveFarbe())) klickeFigur(x, y);
        } else if (b.getGameState() == mainMenu && !helpMenu) {
            menueKlick(menueFlaeche(x, y));
        }
    } catch (const gameException& e) {
        std::cout << std::endl;
        e.print();
        std::cout << std::endl;
    } catch (const std::exception& e) {
        meldeFremdeAusnahme("MouseFunc", e);
    }
}

void computerSchritt() {
    // While the help view is shown or the board studied from above (until the next key) the
    // computer waits for the reader. In a network game the host's computer plays; a joining
    // machine only watches it.
    if (helpMenu || b.zeigtBrett() || (netzspiel::aktiv() && !netzspiel::gastgeber())) return;
    if (wiederholung::laeuft()) return wiederholungsSchritt();
    if (zeigtComputerRangliste()) {
        // Counted in drawn frames: fast play shows the ranking as long as without it.
        const int frames = computerRanglisteFrames * (schnellSpiel ? schnellSpielFrames : 1);
        if (++computerWartet < frames) return;
        computerWartet = 0;
        zurueckZumMenue();
        return;
    }
    if (!computerAmZug()) {
        computerWartet = 0;
    } else if (b.getGameState() == figurChoice) {
        computerWaehlt();
    } else {
        computerWuerfelt();
    }
}

// A roll whose candidates all leave the same board asks nothing: the piece moves as a
// choice would move it, here at once, in a network game on the host's event. So the
// computer, a person and every machine of a network game go the same way.
void resolveRoll() {
    if (!wuerfelWuerfelt || diceObject.getThrowState()) return;
    wurfOffen = false;
    try {
        if (!spiel->istGestartet()) return;
        zieheUndSichere(nullptr);
        if (!istFrage(ergebnis)) return fA->animateZugErgebnis(ergebnis);
        Figuranimation::zeichnet = true;
        if (nichtsZuWaehlen()) {
            if (!netzspiel::aktiv()) zieheFigur(ergebnis->auswahlMoeglichkeiten->front());
            return;
        }
        fA->animateZugErgebnis(ergebnis);
    } catch (const gameException& e) {
        e.print();
        return;
    }
    b.setGameState(figurChoice);
    kandidatFokus = 0;
    if (!computerAmZug() && !netzspiel::aktiv())
        ruecknahme = Ruecknahme{spiel->getSpielStand(), letzteWuerfelAugen, {}};
}

bool wurfBereit() {
    return Board::make == NONE && !helpMenu && boardOffen() && !Figuranimation::grow &&
           !Figuranimation::shrink && wurfMoeglich();
}

void spieleWurf(int augen) {
    ruecknahme.reset();  // a roll is never taken back, nor anything before it
    letzteWuerfelAugen = diceObject.randomNumbers(augen);
    wurfOffen = true;
}

// The host's choice of a roll with nothing to choose comes without the inset opening.
bool wahlBereit() {
    const bool frageOffen = b.getGameState() == figurChoice && pipFrameCount == pipFrameCountMax;
    return !helpMenu && (frageOffen || (b.getGameState() != figurChoice && nichtsZuWaehlen()));
}

void spieleWahl(int figur) {
    if (figur < 0 || figur > 3) return;
    logic::Figur* f = spiel->getFigurFromPlayer(spiel->getAktiverSpieler(), figur);
    if (istKandidat(f)) zieheFigur(f);
}

bool startBereit() {
    return Board::make == NONE && !Figuranimation::shrink && !helpMenu &&
           b.getGameState() == mainMenu && !spiel->istGestartet();
}

void spieleStart() {
    if (spiel->getPlayerCount() >= 2) starteSpiel();
}

void spieleSitze(const net::Sitze& sitze) {
    for (int f = 0; f < 4; ++f) {
        const auto farbe = static_cast<logic::Farbe>(f);
        const bool besetzt = sitze.maschine[f] != net::keineMaschine || sitze.computer[f];
        if (!spiel->istGestartet() && besetzt != spieltFarbe(farbe)) {
            if (besetzt) {
                spiel->addSpieler(farbe);
            } else {
                spiel->removeSpieler(farbe);
            }
        }
        computerFarben[f] = sitze.computer[f];
        computerStufen[f] = sitze.stufe[f];
    }
    b.getNewBoxTexture();
}

bool szeneRuht() {
    return Board::make == NONE && !wurfOffen && !diceObject.getThrowState() &&
           !Figuranimation::zeichnet && !Figuranimation::grow && !Figuranimation::shrink;
}

int offeneAugen() {
    return istFrage(ergebnis) ? letzteWuerfelAugen : 0;
}

// A board that is out stays out: only the pieces are made anew and grow in on their fields.
void uebernimmPartie(const net::Partie& partie) {
    if (!partie.gestartet()) {
        if (spiel->istGestartet()) zurueckZumMenue();
        spieleSitze(partie.sitze());
        return;
    }
    auto neu = std::make_unique<logic::Spiel>(partie.spiel().getZugbuch());
    const bool brettDraussen = spiel->istGestartet() && boardOffen();
    delete spiel;
    spiel = neu.release();
    spieleSitze(partie.sitze());
    sichereSpiel();
    if (!brettDraussen) return holeBrettHeraus();
    delete fA;
    fA = new Figuranimation();
    vergissLaufendenZug();
    erzeugeFiguren();
    Figuranimation::grow = true;
}
