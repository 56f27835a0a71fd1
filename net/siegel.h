#pragma once

#include <array>
#include <cstdint>
#include <string>

// The seal over every connection of a network game: before any message the two machines
// run CPace (ristretto255 with SHA-512, initiator and responder) with the join code as the
// password, or the seat token when a machine comes back; keys for each direction come from
// its result, and every message after it travels as a sealed frame. All of it is libsodium's
// primitives composed; no GL, no sockets here, only bytes in and out.
//
// On the wire, as bytes (std::string), in this order:
//   opening  (joining machine) kennung, art ('C' code, 'P' seat token), sid (16 random
//            bytes), zeichen (16 bytes: for 'P' a hash of sid and token, by which the host
//            finds the token without its travelling; zeros for 'C'), Ya (32)
//   answer   (host) kennung, 'Y' and Yb (32); or kennung, 'A', a length byte and the reason
//            of a refusal in clear (no secret is known to either side yet)
//   frames   a 4-byte length, big-endian, outside the seal, then that many bytes sealed
//            (ChaCha20-Poly1305, the frame's number in each direction as nonce, the length
//            as associated data): a frame changed, cut, dropped, repeated or moved does
//            not open.
// kennung's first byte makes an older program read a length far beyond its cap.
namespace net::siegel {

using Bytes = std::string;

constexpr std::size_t punktBytes = 32;
constexpr std::size_t sidBytes = 16;
constexpr std::size_t zeichenBytes = 16;
constexpr std::size_t schluesselBytes = 32;
extern const char kennung[4];
constexpr std::size_t eroeffnungBytes = 4 + 1 + sidBytes + zeichenBytes + punktBytes;
// Bytes a sealed frame carries beyond its message.
std::size_t siegelBytes();

// The draft's building blocks, kept apart so that its test vectors check them.
namespace cpace {
Bytes lvCat(std::initializer_list<Bytes> teile);
Bytes generatorString(const Bytes& prs, const Bytes& ci, const Bytes& sid);
// Empty when the hash gives no point (it always does).
Bytes generator(const Bytes& prs, const Bytes& ci, const Bytes& sid);
// y times the point p; empty when p is no point or the result is the neutral element.
Bytes mal(const Bytes& y, const Bytes& p);
Bytes iskIr(const Bytes& sid, const Bytes& k, const Bytes& ya, const Bytes& ada, const Bytes& yb,
            const Bytes& adb);
}  // namespace cpace

struct Schluessel {
    std::array<unsigned char, schluesselBytes> senden{}, empfangen{};
};

struct Eroeffnung {
    char art = 'C';
    Bytes sid, zeichen, ya;
    Bytes alsBytes() const;
    // From exactly eroeffnungBytes bytes that begin with kennung; false for anything else.
    bool aus(const Bytes& bytes);
};

// The hash by which a seat token is named in an opening, and whether an opening names platz.
Bytes platzZeichen(const Bytes& sid, const std::string& platz);
bool nennt(const Eroeffnung& e, const std::string& platz);

// The joining machine's half: draws its scalar and sid, and takes the host's point.
class Beitritt {
public:
    // With platz empty the password is the code, else the seat token.
    Beitritt(const std::string& code, const std::string& platz);
    const Bytes& eroeffnung() const { return anfang; }
    // False when yb is no point of the exchange.
    bool schliesse(const Bytes& yb, Schluessel& schluessel) const;

private:
    std::string passwort;
    Eroeffnung e;
    Bytes skalar, anfang;
};

// The host's half: the answer to an opening under the password it chose for it, and its keys.
bool antworte(const Eroeffnung& e, const std::string& passwort, Bytes& antwort,
              Schluessel& schluessel);
Bytes ablehnung(const std::string& grund);

// The passwords as CPace takes them: a code as compared (capitals, no dashes).
std::string codePasswort(const std::string& code);

// One direction's frames of one connection.
class Siegel {
public:
    explicit Siegel(const Schluessel& s) : schluessel(s) {}
    // The whole frame, its length first.
    Bytes versiegle(const Bytes& klartext);
    // A frame's sealed bytes (without its length) into klartext; false for any frame that
    // is not the next one of the peer's, unchanged.
    bool oeffne(const Bytes& versiegelt, Bytes& klartext);

private:
    Schluessel schluessel;
    std::uint64_t gesendet = 0, empfangen = 0;
};

}  // namespace net::siegel
