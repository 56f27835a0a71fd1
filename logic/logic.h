#pragma once

#include <array>
#include <utility>
#include <vector>

namespace logic {

enum Farbe { GRUEN = 0, BLAU = 1, ORANGE = 2, SCHWARZ = 3 };

enum FigurPool { HOME = 0, AKTIV = 1, ZIEL = 2 };

// The rules engine tells the scene of a turn passed without a move and the shell of a
// complete ranking through two globals; a game played off the scene (a log checked, folded
// or searched, the network's shared game) leaves them as they were while one of these lives.
class SzeneBleibt {
public:
    SzeneBleibt();
    ~SzeneBleibt();
    SzeneBleibt(const SzeneBleibt&) = delete;
    SzeneBleibt& operator=(const SzeneBleibt&) = delete;

private:
    int make;
    bool ende;
};

enum ZugErgebnisFall {
    RAUSSCHMISS = 0,
    RAUSSETZSCHMISS = 1,
    RAUSSETZ = 2,
    SETZEFIGUR = 3,
    ZUGFRAGE = 4,
    SCHMEISSFRAGE = 5,
    NEUERVERSUCH = 6,
    NICHTSMOEGLICH = 7
};

// A piece's field by its relative position: home 0 to 3, track 4 to 43, goal 44 to 47.
constexpr int letztesHausFeld = 3;
constexpr int startFeld = 4;
constexpr int letztesBahnFeld = 43;
constexpr int erstesZielFeld = 44;
constexpr int letztesZielFeld = 47;
constexpr int bahnLaenge = 40;

class Spiel;
class Spieler;

// One logical piece. Pieces are made in a process-wide store and never freed,
// so that piece views may outlive the game that made them.
class Figur {
public:
    static const int felderAbstandNextSpieler = 10;

    int getRelativePosition() const;
    int getAbsolutePosition() const;
    Farbe getFarbe() const;

private:
    friend class Spieler;
    friend class Spiel;
    explicit Figur(Farbe farbe);

    int position = 0;
    Farbe farbe;
};

class Spieler {
public:
    Figur* getFigur(int index) const;

private:
    friend class Spiel;
    explicit Spieler(Farbe farbe);

    Farbe farbe;
    Figur* figur[4] = {nullptr, nullptr, nullptr, nullptr};  // owned by the piece store
    std::vector<Figur*> figurPool[3];
};

// The outcome of one call of Spiel::ziehe. Made only by the game; the caller
// owns it and deletes it, and it deletes its own candidate list.
class ZugErgebnis {
public:
    ~ZugErgebnis();
    ZugErgebnis(const ZugErgebnis&) = delete;
    ZugErgebnis& operator=(const ZugErgebnis&) = delete;

    ZugErgebnisFall getErgebnis() const;
    Figur* getFigurMove() const;
    Figur* getFigurSchmiss() const;

private:
    friend class Spiel;
    ZugErgebnis(ZugErgebnisFall ergebnis, const std::vector<Figur*>* auswahl);
    ZugErgebnis(ZugErgebnisFall ergebnis, Figur* figur, Figur* figurSchmiss);

    ZugErgebnisFall ergebnis;
    Figur* figur = nullptr;
    Figur* figurSchmiss = nullptr;

public:
    // Owned by this record; null unless the outcome is a question.
    const std::vector<Figur*>* auswahlMoeglichkeiten = nullptr;
};

// A running game as a save holds it. The pool a piece is in follows from its position, so
// only the order within each pool list is kept: reihenfolge names the four piece indices
// in the order of the home list, then the track list, then the goal list.
struct SpielerStand {
    Farbe farbe = GRUEN;
    std::array<int, 4> positionen = {0, 1, 2, 3};  // relative position by piece index
    std::array<int, 4> reihenfolge = {0, 1, 2, 3};
};

struct SpielStand {
    std::vector<SpielerStand> spieler;  // in turn order
    int aktiverSpieler = 0;
    int wuerfelVersuch = 0;
    std::vector<Farbe> sieger;
};

// The same game: equal positions and equal order within each pool.
bool operator==(const SpielerStand& a, const SpielerStand& b);
bool operator==(const SpielStand& a, const SpielStand& b);

// One roll of a game and what came of it: the die's value and the index of the piece the
// active player moved, or keineWahl where the roll left nothing to choose (a try used, the
// turn passed, nothing could move).
constexpr int keineWahl = -1;
struct Zug {
    int augen = 0;
    int figur = keineWahl;
};
bool operator==(const Zug& a, const Zug& b);

// The move log: the state it starts from and every roll since, oldest first. Replaying the
// rolls from anfang gives the game's state. A game keeps at most zugbuchGrenze rolls; past
// that the oldest zugbuchFaltung of them are played into anfang, so the log then begins
// later in the game (a game of four takes some hundreds of rolls).
struct Zugbuch {
    SpielStand anfang;
    std::vector<Zug> zuege;
};
bool operator==(const Zugbuch& a, const Zugbuch& b);
constexpr std::size_t zugbuchGrenze = 4000;
constexpr std::size_t zugbuchFaltung = 1000;

class Spiel {
public:
    Spiel();
    // A started game in the given state; a state the rules cannot reach is refused with a
    // gameException before anything is made.
    explicit Spiel(const SpielStand& stand);
    // The same checks alone: throws the gameException the constructor would throw.
    static void pruefe(const SpielStand& stand);
    // The game a move log leads to, with that log: built from its start and every roll
    // played again. A log that does not replay (a state the rules cannot reach, a roll out
    // of 1 to 6, a choice that is no candidate, a choice where the roll asks none or none
    // where it asks, a roll after the end, more than zugbuchGrenze rolls) is refused with a
    // gameException. The scene's globals stay as they were.
    explicit Spiel(const Zugbuch& buch);
    ~Spiel();

    void addSpieler(Farbe farbe);
    void removeSpieler(Farbe farbe);
    void start(Farbe farbe);

    int getAktiverSpieler() const;
    Farbe getAktiveFarbe() const;
    int getPlayerCount() const;
    bool istGestartet() const;
    int getSiegerCount() const;
    Farbe getSiegerByID(int platz) const;

    static int getAbsolutePositionFromField(Farbe farbe, int relativePosition);

    Figur* getFigurFromPlayer(int spielerIndex, int figurIndex) const;
    Figur* getFigurByAbsolutePostion(int absolutePosition) const;
    Figur* getFigurByColorAndRelativePosition(Farbe farbe, int relativePosition) const;
    Figur* getAnyFigurByColorAndRelativePosition(Farbe farbe, int relativePosition) const;

    // Resolves a roll (figur null) or makes the chosen move; the caller owns the result.
    // Whatever it changes (a move, a try used, the turn passed) goes into the move log; a
    // question changes nothing and waits for its choice.
    ZugErgebnis* ziehe(int wuerfel, Figur* figur);

    // Puts the game back into an earlier state of its own, with the same players in the same
    // order, keeping its pieces so that their views stay theirs; the log goes back to the
    // last point where it was in that state. A state the rules cannot reach, of other
    // players or that the log has not passed through is refused with a gameException, and
    // nothing changes.
    void stelleWiederHer(const SpielStand& stand);

    // Every roll since the log's start; see Zugbuch.
    const Zugbuch& getZugbuch() const { return zugbuch; }
    // One roll of a log, checked as the log's constructor checks it: the roll, then its
    // choice where it asks one. A roll that does not fit throws a gameException.
    void spiele(const Zug& zug);

    // The state a save keeps; a game built from it plays on exactly like this one.
    SpielStand getSpielStand() const;

    // Every one of these candidates of the roll leaves the same board, as (colour, field)
    // with the four home fields alike: choosing among them changes nothing. True for one.
    bool gleicherAusgang(int wuerfel, const std::vector<Figur*>& auswahl) const;

private:
    void checkRunning() const;
    void wechselZumNaechstenSpieler();
    bool checkEnemyCollision(int absolutePosition) const;
    bool checkHomieCollision(int absolutePosition) const;
    bool checkHomieZielCollision(int from, int to) const;
    void setFigur(Figur* figur, int position, int spielerIndex);

    // The throw and move candidates of one roll, rebuilt on every call of ziehe.
    struct Kandidaten;
    Kandidaten sammleKandidaten(int wuerfel) const;
    void sammleRaussetzen(int wuerfel, Kandidaten& kandidaten) const;
    void sammleStartfeldRaeumen(int wuerfel, Kandidaten& kandidaten) const;
    void sammleNormaleZuege(int wuerfel, Kandidaten& kandidaten) const;
    ZugErgebnis* schmeisse(int wuerfel, Figur* figur);
    ZugErgebnis* setze(int wuerfel, Figur* figur);
    ZugErgebnis* nichtsMoeglich(int wuerfel);
    bool darfNeuWuerfeln() const;
    void rangiereFertigenSpieler(const Spieler& fertig);
    int findeBesitzer(const Figur* figur) const;
    std::vector<std::pair<int, int>> stellungNach(int wuerfel, const Figur* figur) const;
    const Spieler& aktiver() const { return spieler[aktiverSpieler]; }
    ZugErgebnis* entscheide(int wuerfel, Figur* figur);
    void schreibeAuf(const Zug& zug);

    std::vector<Spieler> spieler;
    std::vector<Farbe> sieger;
    int aktiverSpieler = 0;
    int wuerfelVersuch = 0;
    bool gestartet = false;
    bool beendet = false;
    Zugbuch zugbuch;
};

}  // namespace logic
