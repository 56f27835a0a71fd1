#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/asio.h"
#include "net/rahmen.h"
#include "net/seite.h"
#include "net/siegel.h"

// One TCP connection of a network game, either side: reads frames into checked messages
// and writes messages in order. Driven by the io_context its owner polls; no threads.
//
// What it holds for the other side is capped: a peer that stops reading until more than
// warteGrenze bytes wait is disconnected. Once awake (halteWach), it sends {"art": "puls"}
// every puls.abstand while nothing else waits to be written, swallows the peer's pulses, and
// closes when no byte has come for puls.stille: a link that has gone silent counts as gone.
//
// Before any message the two sides run the exchange of net/siegel.h; every message after it
// is sealed, and what is sent before it waits for the keys. A frame that does not open ends
// the connection (falscherCode when it is the first, siegelBruch after). A peer of the older
// plain protocol is told so in its own form by the host; the joining side reports it as
// alteVersion. A host's refusal in clear comes as the message {"art": "abgelehnt", ...}.
// A host answers a caller whose first bytes are an HTTP request for a file with one answer
// and closes; that caller never reaches the exchange. A request to upgrade to WebSocket is a
// browser's: from its answer on, the WebSocket's messages carry the same bytes as TCP, with
// the same exchange, seal, pulses and bounds.
namespace net {

// The password of a host's connection, chosen for its opening: empty to refuse for grund.
struct Einlass {
    std::string passwort;
    std::string grund;
};

// The joining side's code and seat token (empty: none), or the host's choice of password.
struct Zugang {
    std::string code, platz;
    std::function<Einlass(const siegel::Eroeffnung&)> waehle;
    std::shared_ptr<const Seite> seite;  // the host's web edition, if it has one
};

// What the host tells a program of the older plain protocol.
extern const char* const neuereVersion;

class Leitung : public std::enable_shared_from_this<Leitung> {
public:
    // A message, or the state that ends the reading (leer, zuGross); a text that is no JSON
    // comes as keinJson and reading goes on.
    using Empfang = std::function<void(Lesestand stand, const nlohmann::json& nachricht)>;
    using Ende = std::function<void()>;

    Leitung(asio::ip::tcp::socket socket, Zugang zugang, std::size_t grenze,
            std::size_t warteGrenze = groessteWarteschlange);
    // Starts reading; ende is called once, when the connection is gone or closed.
    void beginne(Empfang empfang, Ende ende);
    void setzeGrenze(std::size_t grenze);
    void sende(const nlohmann::json& nachricht);
    // From now on pulses both ways and a watch for silence.
    void halteWach(Puls puls);
    // Closes once what is queued has been written (a refusal that is to arrive).
    void schliesseNachSenden();
    void schliesse();
    bool offen() const { return istOffen; }
    const asio::ip::address& adresse() const { return gegenueber; }
    // The most that has waited at once.
    std::size_t hoechstensGewartet() const { return meisteBytes; }
    // Closed because the peer was silent for too long.
    bool verstummt() const { return stumm; }
    // The exchange is done: messages travel sealed.
    bool versiegelt() const { return aus != nullptr; }
    // The host's connection was opened with a seat token.
    bool mitPlatz() const { return platzEroeffnung; }
    // The caller's request is complete and its answer on the way.
    bool antwortet() const { return anfrage != nullptr && schliessen; }
    // The caller is a browser tab, over WebSocket.
    bool browser() const { return ws != nullptr; }

private:
    void lies();
    void schreib();
    void beende();
    void wache();
    void schreibeRoh(std::string bytes);
    // The exchange from the bytes so far; false while it waits for more.
    bool tausche();
    bool tauscheAlsGast();
    bool tauscheAlsGastgeber();
    // Takes the bytes so far as an HTTP request when they start as one (host).
    bool nimmAnfrage();
    // An HTTP caller's bytes; its answer goes out once the request is known.
    void frage(const char* daten, std::size_t anzahl);
    void werdeWebSocket();
    // The most bytes one WebSocket message may carry: a whole frame.
    std::size_t nachrichtGrenze() const;
    void versiegle(const siegel::Schluessel& schluessel);
    // One sealed frame's message, or the state that ends the reading.
    Lesestand oeffne(const std::string& koerper, nlohmann::json& nachricht);

    asio::ip::tcp::socket socket;
    asio::ip::address gegenueber;
    Zugang zugang;
    Leser leser;
    std::string roh;  // the bytes of the exchange
    std::unique_ptr<siegel::Beitritt> beitritt;
    std::unique_ptr<Anfrage> anfrage;      // an HTTP caller's request
    std::unique_ptr<WebSocket> ws;         // a browser's, once upgraded; then socket is its
    std::unique_ptr<siegel::Siegel> aus;   // after the exchange
    std::deque<nlohmann::json> vorSiegel;  // messages sent before it
    bool ersterRahmen = true;
    bool platzEroeffnung = false;
    std::array<char, 4096> puffer{};
    std::deque<std::string> warteschlange;
    std::size_t warteBytes = 0;
    std::size_t meisteBytes = 0;
    std::size_t warteGrenze;
    asio::steady_timer wecker;
    Puls puls;
    bool wach = false;
    std::chrono::steady_clock::time_point letzteBytes;
    Empfang empfang;
    Ende ende;
    bool istOffen = true;
    bool schreibt = false;
    bool schliessen = false;  // after the queue
    bool stumm = false;
};

}  // namespace net
