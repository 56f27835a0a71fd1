/*
 * Holds the rules of the board game: a Spiel gets its players, is started and is then fed rolls.
 * sammleKandidaten works out which pieces may move, entscheide returns a question or carries out
 * the move, and ziehe writes each completed roll into the log. That log, a start state plus rolls,
 * is replayed on a second Spiel to fold old entries and to return to an earlier state. A piece's
 * position and the pool that lists it have to agree, so they are changed together. Moves also
 * write the globals Board::make and spielEnde, which replays put back through SzeneBleibt.
 */
#include "logic/logic.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "app/shell.h"
#include "logic/exceptions.h"
#include "scene/board.h"
#include "sprache/sprache.h"

namespace logic {

namespace {

const int figurenProSpieler = 4;
const int sechs = 6;

// Every piece ever made lives here until the process ends: piece views may
// outlive the game that made their pieces, and a deque never moves its elements.
std::deque<Figur>& figurLager() {
    static std::deque<Figur> lager;
    return lager;
}

// The first test has no lower bound, so -1, which setFigur takes to mean "any free home field",
// also falls into HOME.
FigurPool poolFuerPosition(int position) {
    if (position <= letztesHausFeld) return HOME;
    if (position <= letztesBahnFeld) return AKTIV;
    return ZIEL;
}

// Where a piece goes with this roll: out onto the start field, or ahead.
int zielFeld(const Figur* figur, int wuerfel) {
    const int position = figur->getRelativePosition();
    return position <= letztesHausFeld ? startFeld : position + wuerfel;
}

// The lowest home field that none of the given home pieces holds.
int freiesHausfeld(const std::vector<Figur*>& haus) {
    // With home pieces on fields 0 and 2 this returns 1. setFigur calls it after taking the piece
    // out of its old pool, so the moving piece is not counted among the holders.
    for (int feld = 0; feld <= letztesHausFeld; ++feld) {
        const auto aufFeld = [feld](const Figur* f) { return f->getRelativePosition() == feld; };
        if (std::none_of(haus.begin(), haus.end(), aufFeld)) return feld;
    }
    throw gameException(N_("keine freie Position im HAUS gefunden!"));
}

// A player has finished when its goal list holds all its pieces.
bool istFertig(const std::vector<Figur*>& zielPool) {
    return zielPool.size() == figurenProSpieler;
}

}  // namespace

// ---------------------------------------------------------------- Figur

Figur::Figur(Farbe farbe) : farbe(farbe) {}

int Figur::getRelativePosition() const {
    return position;
}

int Figur::getAbsolutePosition() const {
    return Spiel::getAbsolutePositionFromField(farbe, position);
}

Farbe Figur::getFarbe() const {
    return farbe;
}

// ---------------------------------------------------------------- Spieler

Spieler::Spieler(Farbe farbe) : farbe(farbe) {
    // A new player's pieces stand on fields 0 to 3, all in the HOME pool. The index in figur is
    // the piece's lasting number, by which saved states and the log name it, while the order in
    // the pools changes with the moves.
    for (int i = 0; i < figurenProSpieler; ++i) {
        figurLager().push_back(Figur(farbe));
        Figur* neu = &figurLager().back();
        neu->position = i;
        figur[i] = neu;
        figurPool[HOME].push_back(neu);
    }
}

Figur* Spieler::getFigur(int index) const {
    return figur[index];
}

// ---------------------------------------------------------------- ZugErgebnis

ZugErgebnis::ZugErgebnis(ZugErgebnisFall ergebnis, const std::vector<Figur*>* auswahl)
    : ergebnis(ergebnis), auswahlMoeglichkeiten(auswahl) {}

ZugErgebnis::ZugErgebnis(ZugErgebnisFall ergebnis, Figur* figur, Figur* figurSchmiss)
    : ergebnis(ergebnis), figur(figur), figurSchmiss(figurSchmiss) {}

// The list given to the first constructor belongs to the result and dies with it, so a caller that
// needs the choices for longer has to copy them first.
ZugErgebnis::~ZugErgebnis() {
    delete auswahlMoeglichkeiten;
}

ZugErgebnisFall ZugErgebnis::getErgebnis() const {
    return ergebnis;
}

Figur* ZugErgebnis::getFigurMove() const {
    return figur;
}

Figur* ZugErgebnis::getFigurSchmiss() const {
    return figurSchmiss;
}

// ---------------------------------------------------------------- Spiel: set-up

Spiel::Spiel() = default;

Spiel::~Spiel() = default;

void Spiel::addSpieler(Farbe farbe) {
    if (gestartet) throw gameException(N_("Das Spiel ist bereits gestartet worden."));
    const auto gleich = [farbe](const Spieler& s) { return s.farbe == farbe; };
    if (std::any_of(spieler.begin(), spieler.end(), gleich))
        throw eInvalidParameter(N_("Es gibt bereits einen Spieler mit der Farbe."));
    // Players are kept in ascending colour, which is the turn order and also what
    // pruefeSpielerFolge demands of a saved state. With colours of value 0 and 3 present, 1 goes
    // in before 3; the highest colour finds no successor and goes to the end.
    const auto danach = std::find_if(spieler.begin(), spieler.end(),
                                     [farbe](const Spieler& s) { return s.farbe > farbe; });
    spieler.insert(danach, Spieler(farbe));
}

void Spiel::removeSpieler(Farbe farbe) {
    if (gestartet) throw gameException(N_("Das Spiel ist bereits gestartet worden."));
    const auto gefunden = std::find_if(spieler.begin(), spieler.end(),
                                       [farbe](const Spieler& s) { return s.farbe == farbe; });
    if (gefunden == spieler.end())
        throw eInvalidParameter(
            N_("Dieser Spieler kann nicht entfernt werden, da er nicht existiert."));
    spieler.erase(gefunden);
}

void Spiel::checkRunning() const {
    if (gestartet)
        throw gameException(N_("Ein bereits gestartetes Spiel, kann nicht gestartet werden."));
    if (beendet)
        throw gameException(N_("Ein bereits beendetes Spiel, kann nicht gestartet werden."));
}

void Spiel::start(Farbe farbe) {
    checkRunning();
    const auto gefunden = std::find_if(spieler.begin(), spieler.end(),
                                       [farbe](const Spieler& s) { return s.farbe == farbe; });
    if (gefunden == spieler.end())
        throw eInvalidParameter(N_("Einen Spieler mit dieser Farbe gibt es nicht."));
    aktiverSpieler = static_cast<int>(gefunden - spieler.begin());
    gestartet = true;
    // The log begins with the state as it is now, so aktiverSpieler has to be set before this
    // line; otherwise a replay would start with the wrong player.
    zugbuch = Zugbuch{getSpielStand(), {}};
}

// ---------------------------------------------------------------- Spiel: saved state

namespace {

// Only the order within each pool counts: the indices grouped home, track, goal.
std::array<int, 4> nachPools(const SpielerStand& s) {
    std::array<int, 4> geordnet{};
    std::size_t naechster = 0;
    // For example, with the order 2, 0, 3, 1, piece 0 on the track and the others at home, the
    // result is 2, 3, 1, 0. An order of 0, 2, 3, 1 gives the same, so the two states compare
    // equal.
    for (FigurPool pool : {HOME, AKTIV, ZIEL})
        for (int index : s.reihenfolge) {
            // The index is tested before it is used on positionen, and the count before the write,
            // so a state that has not been through pruefeStand can be compared without leaving the
            // arrays. Places that get no index stay 0.
            const bool bekannt = index >= 0 && index < 4;
            if (bekannt && poolFuerPosition(s.positionen[index]) == pool && naechster < 4)
                geordnet[naechster++] = index;
        }
    return geordnet;
}

}  // namespace

bool operator==(const SpielerStand& a, const SpielerStand& b) {
    return a.farbe == b.farbe && a.positionen == b.positionen && nachPools(a) == nachPools(b);
}

bool operator==(const SpielStand& a, const SpielStand& b) {
    return a.spieler == b.spieler && a.aktiverSpieler == b.aktiverSpieler &&
           a.wuerfelVersuch == b.wuerfelVersuch && a.sieger == b.sieger;
}

bool operator==(const Zug& a, const Zug& b) {
    return a.augen == b.augen && a.figur == b.figur;
}

bool operator==(const Zugbuch& a, const Zugbuch& b) {
    return a.anfang == b.anfang && a.zuege == b.zuege;
}

namespace {

const int hoechsterWuerfelVersuch = 2;  // two extra rolls at most, then the turn passes

bool istFertig(const SpielerStand& s) {
    return std::all_of(s.positionen.begin(), s.positionen.end(),
                       [](int p) { return p >= erstesZielFeld; });
}

void pruefeSpielerFolge(const std::vector<SpielerStand>& spieler) {
    if (spieler.size() < 2 || spieler.size() > 4)
        throw gameException(N_("Ein Spielstand braucht zwei bis vier Spieler."));
    // Strictly rising colours cannot repeat, so comparing neighbours with >= rejects a duplicate
    // colour as well as a wrong order.
    for (std::size_t i = 1; i < spieler.size(); ++i)
        if (spieler[i - 1].farbe >= spieler[i].farbe)
            throw gameException(N_(
                "Die Spieler eines Spielstands brauchen verschiedene Farben in Zugreihenfolge."));
}

void pruefeFiguren(const SpielerStand& s) {
    std::array<bool, 4> genannt = {false, false, false, false};
    for (int index : s.reihenfolge) {
        // The range is tested first because genannt is read with the index. Four entries in range
        // without a repeat name all four pieces, so a missing piece needs no test of its own.
        if (index < 0 || index >= figurenProSpieler || genannt[index])
            throw gameException(
                N_("Die Reihenfolge der Figuren nennt nicht jede Figur genau einmal."));
        genannt[index] = true;
    }
    for (int i = 0; i < figurenProSpieler; ++i) {
        const int p = s.positionen[i];
        if (p < 0 || p > letztesZielFeld)
            throw gameException(N_("Eine Figur des Spielstands steht auf keinem Feld."));
        for (int j = 0; j < i; ++j)
            if (s.positionen[j] == p)
                throw gameException(N_("Zwei Figuren eines Spielers stehen auf demselben Feld."));
    }
}

void pruefeBahn(const std::vector<SpielerStand>& spieler) {
    std::array<bool, bahnLaenge> besetzt{};
    for (const SpielerStand& s : spieler)
        for (int p : s.positionen) {
            if (poolFuerPosition(p) != AKTIV) continue;
            // Relative positions of different colours say nothing about each other until they are
            // mapped onto the common ring. Home and goal fields are skipped above, as they belong
            // to one colour and the mapping throws for them.
            const int feld = Spiel::getAbsolutePositionFromField(s.farbe, p);
            if (besetzt[feld])
                throw gameException(N_("Zwei Figuren stehen auf demselben Feld der Bahn."));
            besetzt[feld] = true;
        }
}

// Every finished player is ranked in the move that finishes it, and a game with one player
// left unfinished is over: a running game ranks exactly its finished players, at most all
// but two.
void pruefeRangliste(const SpielStand& stand) {
    const auto& spieler = stand.spieler;
    const std::size_t fertige = std::count_if(spieler.begin(), spieler.end(),
                                              [](const SpielerStand& s) { return istFertig(s); });
    // With four players, two finished ones pass (2 + 2 <= 4), while three are refused (3 + 2 > 4),
    // because the third finisher would have ended the game. The loop below then needs only to show
    // that each ranked colour is a finished player named once.
    bool gueltig = stand.sieger.size() == fertige && fertige + 2 <= spieler.size();
    for (std::size_t i = 0; gueltig && i < stand.sieger.size(); ++i) {
        const Farbe farbe = stand.sieger[i];
        const auto gleich = [farbe](const SpielerStand& s) { return s.farbe == farbe; };
        const auto s = std::find_if(spieler.begin(), spieler.end(), gleich);
        const bool doppelt = std::find(stand.sieger.begin(), stand.sieger.begin() + i, farbe) !=
                             stand.sieger.begin() + i;
        gueltig = s != spieler.end() && istFertig(*s) && !doppelt;
    }
    if (!gueltig) throw gameException(N_("Die Rangliste des Spielstands ist nicht moeglich."));
}

// Throws at the first broken rule and changes nothing, so the constructor and stelleWiederHer call
// it before they build or alter any player.
void pruefeStand(const SpielStand& stand) {
    pruefeSpielerFolge(stand.spieler);
    for (const SpielerStand& s : stand.spieler) pruefeFiguren(s);
    pruefeBahn(stand.spieler);
    pruefeRangliste(stand);
    if (stand.aktiverSpieler < 0 || stand.aktiverSpieler >= static_cast<int>(stand.spieler.size()))
        throw gameException(N_("Den aktiven Spieler des Spielstands gibt es nicht."));
    // A finished player may still be active: one who finishes with a six rolls once more.
    if (stand.wuerfelVersuch < 0 || stand.wuerfelVersuch > hoechsterWuerfelVersuch)
        throw gameException(N_("Der Wuerfelversuch des Spielstands ist nicht moeglich."));
}

}  // namespace

void Spiel::pruefe(const SpielStand& stand) {
    pruefeStand(stand);
}

namespace {

const char* const unpassenderZug = N_("Ein Zug des Zugbuchs passt nicht zum Spiel.");

}  // namespace

// Remembers the two globals that a move can write, Board::make in nichtsMoeglich and spielEnde in
// rangiereFertigenSpieler. The destructor sets them back even when a replayed roll throws. Without
// it, replaying an old passed turn would leave SWITCHPLAYER behind for the game in progress.
SzeneBleibt::SzeneBleibt() : make(Board::make), ende(spielEnde) {}

SzeneBleibt::~SzeneBleibt() {
    Board::make = static_cast<boardaction>(make);
    spielEnde = ende;
}

Spiel::Spiel(const Zugbuch& buch) : Spiel(buch.anfang) {
    // The length is tested before any roll is played, so the log of the replaying game never grows
    // past the limit and schreibeAuf does not fold inside a replay. This keeps one fold from
    // starting another.
    if (buch.zuege.size() > zugbuchGrenze)
        throw gameException(N_("Das Zugbuch ist laenger als erlaubt."));
    const SzeneBleibt szene;
    // Each call logs its roll again by way of ziehe, so the new game ends with the same rolls in
    // its own log without copying them.
    for (const Zug& zug : buch.zuege) spiele(zug);
}

// Past the limit the oldest rolls are played into the log's start, a block at a time, so
// that a long game costs one replay per block and not one per roll.
void Spiel::schreibeAuf(const Zug& zug) {
    zugbuch.zuege.push_back(zug);
    if (zugbuch.zuege.size() <= zugbuchGrenze) return;
    // The log holds zugbuchGrenze + 1 rolls here, so zugbuchFaltung must not be larger than that.
    // If the limit were 10 and the block 4, the eleventh roll would move four rolls into anfang
    // and leave seven. States from before the new anfang can then no longer be restored.
    const auto bis = zugbuch.zuege.begin() + zugbuchFaltung;
    // The move that is being logged may just have set Board::make or spielEnde, and the replay
    // below must not overwrite them.
    const SzeneBleibt szene;
    Spiel frueher(Zugbuch{zugbuch.anfang, std::vector<Zug>(zugbuch.zuege.begin(), bis)});
    zugbuch.anfang = frueher.getSpielStand();
    zugbuch.zuege.erase(zugbuch.zuege.begin(), bis);
}

Spiel::Spiel(const SpielStand& stand) {
    pruefeStand(stand);
    for (const SpielerStand& s : stand.spieler) {
        Spieler neu(s.farbe);
        // The Spieler constructor has already put all four pieces into HOME, so without clearing
        // the pools each piece would be listed twice. Filling them in the saved order also
        // restores the order in which candidates are later offered.
        for (auto& pool : neu.figurPool) pool.clear();
        for (int index : s.reihenfolge) {
            Figur* f = neu.figur[index];
            f->position = s.positionen[index];
            neu.figurPool[poolFuerPosition(f->position)].push_back(f);
        }
        spieler.push_back(neu);
    }
    sieger = stand.sieger;
    aktiverSpieler = stand.aktiverSpieler;
    wuerfelVersuch = stand.wuerfelVersuch;
    gestartet = true;
    // The log starts afresh from the given state with no rolls, so stelleWiederHer cannot go back
    // beyond it.
    zugbuch.anfang = stand;
}

namespace {

// How many of the log's rolls lead to the state, the last such point; -1 for none.
long zuegeBis(const Zugbuch& buch, const SpielStand& stand) {
    const SzeneBleibt szene;
    Spiel nochmal(buch.anfang);
    long gefunden = nochmal.getSpielStand() == stand ? 0 : -1;
    for (std::size_t i = 0; i < buch.zuege.size(); ++i) {
        nochmal.spiele(buch.zuege[i]);
        // A state can occur more than once: a six with no possible move is logged but changes
        // nothing. If that is the first roll, the start state matches after 0 and after 1 rolls,
        // and 1 is returned, so the roll stays in the log.
        if (nochmal.getSpielStand() == stand) gefunden = static_cast<long>(i) + 1;
    }
    return gefunden;
}

}  // namespace

void Spiel::stelleWiederHer(const SpielStand& stand) {
    pruefeStand(stand);
    if (stand.spieler.size() != spieler.size())
        throw eInvalidParameter(N_("Der Spielstand hat andere Spieler."));
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        if (stand.spieler[i].farbe != spieler[i].farbe)
            throw eInvalidParameter(N_("Der Spielstand hat andere Spieler."));
    }
    const long behalten = zuegeBis(zugbuch, stand);
    if (behalten < 0)
        throw eInvalidParameter(N_("Diesen Spielstand hat das Spiel nicht durchlaufen."));
    // The game is changed only from here on. The state has passed its checks, has the same colours
    // in the same order and was found in the log, so a refused state leaves the game as it was.
    zugbuch.zuege.resize(static_cast<std::size_t>(behalten));
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        Spieler& sp = spieler[i];
        for (auto& pool : sp.figurPool) pool.clear();
        for (int index : stand.spieler[i].reihenfolge) {
            // The existing pieces are moved and no new ones are made, so pointers to them held
            // elsewhere stay valid.
            Figur* f = sp.figur[index];
            f->position = stand.spieler[i].positionen[index];
            sp.figurPool[poolFuerPosition(f->position)].push_back(f);
        }
    }
    sieger = stand.sieger;
    aktiverSpieler = stand.aktiverSpieler;
    wuerfelVersuch = stand.wuerfelVersuch;
    gestartet = true;
    // This also reopens a game that had ended: pruefeRangliste accepts only states in which at
    // least two players are unfinished.
    beendet = false;
}

SpielStand Spiel::getSpielStand() const {
    SpielStand stand;
    for (const Spieler& s : spieler) {
        SpielerStand st;
        st.farbe = s.farbe;
        int naechster = 0;
        for (const auto& pool : s.figurPool)
            for (const Figur* f : pool) {
                // The pools hold pointers, so the piece's number is recovered from its place in
                // figur. Walking pool by pool makes reihenfolge record the order inside each pool,
                // which positions alone would lose.
                const int index = static_cast<int>(std::find(s.figur, s.figur + 4, f) - s.figur);
                st.positionen[index] = f->position;
                st.reihenfolge[naechster++] = index;
            }
        stand.spieler.push_back(st);
    }
    stand.aktiverSpieler = aktiverSpieler;
    stand.wuerfelVersuch = wuerfelVersuch;
    stand.sieger = sieger;
    return stand;
}

// ---------------------------------------------------------------- Spiel: turn and ranking

void Spiel::wechselZumNaechstenSpieler() {
    const int anzahl = static_cast<int>(spieler.size());
    // The count runs up to anzahl, so the active player is tried last and keeps the turn when all
    // others are finished. With three players and index 2 active, the order is 0, 1, 2. The tries
    // are counted from 0 again in either case.
    for (int schritt = 1; schritt <= anzahl; ++schritt) {
        const int index = (aktiverSpieler + schritt) % anzahl;
        if (istFertig(spieler[index].figurPool[ZIEL])) continue;
        aktiverSpieler = index;
        wuerfelVersuch = 0;
        return;
    }
    throw gameException(N_("Es gibt keinen aktiven Spieler mehr"));
}

int Spiel::getAktiverSpieler() const {
    // Checked against the most players a game can have, not the current count.
    if (aktiverSpieler < 0 || aktiverSpieler > 3)
        throw gameException(
            N_("Schwerer Ausnahmefehler: Dieser aktive Spieler ist nicht moeglich!!!"));
    return aktiverSpieler;
}

Farbe Spiel::getAktiveFarbe() const {
    // A game without that many players (one not yet set up) has no active colour.
    const int index = getAktiverSpieler();
    if (index >= getPlayerCount())
        throw gameException(
            N_("Schwerer Ausnahmefehler: Dieser aktive Spieler ist nicht moeglich!!!"));
    return spieler[index].farbe;
}

int Spiel::getPlayerCount() const {
    return static_cast<int>(spieler.size());
}

bool Spiel::istGestartet() const {
    return gestartet;
}

int Spiel::getSiegerCount() const {
    return static_cast<int>(sieger.size());
}

Farbe Spiel::getSiegerByID(int platz) const {
    if (sieger.empty()) throw gameException(N_("Es gibt noch keinen Sieger"));
    if (platz < 0 || platz >= static_cast<int>(sieger.size()))
        throw gameException(N_("Es gibt keine Sieger mit diesem Platz"));
    // Places count from 0, so place 0 is the player who finished first.
    return sieger[platz];
}

// ---------------------------------------------------------------- Spiel: positions and lookups

int Spiel::getAbsolutePositionFromField(Farbe farbe, int relativePosition) {
    if (relativePosition <= letztesHausFeld)
        throw gameException(
            N_("Es gibt keine absolute Position an dieser Stelle, da sie im Home liegt."));
    if (relativePosition > letztesBahnFeld)
        throw gameException(
            N_("Es gibt keine absolute Position an dieser Stelle, da sie im Ziel liegt."));
    // Maps a colour's own count onto the common ring. A piece two fields past its start with
    // colour value 1 stands on 2 + felderAbstandNextSpieler, and the remainder wraps colours whose
    // way crosses the ring's end. Because of the two tests above, the difference is never
    // negative.
    return (relativePosition - startFeld + farbe * Figur::felderAbstandNextSpieler) % bahnLaenge;
}

Figur* Spiel::getFigurFromPlayer(int spielerIndex, int figurIndex) const {
    // The cast turns a negative index into a very large number, so one comparison refuses both
    // ends of the range.
    if (static_cast<unsigned>(spielerIndex) >= spieler.size())
        throw eInvalidParameter(N_("Spieler existiert nicht!"));
    if (figurIndex < 0 || figurIndex >= figurenProSpieler)
        throw eInvalidParameter(N_("Figur existiert nicht!"));
    return spieler[spielerIndex].getFigur(figurIndex);
}

Figur* Spiel::getFigurByAbsolutePostion(int absolutePosition) const {
    // Only the AKTIV pools are searched, since getAbsolutePosition throws for a piece at home or
    // in the goal. No two pieces share a track field, so the first match is the only one.
    for (const Spieler& s : spieler)
        for (Figur* f : s.figurPool[AKTIV])
            if (f->getAbsolutePosition() == absolutePosition) return f;
    return nullptr;
}

Figur* Spiel::getFigurByColorAndRelativePosition(Farbe farbe, int relativePosition) const {
    for (const Spieler& s : spieler) {
        if (s.farbe != farbe) continue;
        for (Figur* f : s.figur)
            if (f->position == relativePosition) return f;
        return nullptr;
    }
    return nullptr;
}

Figur* Spiel::getAnyFigurByColorAndRelativePosition(Farbe farbe, int relativePosition) const {
    const bool imZiel = relativePosition >= erstesZielFeld && relativePosition <= letztesZielFeld;
    if (relativePosition <= letztesHausFeld || imZiel)
        return getFigurByColorAndRelativePosition(farbe, relativePosition);
    // On the track the field may be held by any colour, so the piece returned need not be of the
    // given one. A position beyond the goal also arrives here and makes the conversion throw.
    return getFigurByAbsolutePostion(getAbsolutePositionFromField(farbe, relativePosition));
}

// ---------------------------------------------------------------- Spiel: collisions

bool Spiel::checkHomieCollision(int absolutePosition) const {
    for (const Figur* f : aktiver().figurPool[AKTIV])
        if (f->getAbsolutePosition() == absolutePosition) return true;
    return false;
}

bool Spiel::checkEnemyCollision(int absolutePosition) const {
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        if (static_cast<int>(i) == aktiverSpieler) continue;
        for (const Figur* f : spieler[i].figurPool[AKTIV])
            if (f->getAbsolutePosition() == absolutePosition) return true;
    }
    return false;
}

bool Spiel::checkHomieZielCollision(int from, int to) const {
    // A piece already in the goal looks from the next field on, so that it does not collide with
    // itself; one coming from the track looks from the first goal field. All fields up to the
    // target count, so own goal pieces cannot be jumped over: a goal piece moving two fields is
    // stopped by one directly ahead.
    const int erstes = from > letztesBahnFeld ? from + 1 : erstesZielFeld;
    for (const Figur* f : aktiver().figurPool[ZIEL])
        if (f->position >= erstes && f->position <= to) return true;
    return false;
}

// ---------------------------------------------------------------- Spiel: candidates

struct Spiel::Kandidaten {
    // Moves that throw an enemy piece are kept apart from plain ones because they are compulsory:
    // if this list has entries, entscheide and spiele ignore ziehen.
    std::vector<Figur*> schmeissen;
    std::vector<Figur*> ziehen;

    bool leer() const { return schmeissen.empty() && ziehen.empty(); }
};

Spiel::Kandidaten Spiel::sammleKandidaten(int wuerfel) const {
    Kandidaten kandidaten;
    // The three steps are ranked, and a later one runs only if the earlier ones found nothing.
    // Bringing a piece out therefore beats clearing the start field, and both beat throwing an
    // enemy elsewhere on the track.
    sammleRaussetzen(wuerfel, kandidaten);
    if (kandidaten.leer()) sammleStartfeldRaeumen(wuerfel, kandidaten);
    if (kandidaten.leer()) sammleNormaleZuege(wuerfel, kandidaten);
    return kandidaten;
}

// A six brings a piece out whenever the start field is not held by an own piece.
void Spiel::sammleRaussetzen(int wuerfel, Kandidaten& kandidaten) const {
    const std::vector<Figur*>& haus = aktiver().figurPool[HOME];
    const int start = getAbsolutePositionFromField(aktiver().farbe, startFeld);
    if (wuerfel != sechs || haus.empty() || checkHomieCollision(start)) return;
    std::vector<Figur*>& ziel =
        checkEnemyCollision(start) ? kandidaten.schmeissen : kandidaten.ziehen;
    // Every home piece is a candidate, since each of them would land on the same start field.
    ziel = haus;
}

// While pieces wait at home, an own piece on the start field has to make room.
void Spiel::sammleStartfeldRaeumen(int wuerfel, Kandidaten& kandidaten) const {
    const Farbe farbe = aktiver().farbe;
    const int start = getAbsolutePositionFromField(farbe, startFeld);
    if (!checkHomieCollision(start) || aktiver().figurPool[HOME].empty()) return;
    Figur* aufStart = getFigurByAbsolutePostion(start);
    const int ziel = getAbsolutePositionFromField(farbe, startFeld + wuerfel);
    // If an own piece holds the target, nothing is collected and sammleNormaleZuege gets its turn.
    // It refuses the start piece for the same reason, but may find a move for another piece.
    if (checkHomieCollision(ziel)) return;
    (checkEnemyCollision(ziel) ? kandidaten.schmeissen : kandidaten.ziehen).push_back(aufStart);
}

void Spiel::sammleNormaleZuege(int wuerfel, Kandidaten& kandidaten) const {
    const Spieler& s = aktiver();
    for (Figur* f : s.figurPool[AKTIV]) {
        const int ziel = f->position + wuerfel;
        if (ziel <= letztesBahnFeld) {
            const int feld = getAbsolutePositionFromField(s.farbe, ziel);
            // The enemy test comes first and decides the list. A field held by an own piece ends
            // in neither list, so that piece simply has no move with this roll.
            if (checkEnemyCollision(feld))
                kandidaten.schmeissen.push_back(f);
            else if (!checkHomieCollision(feld))
                kandidaten.ziehen.push_back(f);
        } else if (ziel <= letztesZielFeld && !checkHomieZielCollision(f->position, ziel)) {
            kandidaten.ziehen.push_back(f);
        }
    }
    // Pieces in the goal may still move up. A roll that would carry them past the last goal field
    // is no move, as the exact number is needed.
    for (Figur* f : s.figurPool[ZIEL]) {
        const int ziel = f->position + wuerfel;
        if (ziel <= letztesZielFeld && !checkHomieZielCollision(f->position, ziel))
            kandidaten.ziehen.push_back(f);
    }
}

// ---------------------------------------------------------------- Spiel: moves

void Spiel::spiele(const Zug& zug) {
    if (!gestartet || beendet || zug.augen < 1 || zug.augen > sechs)
        throw gameException(unpassenderZug);
    // The choice is checked against the same candidates that entscheide works out again, so a log
    // cannot play a piece that was not on offer.
    const Kandidaten kandidaten = sammleKandidaten(zug.augen);
    const std::vector<Figur*>& auswahl =
        kandidaten.schmeissen.empty() ? kandidaten.ziehen : kandidaten.schmeissen;
    Figur* figur = nullptr;
    if (zug.figur != keineWahl) {
        if (zug.figur < 0 || zug.figur >= figurenProSpieler) throw gameException(unpassenderZug);
        figur = aktiver().figur[zug.figur];
        if (std::find(auswahl.begin(), auswahl.end(), figur) == auswahl.end())
            throw gameException(unpassenderZug);
    } else if (!auswahl.empty()) {
        // A logged roll without a piece is valid only where no move was possible. Otherwise
        // entscheide would return a question, and nothing would be played or logged.
        throw gameException(unpassenderZug);
    }
    delete ziehe(zug.augen, figur);
}

// Every roll and choice reaches the game here, from a key, a click, the computer, a network
// event or a log played again, so the log is written here once: a question changes nothing
// and waits for its choice.
ZugErgebnis* Spiel::ziehe(int wuerfel, Figur* figur) {
    // The piece's number is looked up before the move, because the move can pass the turn and
    // aktiver() would then be someone else. Before the start the lookup is skipped and entscheide
    // throws. For a null figur the search ends at 4, which is not logged because no piece has
    // moved.
    const Figur* const* eigene = gestartet && !spieler.empty() ? aktiver().figur : nullptr;
    const int wahl =
        eigene == nullptr
            ? keineWahl
            : static_cast<int>(std::find(eigene, eigene + figurenProSpieler, figur) - eigene);
    // schreibeAuf can throw, so the result is held here until it is released to the caller, who
    // has to delete it.
    std::unique_ptr<ZugErgebnis> e(entscheide(wuerfel, figur));
    const bool frage = e->getErgebnis() == ZUGFRAGE || e->getErgebnis() == SCHMEISSFRAGE;
    if (!frage) schreibeAuf({wuerfel, e->getFigurMove() != nullptr ? wahl : keineWahl});
    return e.release();
}

ZugErgebnis* Spiel::entscheide(int wuerfel, Figur* figur) {
    if (!gestartet) throw gameException(N_("Das Spiel ist nicht gestartet"));
    if (beendet) throw gameException(N_("Das Spiel wurde bereits beendet"));
    if (wuerfel < 1 || wuerfel > sechs)
        throw gameException(N_("Ein Wuerfel darf bloß Werte von 1-6 haben!"));

    Kandidaten kandidaten = sammleKandidaten(wuerfel);
    // A null figur means that the choice is still open: the candidates go back as a question and
    // the game stays unchanged. The same roll then has to be passed in again together with the
    // chosen piece.
    if (!kandidaten.schmeissen.empty()) {
        if (figur == nullptr)
            return new ZugErgebnis(SCHMEISSFRAGE, new std::vector<Figur*>(kandidaten.schmeissen));
        return schmeisse(wuerfel, figur);
    }
    if (!kandidaten.ziehen.empty()) {
        if (figur == nullptr)
            return new ZugErgebnis(ZUGFRAGE, new std::vector<Figur*>(kandidaten.ziehen));
        return setze(wuerfel, figur);
    }
    return nichtsMoeglich(wuerfel);
}

// The thrown piece goes home, and any home field is as good as another.
std::vector<std::pair<int, int>> Spiel::stellungNach(int wuerfel, const Figur* figur) const {
    const int ziel = zielFeld(figur, wuerfel);
    const Figur* geschmissen =
        ziel <= letztesBahnFeld
            ? getFigurByAbsolutePostion(getAbsolutePositionFromField(figur->farbe, ziel))
            : nullptr;
    std::vector<std::pair<int, int>> stellung;
    for (const Spieler& s : spieler)
        for (const Figur* f : s.figur) {
            // Home fields all count as 0 and pieces are noted by colour only. With a six, home
            // pieces on fields 1 and 3 therefore give the same list whichever of them comes out.
            const int feld = f == figur ? ziel : f == geschmissen ? 0 : f->position;
            stellung.emplace_back(f->farbe, feld <= letztesHausFeld ? 0 : feld);
        }
    // Pieces of one colour may have swapped places between two outcomes; sorting removes that
    // difference, so the lists can be compared directly.
    std::sort(stellung.begin(), stellung.end());
    return stellung;
}

bool Spiel::gleicherAusgang(int wuerfel, const std::vector<Figur*>& auswahl) const {
    // The empty list has to be caught here, because front() and begin() + 1 need at least one
    // element.
    if (auswahl.empty()) return false;
    const auto erste = stellungNach(wuerfel, auswahl.front());
    return std::all_of(auswahl.begin() + 1, auswahl.end(),
                       [&](const Figur* f) { return stellungNach(wuerfel, f) == erste; });
}

ZugErgebnis* Spiel::schmeisse(int wuerfel, Figur* figur) {
    const int ziel = zielFeld(figur, wuerfel);
    // The enemy piece has to be looked up before the own piece moves; afterwards both would stand
    // on the field and the search could return the wrong one.
    Figur* geschmissen =
        getFigurByAbsolutePostion(getAbsolutePositionFromField(figur->farbe, ziel));
    // The first -1 asks for a free home field, the second for a search for the owner, who is not
    // the active player.
    setFigur(geschmissen, -1, -1);
    setFigur(figur, ziel, aktiverSpieler);
    if (wuerfel != sechs) wechselZumNaechstenSpieler();
    return new ZugErgebnis(RAUSSCHMISS, figur, geschmissen);
}

ZugErgebnis* Spiel::setze(int wuerfel, Figur* figur) {
    setFigur(figur, zielFeld(figur, wuerfel), aktiverSpieler);
    // A six keeps the turn. If this move has just ended the game, the turn already lies with the
    // last unfinished player, and this further switch goes full circle and lands there again.
    if (wuerfel != sechs) wechselZumNaechstenSpieler();
    return new ZugErgebnis(SETZEFIGUR, figur, nullptr);
}

ZugErgebnis* Spiel::nichtsMoeglich(int wuerfel) {
    // The turn stays and even wuerfelVersuch is left alone, so a six never uses up a try.
    if (wuerfel == sechs) return new ZugErgebnis(NICHTSMOEGLICH, nullptr);
    if (darfNeuWuerfeln()) {
        ++wuerfelVersuch;
        return new ZugErgebnis(NEUERVERSUCH, nullptr);
    }
    // This global belongs to the scene and is written during replays too, which is why they run
    // under SzeneBleibt.
    Board::make = SWITCHPLAYER;
    wechselZumNaechstenSpieler();
    return new ZugErgebnis(NICHTSMOEGLICH, nullptr);
}

// Up to three rolls for a player who has nothing on the track and whose goal
// pieces stand closed up at the far end, so that only a six can help.
bool Spiel::darfNeuWuerfeln() const {
    const Spieler& s = aktiver();
    const int zielFiguren = static_cast<int>(s.figurPool[ZIEL].size());
    // wuerfelVersuch goes from 0 to 1 to 2, which allows two extra rolls. With two goal pieces the
    // test covers the goal up to two fields before its end: a piece found there could still move
    // up with a lower roll, so there is no extra try.
    return wuerfelVersuch <= 1 && !s.figurPool[HOME].empty() && s.figurPool[AKTIV].empty() &&
           !checkHomieZielCollision(letztesBahnFeld, letztesZielFeld - zielFiguren);
}

int Spiel::findeBesitzer(const Figur* figur) const {
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        const Figur* const* eigene = spieler[i].figur;
        if (std::find(eigene, eigene + figurenProSpieler, figur) != eigene + figurenProSpieler)
            return static_cast<int>(i);
    }
    throw gameException(N_("Es wurde kein Spieler mit dieser Figur gefunden!"));
}

void Spiel::setFigur(Figur* figur, int position, int spielerIndex) {
    if (position > letztesZielFeld)
        throw gameException(N_("Ausnahmefehler: Diese Position existiert nicht!!!!"));
    // Both callers that move the active player's own piece pass the index and save the search;
    // only the thrown piece needs it.
    if (spielerIndex == -1) spielerIndex = findeBesitzer(figur);
    Spieler& besitzer = spieler[spielerIndex];

    const FigurPool zielPool = poolFuerPosition(position);
    // The old pool is derived from the piece's old position, so figur->position must not be
    // written before this lookup. A piece missing from that pool means position and pool have come
    // apart, and it throws before anything is moved.
    std::vector<Figur*>& quelle = besitzer.figurPool[poolFuerPosition(figur->position)];
    const auto alt = std::find(quelle.begin(), quelle.end(), figur);
    if (alt == quelle.end())
        throw gameException(N_("Fehler beim Figur setzen! Figur haette im Pool sein muessen"));
    quelle.erase(alt);

    if (position == -1) position = freiesHausfeld(besitzer.figurPool[HOME]);

    besitzer.figurPool[zielPool].push_back(figur);
    figur->position = position;
    // The piece is already in the goal pool here, and it has to be: the switch inside
    // rangiereFertigenSpieler skips players by the size of that pool.
    if (zielPool == ZIEL && istFertig(besitzer.figurPool[ZIEL])) rangiereFertigenSpieler(besitzer);
}

// The last unfinished player is ranked at once and gets the turn; then the game is over.
void Spiel::rangiereFertigenSpieler(const Spieler& fertig) {
    sieger.push_back(fertig.farbe);
    // With three players the first finisher gives 1 + 1 != 3 and play goes on. The second gives 2
    // + 1 == 3, so the one player left is found by the switch and takes the last place.
    if (sieger.size() + 1 != spieler.size()) return;
    wechselZumNaechstenSpieler();
    sieger.push_back(aktiver().farbe);
    beendet = true;
    spielEnde = true;
}

}  // namespace logic
