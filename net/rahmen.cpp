/*
 * Turns a JSON message into a length-prefixed frame and cuts such frames back out of a growing
 * buffer. On the receiving side fuettere appends whatever bytes arrived, and naechste takes one
 * frame through naechsterRahmen and parses it, so a caller repeats it while it reports nachricht.
 */
#include "net/rahmen.h"

namespace net {

std::string rahmen(const nlohmann::json& nachricht) {
    const std::string text = nachricht.dump();
    const auto laenge = static_cast<std::uint32_t>(text.size());
    std::string bytes(laengenBytes, '\0');
    // The highest byte goes first: a text of 300 bytes gets the prefix 00 00 01 2c.
    for (std::size_t i = 0; i < laengenBytes; ++i)
        bytes[i] = static_cast<char>((laenge >> (8 * (laengenBytes - 1 - i))) & 0xffu);
    return bytes + text;
}

void Leser::fuettere(const char* daten, std::size_t anzahl) {
    puffer.append(daten, anzahl);
}

Lesestand Leser::naechste(nlohmann::json& nachricht) {
    std::string text;
    const Lesestand stand = naechsterRahmen(text);
    if (stand != Lesestand::nachricht) return stand;
    nachricht = nlohmann::json::parse(text, nullptr, false);
    return nachricht.is_discarded() ? Lesestand::keinJson : Lesestand::nachricht;
}

Lesestand Leser::naechsterRahmen(std::string& koerper) {
    if (puffer.size() < laengenBytes) return Lesestand::unvollstaendig;
    std::uint32_t laenge = 0;
    for (std::size_t i = 0; i < laengenBytes; ++i)
        laenge = (laenge << 8) | static_cast<unsigned char>(puffer[i]);
    if (laenge == 0) return Lesestand::leer;
    if (laenge > grenze) return Lesestand::zuGross;
    if (puffer.size() < laengenBytes + laenge) return Lesestand::unvollstaendig;
    // Only a whole frame leaves the buffer; the returns above keep its bytes, so a later call
    // reads the same prefix again.
    koerper = puffer.substr(laengenBytes, laenge);
    puffer.erase(0, laengenBytes + laenge);
    return Lesestand::nachricht;
}

}  // namespace net
