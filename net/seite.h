#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/asio.h"

// The web edition's page and files, served on the host's own port to a browser that asks by
// HTTP. Only the five files of the table are ever read, once, when the page is loaded; a
// request names one of them by exact match or gets 404, so no path is built from it.
// A request to upgrade "/" to WebSocket is the tab's game connection: see WebSocket.
namespace net {

// The most bytes of a request line and its headers together.
constexpr std::size_t groessteAnfrage = 8 * 1024;

class Seite {
public:
    struct Datei {
        std::string pfad;  // as requested, "/index.html"
        std::string art;   // Content-Type
        std::string inhalt;
    };

    // The five files from ordner; null when one of them is missing.
    static std::shared_ptr<const Seite> lade(const std::string& ordner);
    // The web edition's folder: build-web/ in or beside the game's data folder, else the
    // installed one; empty when none holds the files.
    static std::string findeOrdner();
    // The names and types of the files, "/" being index.html.
    static const std::vector<Datei>& tabelle();

    // The answer to one request's method, target and Upgrade header (empty: none).
    std::string antwort(const std::string& methode, const std::string& ziel, bool upgrade) const;

private:
    std::vector<Datei> dateien;
};

// A request while it comes in: its bytes are fed as they arrive, until the answer is known.
class Anfrage {
public:
    explicit Anfrage(std::shared_ptr<const Seite> seite);
    ~Anfrage();
    // True once the answer is known (then in antwort): the request is complete or bad.
    bool fuettere(const char* daten, std::size_t anzahl);
    const std::string& antwort() const { return fertig; }
    // The request is complete and asks for the game's WebSocket; its answer is the
    // WebSocket's to give.
    bool webSocket() const { return willWebSocket; }

    struct Innen;

private:
    friend class WebSocket;
    std::unique_ptr<Innen> innen;
    std::string fertig;
    bool willWebSocket = false;
};

// A browser's game connection after its upgrade: Beast's WebSocket over the socket. The
// binary messages' payloads are the same byte stream a native machine sends over TCP, cut
// anywhere; a message larger than the bound ends the connection.
class WebSocket {
public:
    using Fertig = std::function<void(const boost::system::error_code&, std::size_t)>;

    WebSocket(asio::ip::tcp::socket socket, std::size_t groessteNachricht);
    ~WebSocket();
    // Answers the request that asked for it, then calls fertig; an error there when the
    // request was no valid upgrade (Beast has answered it with its refusal).
    void nimmAn(const Anfrage& anfrage, Fertig fertig);
    void setzeGrenze(std::size_t groessteNachricht);
    void lies(asio::mutable_buffer puffer, Fertig fertig);
    void schreibe(asio::const_buffer bytes, Fertig fertig);
    void schliesse();

    struct Innen;

private:
    std::unique_ptr<Innen> innen;
};

// The first bytes of an HTTP request: a method word in capitals. A frame of the game starts
// with its version marker or a small length, never with a capital letter.
bool istHttp(unsigned char erstesByte);

// This machine's address in its own network (the first IPv4 one that is not loopback), for
// a link a friend's browser can open; 127.0.0.1 when it has none.
std::string eigeneAdresse();

}  // namespace net
