#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/rahmen.h"
#include "net/seite.h"
#include "net/tisch.h"

// The hosting machine's side of a network game: a TCP port, the connections of the joining
// machines, and the Tisch that decides. Polled from the frame clock; no threads.
//
// Who gets in: the connection opens with the exchange of net/siegel.h under the code (or a
// seat token of this game), and the first sealed message must be the greeting with the right
// code, at most groessterGruss bytes and within grussFrist; nothing else is read before.
// Connections in their greeting are held apart from the machines: at most gruesseJeAdresse from one
// address and gruesse in all, and a new one beyond either closes the oldest such one (an idle
// connection never keeps a quick greeting out). A wrong code closes the connection; an
// address that has sent falscheCodes wrong ones within codeFenster is refused at its next
// openings by code until the window has passed, while one by a seat token of this game still
// gets its seat. At most verbindungen greeted connections.
//
// Once greeted, a connection has pulses both ways and is closed after puls.stille without a
// byte, and when more than warteschlange bytes wait for a machine that does not read.
//
// With a page (bieteSeite), a caller whose first bytes are an HTTP request gets the web
// edition's file it names, or a refusal, and is closed. Until its answer is out it counts as a
// connection in its greeting: the same limits and, for its request, the same grussFrist.
namespace net {

constexpr unsigned short standardPort = 47800;

// The line that names port and code, "Netzspiel offen: Port <port>, Code <code>", in the
// game's language: the host prints it and shows it on its lid, --help quotes it.
std::string offenZeile(const std::string& port, const std::string& code);

struct Grenzen {
    std::chrono::milliseconds grussFrist{5000};
    int gruesseJeAdresse = 4;
    int gruesse = 32;
    int verbindungen = 8;
    int falscheCodes = 3;
    std::chrono::milliseconds codeFenster{60000};
    std::size_t warteschlange = groessteWarteschlange;
    Puls puls;
};

class Gastgeber {
public:
    // Opens the port on every address (adresse "127.0.0.1": loopback only); port 0 lets the
    // system choose. Null with fehler set when the port cannot be opened.
    static std::unique_ptr<Gastgeber> oeffne(unsigned short port, const std::string& code,
                                             std::uint32_t saat, std::string& fehler,
                                             const std::string& adresse = "0.0.0.0",
                                             Grenzen grenzen = Grenzen());
    ~Gastgeber();

    unsigned short port() const;
    // The port is open on IPv6 (and, on every address, IPv4's with it).
    bool ipv6() const;
    const Tisch& tisch() const;
    // The line that names port and code, on standard output and on the lid.
    std::string offenText() const;
    // Serves the web edition's files on the port from now on.
    void bieteSeite(std::shared_ptr<const Seite> seite);
    // "Im Browser: http://<address>:<port>/#<code>" when a page is served, else empty.
    std::string browserText() const;
    // Connections open now, greeted or not.
    int verbindungen() const;
    // The most bytes that have waited at once to be sent on any one connection, since the
    // port was opened.
    std::size_t meisteWartende() const;

    // The game of the host's save, before the first poll: see Tisch::fahreFort.
    bool fahreFort(const logic::SpielStand& stand, const Sitze& sitze,
                   const std::vector<std::string>& plaetze, int augen = 0);
    // Called with the Tisch whenever it has new events, before any of them goes out: the
    // host's save then holds every event a machine may have seen, an open roll among them.
    void sichereVorDemSenden(std::function<void(const Tisch&)> sichere);

    // Runs what the network has brought, then sends what the Tisch has left.
    void takt();
    // A request of the host's own players: the same checks as every machine's.
    void anfrage(const nlohmann::json& anfrage);
    // The events and answers for the host's own game, oldest first.
    std::deque<nlohmann::json>& eigene();

    struct Innen;

private:
    explicit Gastgeber(std::unique_ptr<Innen> innen);
    std::unique_ptr<Innen> innen;
};

}  // namespace net
