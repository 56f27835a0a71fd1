/*
 * Agrees on keys between two machines that know the same password and then seals each message with
 * them. Beitritt draws a secret scalar and makes the opening; the host parses it with
 * Eroeffnung::aus, picks the password and calls antworte, and Beitritt::schliesse turns the host's
 * point into the matching keys. Both sides hash the same transcript, so a differing password, sid
 * or clear field gives differing keys, which shows only when the first sealed frame fails to open.
 * A Siegel then counts the frames of each direction, so they must be opened in exactly the order
 * they were sealed.
 */
#include "net/siegel.h"

#include <sodium.h>

#include <cstdlib>

#include "net/code.h"

namespace net::siegel {

const char kennung[4] = {'\xf0', 'b', 's', '\x02'};

namespace {

const char* const dsi = "CPaceRistretto255";
const char* const dsiIsk = "CPaceRistretto255_ISK";
const char* const kanal = "brettspiel";
constexpr std::size_t shaBlock = 128;  // SHA-512's input block
// The keys' context and their numbers for either direction.
const char kontext[crypto_kdf_CONTEXTBYTES + 1] = "brettspl";
constexpr std::uint64_t zumGastgeber = 1, zumGast = 2;

void bereit() {
    // The static runs sodium_init once, however often bereit is called. A negative result means
    // the library cannot be used, and the program stops rather than go on without it.
    static const bool geladen = sodium_init() >= 0;
    if (!geladen) std::abort();
}

const unsigned char* u(const Bytes& b) {
    return reinterpret_cast<const unsigned char*>(b.data());
}
unsigned char* u(Bytes& b) {
    return reinterpret_cast<unsigned char*>(&b[0]);
}

// A length as a variable number of bytes, seven bits in each, lowest first, with the top bit set
// while more follow. 300 becomes ac 02; 0 still gives one zero byte, which is why the loop tests
// at its end.
Bytes laengeVorn(std::size_t n) {
    Bytes l;
    do {
        const auto tief = static_cast<unsigned char>(n & 0x7fu);
        n >>= 7;
        l += static_cast<char>(n != 0 ? (tief | 0x80u) : tief);
    } while (n != 0);
    return l;
}

Bytes sha512(const Bytes& b) {
    Bytes h(crypto_hash_sha512_BYTES, '\0');
    crypto_hash_sha512(u(h), u(b), b.size());
    return h;
}

Bytes laengeBytes(std::size_t n) {
    Bytes l(4, '\0');
    for (int i = 0; i < 4; ++i) l[i] = static_cast<char>((n >> (8 * (3 - i))) & 0xffu);
    return l;
}

std::array<unsigned char, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce(std::uint64_t n) {
    // The counter fills the first 8 of the 12 bytes, lowest first, and the last 4 stay zero. A
    // nonce must not repeat under one key; the counters in Siegel and the separate key for each
    // direction see to that.
    std::array<unsigned char, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> z{};
    for (int i = 0; i < 8; ++i) z[i] = static_cast<unsigned char>((n >> (8 * i)) & 0xffu);
    return z;
}

Bytes zufall(std::size_t n) {
    bereit();
    Bytes b(n, '\0');
    randombytes_buf(u(b), n);
    return b;
}

Bytes kennungBytes() {
    return Bytes(kennung, sizeof kennung);
}

// The associated data of either side: what travels in clear is bound into the keys.
Bytes adA(const Eroeffnung& e) {
    return kennungBytes() + e.art + e.zeichen;
}

// Keys per direction from the ISK; the joining machine sends with the first.
Schluessel schluesselAus(const Bytes& isk, bool gastgeber) {
    unsigned char haupt[crypto_kdf_KEYBYTES];
    crypto_generichash(haupt, sizeof haupt, u(isk), isk.size(), nullptr, 0);
    // The two roles swap the numbers, so that what the host sends with is what the joining machine
    // receives with.
    Schluessel s;
    crypto_kdf_derive_from_key(s.senden.data(), s.senden.size(), gastgeber ? zumGast : zumGastgeber,
                               kontext, haupt);
    crypto_kdf_derive_from_key(s.empfangen.data(), s.empfangen.size(),
                               gastgeber ? zumGastgeber : zumGast, kontext, haupt);
    sodium_memzero(haupt, sizeof haupt);
    return s;
}

Bytes skalarMalGenerator(const Bytes& skalar, const std::string& passwort, const Bytes& sid) {
    return cpace::mal(skalar, cpace::generator(passwort, kanal, sid));
}

}  // namespace

std::size_t siegelBytes() {
    return crypto_aead_chacha20poly1305_ietf_ABYTES;
}

namespace cpace {

Bytes lvCat(std::initializer_list<Bytes> teile) {
    Bytes b;
    for (const Bytes& t : teile) b += laengeVorn(t.size()) + t;
    return b;
}

// The zeros fill SHA-512's first block after DSI and PRS.
Bytes generatorString(const Bytes& prs, const Bytes& ci, const Bytes& sid) {
    // The leading 1 is the length byte of the zeros themselves, which lvCat will add. With a
    // password of 8 bytes belegt is 1 + 1 + 8 + 1 + 17 = 28, so 100 zeros follow and ci begins
    // exactly at byte 128. A password too long for the block gets no zeros.
    const std::size_t belegt = 1 + laengeVorn(prs.size()).size() + prs.size() +
                               laengeVorn(std::string(dsi).size()).size() + std::string(dsi).size();
    const std::size_t null = shaBlock > belegt ? shaBlock - belegt : 0;
    return lvCat({dsi, prs, Bytes(null, '\0'), ci, sid});
}

Bytes generator(const Bytes& prs, const Bytes& ci, const Bytes& sid) {
    bereit();
    const Bytes h = sha512(generatorString(prs, ci, sid));
    Bytes g(punktBytes, '\0');
    if (crypto_core_ristretto255_from_hash(u(g), u(h)) != 0) return {};
    return g;
}

Bytes mal(const Bytes& y, const Bytes& p) {
    bereit();
    // libsodium reads fixed lengths from bare pointers, so the sizes are checked first. This also
    // passes on the empty result of a failed generator as an empty result here.
    if (y.size() != crypto_scalarmult_ristretto255_SCALARBYTES || p.size() != punktBytes) return {};
    Bytes q(punktBytes, '\0');
    // Fails for an encoding that is no point and for the neutral element as result.
    if (crypto_scalarmult_ristretto255(u(q), u(y), u(p)) != 0) return {};
    return q;
}

Bytes iskIr(const Bytes& sid, const Bytes& k, const Bytes& ya, const Bytes& ada, const Bytes& yb,
            const Bytes& adb) {
    // The joining machine's point and data come first on both sides, whoever calculates; in
    // another order the two hashes would differ.
    return sha512(lvCat({dsiIsk, sid, k}) + lvCat({ya, ada}) + lvCat({yb, adb}));
}

}  // namespace cpace

Bytes Eroeffnung::alsBytes() const {
    return kennungBytes() + art + sid + zeichen + ya;
}

bool Eroeffnung::aus(const Bytes& b) {
    // With the exact size known, the fixed offsets below stay in range: art at 4, sid at 5,
    // zeichen at 21, ya at 37, 69 bytes in all.
    if (b.size() != eroeffnungBytes || b.compare(0, 4, kennungBytes()) != 0) return false;
    art = b[4];
    if (art != 'C' && art != 'P') return false;
    sid = b.substr(5, sidBytes);
    zeichen = b.substr(5 + sidBytes, zeichenBytes);
    ya = b.substr(5 + sidBytes + zeichenBytes, punktBytes);
    return true;
}

Bytes platzZeichen(const Bytes& sid, const std::string& platz) {
    bereit();
    // The sid goes into the hash, so one token is named differently in each opening.
    const Bytes text = cpace::lvCat({"brettspiel-platz", sid, platz});
    Bytes z(zeichenBytes, '\0');
    crypto_generichash(u(z), z.size(), u(text), text.size(), nullptr, 0);
    return z;
}

bool nennt(const Eroeffnung& e, const std::string& platz) {
    const Bytes z = platzZeichen(e.sid, platz);
    // sodium_memcmp needs equal lengths, so the size test stands before it; its running time does
    // not tell where the bytes differ.
    return e.art == 'P' && e.zeichen.size() == z.size() &&
           sodium_memcmp(u(z), u(e.zeichen), z.size()) == 0;
}

std::string codePasswort(const std::string& code) {
    return normiereCode(code);
}

Beitritt::Beitritt(const std::string& code, const std::string& platz)
    : passwort(platz.empty() ? codePasswort(code) : platz) {
    e.art = platz.empty() ? 'C' : 'P';
    // The sid must be drawn first: both the token's hash and the generator behind ya depend on it.
    // zufall also initialises libsodium before the scalar is drawn.
    e.sid = zufall(sidBytes);
    e.zeichen = platz.empty() ? Bytes(zeichenBytes, '\0') : platzZeichen(e.sid, platz);
    skalar.assign(crypto_core_ristretto255_SCALARBYTES, '\0');
    crypto_core_ristretto255_scalar_random(u(skalar));
    e.ya = skalarMalGenerator(skalar, passwort, e.sid);
    anfang = e.alsBytes();
}

bool Beitritt::schliesse(const Bytes& yb, Schluessel& schluessel) const {
    const Bytes k = cpace::mal(skalar, yb);
    // k is empty when yb has the wrong length, is no valid point or gives the neutral element.
    // schluessel is left untouched then.
    if (k.empty() || e.ya.empty()) return false;
    schluessel = schluesselAus(cpace::iskIr(e.sid, k, e.ya, adA(e), yb, kennungBytes()), false);
    return true;
}

bool antworte(const Eroeffnung& e, const std::string& passwort, Bytes& antwort,
              Schluessel& schluessel) {
    Bytes skalar(crypto_core_ristretto255_SCALARBYTES, '\0');
    bereit();
    crypto_core_ristretto255_scalar_random(u(skalar));
    const Bytes yb = skalarMalGenerator(skalar, passwort, e.sid);
    const Bytes k = cpace::mal(skalar, e.ya);
    // The scalar is needed only for the two products above, so it is wiped at once, before the
    // return that handles a failure.
    sodium_memzero(u(skalar), skalar.size());
    if (yb.empty() || k.empty()) return false;
    schluessel = schluesselAus(cpace::iskIr(e.sid, k, e.ya, adA(e), yb, kennungBytes()), true);
    antwort = kennungBytes() + 'Y' + yb;
    return true;
}

Bytes ablehnung(const std::string& grund) {
    // The length travels in a single byte, so the reason is cut to 255 bytes.
    const Bytes text = grund.substr(0, 255);
    return kennungBytes() + 'A' + static_cast<char>(text.size()) + text;
}

Bytes Siegel::versiegle(const Bytes& klartext) {
    // The length counts the tag as well: 10 bytes of message and a tag of 16 give a length of 26
    // and a frame of 30 bytes. The same four bytes go into the encryption as associated data.
    const Bytes laenge = laengeBytes(klartext.size() + siegelBytes());
    Bytes rahmen = laenge + Bytes(klartext.size() + siegelBytes(), '\0');
    const auto n = nonce(gesendet++);
    crypto_aead_chacha20poly1305_ietf_encrypt(u(rahmen) + laenge.size(), nullptr, u(klartext),
                                              klartext.size(), u(laenge), laenge.size(), nullptr,
                                              n.data(), schluessel.senden.data());
    return rahmen;
}

bool Siegel::oeffne(const Bytes& versiegelt, Bytes& klartext) {
    // Keeps the subtraction below from wrapping around for a frame shorter than its tag.
    if (versiegelt.size() < siegelBytes()) return false;
    // Rebuilt from the real size, this equals the prefix the sender bound in only if nothing was
    // cut or added.
    const Bytes laenge = laengeBytes(versiegelt.size());
    // One byte more than the message, so that an empty one has a place too.
    Bytes klar(versiegelt.size() - siegelBytes() + 1, '\0');
    const auto n = nonce(empfangen);
    if (crypto_aead_chacha20poly1305_ietf_decrypt(u(klar), nullptr, nullptr, u(versiegelt),
                                                  versiegelt.size(), u(laenge), laenge.size(),
                                                  n.data(), schluessel.empfangen.data()) != 0)
        return false;
    // The counter moves only after a frame has opened, so a failed one leaves both it and klartext
    // as they were.
    ++empfangen;
    klar.pop_back();
    klartext = std::move(klar);
    return true;
}

}  // namespace net::siegel
