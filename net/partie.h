#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "computer/computer.h"
#include "logic/logic.h"

// One game as the machines of a network game share it: the rules engine, the roll that
// waits for a choice, and who plays each colour. The host changes it on the requests it
// accepts, every other machine on the host's events; the same checks guard both, so that
// no message can put a game into a state the rules cannot reach. No GL, no sockets.
namespace net {

constexpr int keineMaschine = -1;
constexpr int gastgeberMaschine = 0;
// Machines that watch without a colour, beyond those that play; their numbers follow
// ersterZuschauer, apart from the numbers of the machines that play.
constexpr int zuschauerGrenze = 4;
constexpr int ersterZuschauer = 100;

// Who plays each colour, indexed by logic::Farbe.
struct Sitze {
    std::array<int, 4> maschine = {keineMaschine, keineMaschine, keineMaschine, keineMaschine};
    std::array<bool, 4> computer = {false, false, false, false};  // played by the host
    std::array<computer::Stufe, 4> stufe = {computer::Stufe::stark, computer::Stufe::stark,
                                            computer::Stufe::stark, computer::Stufe::stark};
    std::array<bool, 4> verbunden = {false, false, false, false};  // its machine is here
    int zuschauer = 0;         // machines that watch without a colour
    std::vector<int> browser;  // the joined machines that play in a browser tab, lowest first
};
bool operator==(const Sitze& a, const Sitze& b);

class Partie {
public:
    Partie();
    ~Partie();
    Partie(const Partie&) = delete;
    Partie& operator=(const Partie&) = delete;

    const logic::Spiel& spiel() const { return *laufend; }
    const Sitze& sitze() const { return plaetze; }
    bool gestartet() const { return laufend->istGestartet(); }
    // The ranking is complete: no roll any more.
    bool fertig() const;
    // A roll waits for the choice of a piece; 0 when none does.
    int offeneAugen() const { return augen; }
    // The active player's pieces that the open roll may move, by piece index.
    std::vector<int> kandidaten() const;
    logic::Farbe amZug() const { return laufend->getAktiveFarbe(); }
    // The move result of the last roll or choice; null before the first.
    const logic::ZugErgebnis* letztesErgebnis() const { return ergebnis.get(); }

    // The lid: a colour joins the game for a machine, leaves it, goes to the computer.
    // False, and nothing changed, where the game does not allow it.
    bool setzeFarbe(logic::Farbe farbe, int maschine);
    bool gibFarbeFrei(logic::Farbe farbe);
    bool setzeComputer(logic::Farbe farbe, bool computer, computer::Stufe stufe);
    void setzeVerbunden(int maschine, bool verbunden);
    // How many machines watch: shown on every lid and corner, changes nothing in the game.
    void setzeZuschauer(int anzahl) { plaetze.zuschauer = anzahl; }
    // Which machines are browser tabs: their names on the lids say so.
    void setzeBrowser(std::vector<int> maschinen) { plaetze.browser = std::move(maschinen); }
    // The seats of an event of the host: on the lid the colours follow them; in a game they
    // must name the colours that play.
    bool setzeSitze(const Sitze& sitze);
    // Two to four colours: the first in colour order begins.
    bool starte();

    bool kannWuerfeln() const;
    // Resolves a roll of 1 to 6; a question then waits for waehle.
    bool wuerfle(int wurf);
    bool istKandidat(int figur) const;
    bool waehle(int figur);
    // The piece the open roll moves by itself, since every candidate leaves the same board;
    // -1 where the roll asks a real choice or none waits.
    int wahlOhneFrage() const;

    // A number over everything the machines must agree on.
    std::uint32_t standNummer() const;
    // The whole game, the running game in the text a save holds; ausJson takes one and
    // checks it as a save is checked. False, and nothing changed, for a bad one.
    nlohmann::json alsJson() const;
    bool ausJson(const nlohmann::json& stand);
    // A running game taken up again from a save, with the roll that waited for its choice
    // (0: none); false, and nothing changed, for a game the rules cannot reach, seats that
    // do not name its colours or a roll that asks nothing there.
    bool fahreFort(const logic::SpielStand& stand, const Sitze& sitze, int offen = 0);

private:
    bool setze(std::unique_ptr<logic::Spiel> neu, const Sitze& sitze, int offen);

    std::unique_ptr<logic::Spiel> laufend;
    std::unique_ptr<logic::ZugErgebnis> ergebnis;
    Sitze plaetze;
    int augen = 0;
};

// The seats of a message as Partie::alsJson writes them; false for a bad one.
bool leseSitze(const nlohmann::json& nachricht, Sitze& sitze);

// The number standNummer gives, for a game the shell holds itself.
std::uint32_t standNummer(const logic::Spiel& spiel, int offeneAugen, const Sitze& sitze);

// A value, or a field of a message, as a colour or a piece index: 0 to 3, else -1.
int vierer(const nlohmann::json& wert);
int vierer(const nlohmann::json& nachricht, const char* name);

}  // namespace net
