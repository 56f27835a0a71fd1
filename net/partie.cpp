/*
 * Keeps one shared game consistent by checking a request or a received state before touching the
 * rules engine. Control runs in two steps: a roll goes to the engine, and if that yields a
 * question, the roll stays open in augen until a piece is chosen, which plays the same roll again
 * with that piece. Whole states, from JSON or a save, are built as a separate game first and
 * replace the current one in a single place once they pass. A checksum over game, open roll and
 * seats lets two holders compare their states.
 */
#include "net/partie.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/spielstand.h"
#include "logic/exceptions.h"
#include "scene/board.h"

// Declared by the shell; the rules engine sets it when the ranking is complete.
extern bool spielEnde;

namespace net {

namespace {

using nlohmann::json;

// The highest roll, and also the upper bound for an open roll in a received state, where 0 means
// none.
constexpr int sechs = 6;

// The rules engine tells the scene of a turn passed without a move and the shell of a
// complete ranking through two globals. The shared game is not the one the scene shows (on
// the host it runs ahead of it), so what it plays must leave them as they were.
struct SzeneUnberuehrt {
    boardaction make = Board::make;
    bool ende = spielEnde;
    // Runs on every way out of the scope, early returns and exceptions included. The guard
    // therefore has to be a named local declared before the call to ziehe; a temporary would
    // restore too early.
    ~SzeneUnberuehrt() {
        Board::make = make;
        spielEnde = ende;
    }
};

// A null result counts as no question, so callers can pass ergebnis before the first roll.
bool istFrage(const logic::ZugErgebnis* e) {
    return e != nullptr &&
           (e->getErgebnis() == logic::ZUGFRAGE || e->getErgebnis() == logic::SCHMEISSFRAGE);
}

// A player's colour is read from its piece 0. Player indices run over the colours that joined, so
// they are not colour numbers: with colours 1 and 3 in the game the players are 0 and 1.
bool spielt(const logic::Spiel& s, logic::Farbe farbe) {
    for (int p = 0; p < s.getPlayerCount(); ++p) {
        if (s.getFigurFromPlayer(p, 0)->getFarbe() == farbe) return true;
    }
    return false;
}

// FNV-1a, fed with small whole numbers.
struct Pruefsumme {
    std::uint32_t wert = 2166136261u;
    void mische(int zahl) {
        for (int i = 0; i < 4; ++i) {
            // Takes the lowest byte first by shifting, so the sum doesn't depend on the machine's
            // byte order. The order of the calls matters too: the same numbers mixed in another
            // order give another sum.
            wert ^= static_cast<std::uint32_t>(zahl >> (8 * i)) & 0xffu;
            wert *= 16777619u;
        }
    }
};

// Four flags, numbers or levels of a message, each checked by gueltig.
template <typename T, typename Pruefe>
bool vier(const json& nachricht, const char* name, std::array<T, 4>& werte, Pruefe gueltig) {
    const auto it = nachricht.find(name);
    // The size is checked before the loop, so a list of three or five is refused without a write.
    // A bad element further on leaves the earlier ones already written to werte.
    if (it == nachricht.end() || !it->is_array() || it->size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!gueltig((*it)[i], werte[i])) return false;
    }
    return true;
}

bool alsFlagge(const json& wert, bool& flagge) {
    if (!wert.is_boolean()) return false;
    flagge = wert.get<bool>();
    return true;
}

bool alsMaschine(const json& wert, int& maschine) {
    if (!wert.is_number_integer()) return false;
    const std::int64_t zahl = wert.get<std::int64_t>();
    // keineMaschine passes, as it marks a seat without a machine. The range is checked on the
    // 64-bit value, so the cast to int loses nothing.
    if (zahl < keineMaschine || zahl > 1000000) return false;
    maschine = static_cast<int>(zahl);
    return true;
}

bool alsStufe(const json& wert, computer::Stufe& stufe) {
    if (!wert.is_number_integer()) return false;
    const std::int64_t zahl = wert.get<std::int64_t>();
    // The check keeps the cast to the enum within 0 to 2; a 3 is refused here.
    if (zahl < 0 || zahl > 2) return false;
    stufe = static_cast<computer::Stufe>(zahl);
    return true;
}

// A seat is taken by a machine, by the computer or by both at once. Both holds when a machine's
// colour has been handed to the computer.
bool besetzt(const Sitze& s, int farbe) {
    return s.maschine[farbe] != keineMaschine || s.computer[farbe];
}

}  // namespace

// Fills sitze while it checks, so after false it may be half written. Callers that must keep their
// seats read into a local first, as ausJson does.
bool leseSitze(const json& stand, Sitze& sitze) {
    if (!stand.is_object() || !vier(stand, "maschine", sitze.maschine, alsMaschine) ||
        !vier(stand, "computer", sitze.computer, alsFlagge) ||
        !vier(stand, "stufe", sitze.stufe, alsStufe) ||
        !vier(stand, "verbunden", sitze.verbunden, alsFlagge))
        return false;
    const auto zuschauer = stand.find("zuschauer");
    if (zuschauer == stand.end() || !zuschauer->is_number_integer()) return false;
    const std::int64_t anzahl = zuschauer->get<std::int64_t>();
    if (anzahl < 0 || anzahl > zuschauerGrenze) return false;
    sitze.zuschauer = static_cast<int>(anzahl);
    // Saved before there were tabs, a state names none.
    sitze.browser.clear();
    const auto browser = stand.find("browser");
    if (browser == stand.end()) return true;
    if (!browser->is_array() || browser->size() > 8) return false;
    for (const json& m : *browser) {
        int maschine = keineMaschine;
        // Refuses keineMaschine and the host's own number, so the list holds numbers from 1 up.
        if (!alsMaschine(m, maschine) || maschine <= gastgeberMaschine) return false;
        sitze.browser.push_back(maschine);
    }
    return true;
}

bool operator==(const Sitze& a, const Sitze& b) {
    return a.maschine == b.maschine && a.computer == b.computer && a.stufe == b.stufe &&
           a.verbunden == b.verbunden && a.zuschauer == b.zuschauer && a.browser == b.browser;
}

int vierer(const json& wert) {
    // Asks for an integer, so 2.0 and "2" both give -1, as does 4.
    if (!wert.is_number_integer()) return -1;
    const std::int64_t zahl = wert.get<std::int64_t>();
    return zahl >= 0 && zahl < 4 ? static_cast<int>(zahl) : -1;
}

int vierer(const json& nachricht, const char* name) {
    if (!nachricht.is_object()) return -1;
    const auto it = nachricht.find(name);
    return it == nachricht.end() ? -1 : vierer(*it);
}

Partie::Partie() : laufend(std::make_unique<logic::Spiel>()) {}
Partie::~Partie() = default;

bool Partie::fertig() const {
    // The start is asked first because an empty game has 0 winners and 0 players, and the
    // comparison alone would call it finished.
    return gestartet() && laufend->getSiegerCount() >= laufend->getPlayerCount();
}

std::vector<int> Partie::kandidaten() const {
    std::vector<int> figuren;
    if (augen == 0 || !istFrage(ergebnis.get())) return figuren;
    const std::vector<logic::Figur*>& auswahl = *ergebnis->auswahlMoeglichkeiten;
    const int aktiver = laufend->getAktiverSpieler();
    // Turns the engine's piece pointers into indices by walking the active player's four pieces.
    // The result is in ascending order whatever the order of auswahl: pieces 3 and 1 come out as
    // 1, 3.
    for (int k = 0; k < 4; ++k) {
        logic::Figur* f = laufend->getFigurFromPlayer(aktiver, k);
        if (std::find(auswahl.begin(), auswahl.end(), f) != auswahl.end()) figuren.push_back(k);
    }
    return figuren;
}

bool Partie::setzeFarbe(logic::Farbe farbe, int maschine) {
    if (gestartet() || maschine < 0) return false;
    // A colour already in the game is not added twice; its seat passes to the new machine. Whether
    // that machine may take it is for the caller to decide.
    if (!spielt(*laufend, farbe)) laufend->addSpieler(farbe);
    plaetze.maschine[farbe] = maschine;
    plaetze.computer[farbe] = false;
    plaetze.verbunden[farbe] = true;
    return true;
}

bool Partie::gibFarbeFrei(logic::Farbe farbe) {
    if (gestartet() || !spielt(*laufend, farbe)) return false;
    laufend->removeSpieler(farbe);
    plaetze.maschine[farbe] = keineMaschine;
    plaetze.computer[farbe] = false;
    plaetze.verbunden[farbe] = false;
    return true;
}

// Also in a running game: the host hands the colour of a machine that has gone to the
// computer, and back to that machine when it returns.
bool Partie::setzeComputer(logic::Farbe farbe, bool computer, computer::Stufe stufe) {
    // The seat's machine number is left alone, which is what lets the colour go back to it later.
    if (!spielt(*laufend, farbe)) return false;
    plaetze.computer[farbe] = computer;
    plaetze.stufe[farbe] = stufe;
    return true;
}

void Partie::setzeVerbunden(int maschine, bool verbunden) {
    for (int f = 0; f < 4; ++f) {
        // One machine may hold several colours, so the loop goes through all four seats.
        if (plaetze.maschine[f] == maschine) plaetze.verbunden[f] = verbunden;
    }
}

bool Partie::setzeSitze(const Sitze& sitze) {
    for (int f = 0; f < 4; ++f) {
        const auto farbe = static_cast<logic::Farbe>(f);
        // A mismatch between seat and game is settled on the lid but refused in a running game.
        // The whole check comes before the first change, so a refusal leaves everything as it was.
        if (besetzt(sitze, f) == spielt(*laufend, farbe)) continue;
        if (gestartet()) return false;
    }
    if (!gestartet()) {
        for (int f = 0; f < 4; ++f) {
            const auto farbe = static_cast<logic::Farbe>(f);
            if (besetzt(sitze, f) && !spielt(*laufend, farbe)) laufend->addSpieler(farbe);
            if (!besetzt(sitze, f) && spielt(*laufend, farbe)) laufend->removeSpieler(farbe);
        }
    }
    plaetze = sitze;
    return true;
}

bool Partie::starte() {
    const int anzahl = laufend->getPlayerCount();
    if (gestartet() || anzahl < 2 || anzahl > 4) return false;
    // The colour of player 0 is given the first turn; the count check above makes sure there is
    // such a player.
    laufend->start(laufend->getFigurFromPlayer(0, 0)->getFarbe());
    return true;
}

bool Partie::kannWuerfeln() const {
    // An open roll blocks the next one until waehle has used it up.
    return gestartet() && !fertig() && augen == 0;
}

bool Partie::wuerfle(int wurf) {
    if (!kannWuerfeln() || wurf < 1 || wurf > sechs) return false;
    const SzeneUnberuehrt szene;
    try {
        // No piece is named, so the engine either resolves the roll itself or returns a question.
        // If it throws, reset is never reached and the earlier result stays.
        ergebnis.reset(laufend->ziehe(wurf, nullptr));
    } catch (const gameException&) {
        return false;  // a game the rules have ended
    }
    // Only a question keeps the roll. Otherwise augen stays 0 and the next roll is allowed at
    // once.
    if (istFrage(ergebnis.get())) augen = wurf;
    return true;
}

bool Partie::istKandidat(int figur) const {
    const std::vector<int> k = kandidaten();
    return std::find(k.begin(), k.end(), figur) != k.end();
}

bool Partie::waehle(int figur) {
    if (!istKandidat(figur)) return false;
    // Piece and roll are fetched before ziehe runs, since the move may change the active player,
    // and the reset frees the result that holds the choices.
    logic::Figur* f = laufend->getFigurFromPlayer(laufend->getAktiverSpieler(), figur);
    const int wurf = augen;
    augen = 0;
    const SzeneUnberuehrt szene;
    ergebnis.reset(laufend->ziehe(wurf, f));
    return true;
}

int Partie::wahlOhneFrage() const {
    if (augen == 0 || !istFrage(ergebnis.get())) return -1;
    const std::vector<logic::Figur*>& auswahl = *ergebnis->auswahlMoeglichkeiten;
    // The engine decides whether the choices end alike; if so the first one stands for them all.
    // The loop then finds its index, as waehle expects an index and not a pointer.
    if (!laufend->gleicherAusgang(augen, auswahl)) return -1;
    const int aktiver = laufend->getAktiverSpieler();
    for (int k = 0; k < 4; ++k) {
        if (laufend->getFigurFromPlayer(aktiver, k) == auswahl.front()) return k;
    }
    return -1;
}

std::uint32_t standNummer(const logic::Spiel& spiel, int offeneAugen, const Sitze& sitze) {
    Pruefsumme summe;
    summe.mische(spiel.istGestartet() ? 1 : 0);
    const logic::SpielStand stand = spiel.getSpielStand();
    for (const logic::SpielerStand& s : stand.spieler) {
        summe.mische(s.farbe);
        for (int p : s.positionen) summe.mische(p);
        for (int r : s.reihenfolge) summe.mische(r);
    }
    summe.mische(stand.aktiverSpieler);
    summe.mische(stand.wuerfelVersuch);
    for (logic::Farbe f : stand.sieger) summe.mische(f);
    summe.mische(offeneAugen);
    for (int f = 0; f < 4; ++f) {
        summe.mische(sitze.maschine[f]);
        // The level counts only where the computer plays: a person gives 0, the computer 1 to 3.
        // Two sides that differ in the unused level of a person's seat still get the same number.
        summe.mische(sitze.computer[f] ? 1 + static_cast<int>(sitze.stufe[f]) : 0);
        summe.mische(sitze.verbunden[f] ? 1 : 0);
    }
    summe.mische(sitze.zuschauer);
    return summe.wert;
}

std::uint32_t Partie::standNummer() const {
    return net::standNummer(*laufend, augen, plaetze);
}

// {"maschine": [4], "computer": [4], "stufe": [4], "verbunden": [4], "zuschauer": n,
//  "browser": [machines], "augen": n,
//  "farben": [colours in the game] before the start, "spiel": the save's text after it, with
//  the move log}
json Partie::alsJson() const {
    json stand = {{"maschine", plaetze.maschine},   {"computer", plaetze.computer},
                  {"verbunden", plaetze.verbunden}, {"zuschauer", plaetze.zuschauer},
                  {"browser", plaetze.browser},     {"augen", augen}};
    std::array<int, 4> stufen{};
    for (int f = 0; f < 4; ++f) stufen[f] = static_cast<int>(plaetze.stufe[f]);
    stand["stufe"] = stufen;
    // The receiver tells the two forms apart by the field present, "farben" or "spiel", so just
    // one of them is written.
    if (!gestartet()) {
        json farben = json::array();
        for (int p = 0; p < laufend->getPlayerCount(); ++p)
            farben.push_back(laufend->getFigurFromPlayer(p, 0)->getFarbe());
        stand["farben"] = farben;
        return stand;
    }
    spielstand::Stand s;
    s.spiel = laufend->getSpielStand();
    s.computerFarben = plaetze.computer;
    s.computerStufen = plaetze.stufe;
    s.zugbuch = laufend->getZugbuch();  // a machine that comes in the middle gets the whole log
    stand["spiel"] = spielstand::alsJson(s);
    return stand;
}

namespace {

// The game of a full state before its start: the colours in it, each once.
std::unique_ptr<logic::Spiel> deckelSpiel(const json& farben) {
    if (!farben.is_array() || farben.size() > 4) return nullptr;
    auto spiel = std::make_unique<logic::Spiel>();
    for (const json& f : farben) {
        const int farbe = vierer(f);
        // A repeated colour is refused: in [1, 1] the second 1 already plays. An empty list is a
        // valid lid without players.
        if (farbe < 0 || spielt(*spiel, static_cast<logic::Farbe>(farbe))) return nullptr;
        spiel->addSpieler(static_cast<logic::Farbe>(farbe));
    }
    return spiel;
}

std::unique_ptr<logic::Spiel> laufendesSpiel(const json& text) {
    // get_ref throws on a value that is no string, and that exception is not the one caught below,
    // so the type is checked first.
    if (!text.is_string()) return nullptr;
    try {
        return std::make_unique<logic::Spiel>(
            spielstand::zugbuchVon(spielstand::ausJson(text.get_ref<const std::string&>())));
    } catch (const gameException&) {
        return nullptr;
    }
}

}  // namespace

bool Partie::ausJson(const json& stand) {
    Sitze sitze;
    if (!stand.is_object() || !leseSitze(stand, sitze)) return false;
    const auto spielText = stand.find("spiel");
    const auto farben = stand.find("farben");
    std::unique_ptr<logic::Spiel> neu;
    // "spiel" wins if both fields are there. With neither, or a bad one, neu stays null and setze
    // refuses it.
    if (spielText != stand.end()) {
        neu = laufendesSpiel(*spielText);
    } else if (farben != stand.end()) {
        neu = deckelSpiel(*farben);
    }
    const auto wurf = stand.find("augen");
    if (wurf == stand.end() || !wurf->is_number_integer()) return false;
    const std::int64_t offen = wurf->get<std::int64_t>();
    if (offen < 0 || offen > sechs) return false;
    return setze(std::move(neu), sitze, static_cast<int>(offen));
}

bool Partie::fahreFort(const logic::SpielStand& stand, const Sitze& sitze, int offen) {
    std::unique_ptr<logic::Spiel> neu;
    try {
        // Checks the state before a game is built from it; a gameException from either step
        // becomes false.
        logic::Spiel::pruefe(stand);
        neu = std::make_unique<logic::Spiel>(stand);
    } catch (const gameException&) {
        return false;
    }
    if (offen < 0 || offen > sechs) return false;
    return setze(std::move(neu), sitze, offen);
}

// The one place where a whole game is replaced. Everything that can fail works on neu, and the
// members are assigned only at the end, so false leaves the running game untouched.
bool Partie::setze(std::unique_ptr<logic::Spiel> neu, const Sitze& sitze, int offen) {
    if (neu == nullptr) return false;
    // The colours that play and the colours that have a seat are the same.
    for (int f = 0; f < 4; ++f) {
        if (besetzt(sitze, f) != spielt(*neu, static_cast<logic::Farbe>(f))) return false;
    }
    std::unique_ptr<logic::ZugErgebnis> frage;
    const SzeneUnberuehrt szene;
    if (offen != 0) {
        if (!neu->istGestartet() || neu->getSiegerCount() >= neu->getPlayerCount()) return false;
        try {
            // A state carries only the number of the open roll, so the question is asked again on
            // the new game. Its choices are compared by pointer with that game's pieces, so result
            // and game must be taken over together.
            frage.reset(neu->ziehe(offen, nullptr));
        } catch (const gameException&) {
            return false;
        }
        if (!istFrage(frage.get())) return false;  // a roll that asks nothing waits for nothing
    }
    laufend = std::move(neu);
    ergebnis = std::move(frage);
    plaetze = sitze;
    augen = offen;
    return true;
}

}  // namespace net
