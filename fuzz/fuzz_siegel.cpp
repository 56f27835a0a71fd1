// libFuzzer target for the seal of network play. The first byte chooses what is fuzzed:
// even, the bytes after it are the messages ('\n' between them) one side seals, and the
// second and third bytes change one of their frames on the way (a bit flipped, dropped,
// repeated, cut by a byte with its length, or left alone); the other side must open exactly the
// messages before the changed frame (and the repeated one once), each unchanged, and nothing after.
// Odd, the bytes are an opening and an answer as they might come from the wire, which the
// host and the joining machine take apart without harm.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/rahmen.h"
#include "net/siegel.h"

namespace {

namespace siegel = net::siegel;

std::vector<std::string> zerlege(const std::string& text) {
    std::vector<std::string> teile(1);
    for (char c : text) {
        if (c == '\n') {
            teile.emplace_back();
        } else {
            teile.back() += c;
        }
    }
    return teile;
}

// One byte less, and the length that says so.
void kuerze(std::string& r) {
    r.pop_back();
    std::uint32_t laenge = 0;
    for (int i = 0; i < 4; ++i) laenge = (laenge << 8) | static_cast<unsigned char>(r[i]);
    --laenge;
    for (int i = 0; i < 4; ++i) r[i] = static_cast<char>((laenge >> (8 * (3 - i))) & 0xffu);
}

void rahmenUnterwegs(const uint8_t* data, size_t size) {
    if (size < 3) return;
    siegel::Schluessel a, b;
    for (std::size_t i = 0; i < a.senden.size(); ++i) {
        a.senden[i] = b.empfangen[i] = static_cast<unsigned char>(i);
        a.empfangen[i] = b.senden[i] = static_cast<unsigned char>(i + 100);
    }
    const std::vector<std::string> texte =
        zerlege(std::string(reinterpret_cast<const char*>(data) + 3, size - 3));
    siegel::Siegel gast(a), gastgeber(b);
    std::vector<std::string> rahmen;
    for (const std::string& t : texte) rahmen.push_back(gast.versiegle(t));
    const std::size_t k = data[1] % rahmen.size();
    const int wie = data[2] % 5;
    std::size_t erwartet = k;
    std::string draht;
    for (std::size_t i = 0; i < rahmen.size(); ++i) {
        std::string r = rahmen[i];
        if (i == k && wie == 0)
            r[data[2] % r.size()] = static_cast<char>(r[data[2] % r.size()] ^ 0x01);
        if (i == k && wie == 1) continue;
        if (i == k && wie == 2) r += r, erwartet = k + 1;
        if (i == k && wie == 3) kuerze(r);
        if (wie == 4) erwartet = rahmen.size();
        draht += r;
    }
    net::Leser leser(net::groessteNachricht + siegel::siegelBytes());
    leser.fuettere(draht.data(), draht.size());
    std::size_t offen = 0;
    std::string koerper, klar;
    while (leser.naechsterRahmen(koerper) == net::Lesestand::nachricht &&
           gastgeber.oeffne(koerper, klar)) {
        if (offen >= texte.size() || klar != texte[offen]) std::abort();
        ++offen;
    }
    if (offen != erwartet) std::abort();
}

void austausch(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    siegel::Eroeffnung e;
    std::string antwort;
    siegel::Schluessel s;
    if (e.aus(bytes.substr(0, siegel::eroeffnungBytes)))
        siegel::antworte(e, "K7QM2XHR9P", antwort, s);
    // Raw bytes as the host's point: the joining machine takes only a point of the group.
    const siegel::Beitritt beitritt("K7QM2-XHR9P", "");
    if (bytes.size() >= siegel::punktBytes &&
        beitritt.schliesse(bytes.substr(0, siegel::punktBytes), s) &&
        siegel::cpace::mal(std::string(32, '\x01'), bytes.substr(0, siegel::punktBytes)).empty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        austausch(data + 1, size - 1);
    } else {
        rahmenUnterwegs(data, size);
    }
    return 0;
}
