#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "net/gast.h"
#include "net/gastgeber.h"
#include "net/spiegel.h"

// A network game on the loopback address inside one process: a host and joining machines,
// each joining machine with its copy of the game, all polled in turn as the frame clock
// would poll them. Waits count rounds of polling and give up after a bound.
namespace testsupport {

struct Mitspieler {
    std::unique_ptr<net::Gast> gast;
    net::Spiegel spiegel;
    std::vector<nlohmann::json> abgelehnt;  // the host's refusals, in order
};

class NetzRunde {
public:
    // A host on 127.0.0.1 with a port of the system's choosing and the given die seed.
    explicit NetzRunde(std::uint32_t saat, net::Grenzen grenzen = schnelleGrenzen());
    static net::Grenzen schnelleGrenzen();

    net::Gastgeber& host() { return *gastgeber; }
    const net::Partie& hostPartie() const { return gastgeber->tisch().partie(); }
    unsigned short port() const { return gastgeber->port(); }
    const std::string& code() const { return joinCode; }

    // A joining machine with the right code; true once it is welcomed and has the state.
    // ueber: the port it connects to instead of the host's (a bridge to it).
    Mitspieler& trittBei(const std::string& platz = "", unsigned short ueber = 0);
    // Polled in every round after the host: what stands between the machines.
    std::function<void()> nebenbei;
    std::vector<std::unique_ptr<Mitspieler>>& mitspieler() { return gaeste; }

    // One round: the host, then every joining machine, each machine's arrivals played;
    // hostCpu, when given, grows by the processor time the host's part took.
    void runde(double* hostCpu = nullptr);
    bool bis(const std::function<bool()>& erfuellt, int runden = 3000);
    // Every joining machine holds the host's state number and running number.
    bool alleGleich() const;

    // A request of machine 0 (the host) or of joining machine k (1-based), then the rounds
    // until every machine has all the host's events.
    bool fordere(int maschine, const nlohmann::json& anfrage);
    // The one move that is due: the holder of the colour on turn rolls or picks its first
    // candidate. False when no machine holds it or the game is over.
    bool naechsterSchritt();
    // That move's request and its machine, without sending it; false as for naechsterSchritt.
    bool faelligeAnfrage(int& maschine, nlohmann::json& anfrage) const;
    // Sends a request of machine 0 or k, without waiting.
    void sende(int maschine, const nlohmann::json& anfrage);
    // The machine (0 host, k joining machine k) holding colour f, or -1.
    int halter(int farbe) const;

private:
    std::string joinCode;
    std::unique_ptr<net::Gastgeber> gastgeber;
    std::vector<std::unique_ptr<Mitspieler>> gaeste;
};

// The bytes of one message as the game frames them.
std::string gerahmt(const nlohmann::json& nachricht);

}  // namespace testsupport
