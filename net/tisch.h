#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "net/partie.h"

// The host's authority over a network game: it alone rolls the die, checks every request
// of every machine (its own among them) and turns each accepted one into an event that
// all machines play. No sockets here: the connections hand it checked frames and send
// what it leaves for them, so that tests and the fuzzer drive it directly.
//
// Messages, each a JSON object with "art":
//   greeting  {"art": "hallo", "code": "K7QM2-XHR9P"[, "platz": seat token]}, or a machine
//             that watches: {"art": "hallo", "code": ..., "zuschauen": true}; it gets no seat
//             token, takes no colour and may send nothing but its pulse: every request of it
//             is refused, and counts towards fehlerGrenze as every refusal
//   requests  {"art": "wuerfeln", "farbe": f}, {"art": "waehle", "farbe": f, "figur": k},
//             {"art": "nimm", "farbe": f} (take a free colour or give one's own back),
//             {"art": "computer", "farbe": f} (host only: the lid's right click; in a
//             game, the colour of a machine that has gone plays the computer),
//             {"art": "start"} (host only), {"art": "standBitte"} (the whole state again:
//             answered when the game has changed since the last one, else at most every
//             standAbstand; a request too soon is dropped without a refusal)
//   to one    {"art": "willkommen", "maschine": m, "platz": token (empty for a watcher)},
//             {"art": "abgelehnt",
//             "grund": text}, {"art": "stand", "nummer": n, ...Partie::alsJson}
//   events    {"art": "sitze", ...}, {"art": "start"}, {"art": "wurf", "farbe": f,
//             "augen": a}, {"art": "wahl", "farbe": f, "figur": k}; each with the running
//             "nummer" and the "stand" number of the game after it. A roll whose
//             candidates all leave the same board is followed by the host's own "wahl".
//   pulse     {"art": "puls"} both ways, taken by the connection (net/leitung.h), never here.
// Colours are logic::Farbe, pieces the index 0 to 3 within their colour. A request with a
// field it does not name is refused: nothing beyond these fields is ever read. The clock of
// the decisions is passed in, so that tests set it.
namespace net {

// A message for one machine, or for all of them.
constexpr int alleMaschinen = -2;
struct Ausgang {
    int an = alleMaschinen;
    nlohmann::json nachricht;
};

using Uhr = std::chrono::steady_clock;

// Refused requests within fehlerFenster after which a machine is disconnected.
constexpr int fehlerGrenze = 5;
constexpr std::chrono::milliseconds fehlerFenster{10000};
// The least time between two answers with an unchanged state.
constexpr std::chrono::milliseconds standAbstand{250};
// Machines besides the host: one for each colour the host leaves free.
constexpr int gaesteGrenze = 3;

struct Begruessung {
    int maschine = keineMaschine;  // keineMaschine: refused for grund
    std::string grund;
};

class Tisch {
public:
    Tisch(std::string code, std::uint32_t saat);

    const std::string& code() const { return joinCode; }
    const Partie& partie() const { return spiel; }
    std::uint64_t ereignisNummer() const { return laufendeNummer; }

    // A game taken up again from the host's save: its seats and the seat token of each
    // joining machine, machine 1 first, all of them gone until they greet again. Before the
    // first greeting only; false, and nothing changed, for seats the game does not allow. A
    // roll that waited for its choice (augen, 0 for none) waits for it again.
    bool fahreFort(const logic::SpielStand& stand, const Sitze& sitze,
                   const std::vector<std::string>& plaetze, int augen = 0);
    // The seat tokens of the joining machines, machine 1 first, for the host's save.
    std::vector<std::string> plaetze() const;
    // The greeting brings the right code and the seat token of a machine of this game.
    bool bringtPlatz(const nlohmann::json& gruss) const;
    // The joining machines whose connection is here now, by number, lowest first.
    std::vector<int> anwesende() const;
    // The machines that watch now.
    int zuschauer() const;

    // A greeting whose code is right gives a machine, a new one or the one whose seat token
    // it brings; that machine then gets its welcome and the whole state. browser: it came
    // from a browser tab.
    Begruessung begruesse(const nlohmann::json& gruss, bool browser = false);
    // The connection of a machine is gone: its colours wait for it.
    void getrennt(int maschine);
    void bearbeite(int maschine, const nlohmann::json& anfrage, Uhr::time_point jetzt = Uhr::now());
    // Machines that kept sending refused requests: to be disconnected.
    bool sollGetrenntWerden(int maschine) const;

    // What the connections are to send, oldest first; taken out by the call.
    std::vector<Ausgang> nimmAusgaenge();

private:
    struct Maschine {
        std::string platz;  // seat token
        bool verbunden = false;
        bool browser = false;
        std::deque<Uhr::time_point> fehler;  // refusals within fehlerFenster, at most fehlerGrenze
        std::uint64_t standNummer = ~std::uint64_t{0};  // of the last state asked for and sent
        Uhr::time_point standZeit;
    };
    struct Anfrage;
    static const Anfrage anfragen[];

    bool kennt(int maschine) const { return finde(maschine) != nullptr; }
    Maschine* finde(int maschine);
    const Maschine* finde(int maschine) const;
    int freieMaschine();
    Begruessung begruesseZuschauer();
    void lehneAb(int maschine, const char* grund, Uhr::time_point jetzt);
    void sende(int an, nlohmann::json nachricht);
    void ereignis(nlohmann::json nachricht);
    void sendeStand(int an);
    void meldeSitze();
    std::vector<int> browserMaschinen() const;
    bool haelt(int maschine, int farbe) const;

    const char* wuerfeln(int maschine, const nlohmann::json& a);
    const char* waehle(int maschine, const nlohmann::json& a);
    const char* nimm(int maschine, const nlohmann::json& a);
    const char* computerFarbe(int maschine, const nlohmann::json& a);
    const char* start(int maschine, const nlohmann::json& a);
    const char* standBitte(int maschine, const nlohmann::json& a);

    std::string joinCode;
    std::mt19937 wuerfel;
    Partie spiel;
    std::vector<Maschine> maschinen;                    // by machine number; 0 is the host
    std::array<Maschine, zuschauerGrenze> zuschauende;  // machine ersterZuschauer + index
    std::vector<Ausgang> ausgaenge;
    std::uint64_t laufendeNummer = 0;
    Uhr::time_point jetzt;  // of the request being handled
};

}  // namespace net
