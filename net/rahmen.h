#pragma once

#include <chrono>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

// The framing of every message between the machines of a network game: a 4-byte length,
// big-endian, then that many bytes; on the wire these are sealed (net/siegel.h), inside the
// seal and in the older plain protocol they are the JSON text. No GL, no sockets here.
namespace net {

// The largest message either side reads; the greeting before the join code is right is
// held to far less.
constexpr std::size_t groessteNachricht = 64 * 1024;
constexpr std::size_t groessterGruss = 1024;
constexpr std::size_t laengenBytes = 4;
// The most bytes either side holds for a peer that does not read.
constexpr std::size_t groessteWarteschlange = 256 * 1024;

// The heartbeat of a greeted connection: {"art": "puls"} every abstand both ways, and a
// connection that has brought no byte for stille counts as gone.
struct Puls {
    std::chrono::milliseconds abstand{1000};
    std::chrono::milliseconds stille{5000};
};

// The bytes that carry one message.
std::string rahmen(const nlohmann::json& nachricht);

enum class Lesestand {
    unvollstaendig,  // more bytes are needed
    nachricht,       // one message was taken out
    leer,            // a length of 0: no message of ours
    zuGross,         // a length beyond the limit, seen before its bytes are waited for
    keinJson,        // the text does not parse
    falscherCode,    // the first sealed frame does not open: the other side has another code
    siegelBruch,     // a later sealed frame does not open: changed, cut, dropped or repeated
    alteVersion      // the peer speaks the older plain protocol
};

// Collects the bytes of one connection and takes the messages out of them one by one. After
// any state but unvollstaendig or nachricht the connection is to be closed.
class Leser {
public:
    explicit Leser(std::size_t grenze) : grenze(grenze) {}
    void setzeGrenze(std::size_t neu) { grenze = neu; }
    std::size_t hoechstens() const { return grenze; }
    void fuettere(const char* daten, std::size_t anzahl);
    Lesestand naechste(nlohmann::json& nachricht);
    // The next frame's bytes as they are (nachricht: one was taken out).
    Lesestand naechsterRahmen(std::string& koerper);
    // Bytes waiting that are not yet a whole message.
    std::size_t wartend() const { return puffer.size(); }

private:
    std::string puffer;
    std::size_t grenze;
};

}  // namespace net
