#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "net/siegel.h"

namespace {

using net::siegel::Bytes;
namespace cpace = net::siegel::cpace;

Bytes hex(const std::string& h) {
    Bytes b;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2)
        b += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return b;
}

// The draft's test vectors for ristretto255 with SHA-512.
const Bytes sid = hex("7e4b4791d6a8ef019b936c79fb7f2c57");
const Bytes ci = hex("0b415f696e69746961746f720b425f726573706f6e646572");
const Bytes ya = hex("da3d23700a9e5699258aef94dc060dfda5ebb61f02a5ea77fad53f4ff0976d08");
const Bytes yb = hex("d2316b454718c35362d83d69df6320f38578ed5984651435e2949762d900b80d");
const Bytes gErwartet = hex("222b6b195fe84b1652badb6f6a3ae3d24341e7306967f0b8115b40d5698c7e56");
const Bytes yaPunkt = hex("d6bac480f2c386c394efc7c47adb9925dcd2630b64f240c50f8d0eec482b9157");
const Bytes ybPunkt = hex("3ea7e0b19560d7c0b0f5734f63b955286dfa8232b5ebe63324e2d9e7433f7258");
const Bytes kErwartet = hex("80b69a8a76457ab6a4d7f887a4bf6b55a2f80ac19c333f917a05fc9887c8b40f");

TEST(NetSiegel, TheExchangeMatchesTheDraftsVectors) {
    const Bytes gs = cpace::generatorString("Password", ci, sid);
    ASSERT_EQ(gs.size(), 170u);
    EXPECT_EQ(gs.substr(0, 28), hex("11435061636552697374726574746f3235350850617373776f726464"));
    EXPECT_EQ(gs.substr(28, 100), Bytes(100, '\0'));
    EXPECT_EQ(gs.substr(128), Bytes("\x18") + ci + "\x10" + sid);

    const Bytes g = cpace::generator("Password", ci, sid);
    EXPECT_EQ(g, gErwartet);
    EXPECT_EQ(cpace::mal(ya, g), yaPunkt);
    EXPECT_EQ(cpace::mal(yb, g), ybPunkt);
    EXPECT_EQ(cpace::mal(ya, ybPunkt), kErwartet);
    EXPECT_EQ(cpace::mal(yb, yaPunkt), kErwartet);
    EXPECT_EQ(cpace::iskIr(sid, kErwartet, yaPunkt, "ADa", ybPunkt, "ADb"),
              hex("b69effbf61b51d56401c0f65601abe428de8206feaaf0e32198896dcae7b35cd"
                  "2b38950a39dfd5d4a79164614c2984f7daa460b588c1e80c3fa2068af7900447"));

    // The draft's scalar multiplication, and the inputs that must abort the exchange.
    const Bytes s = hex("7cd0e075fa7955ba52c02759a6c90dbbfc10e6d40aea8d283e407d88cf538a05");
    EXPECT_EQ(
        cpace::mal(s, hex("2c3c6b8c4f3800e7aef6864025b4ed79bd599117e427c41bd47d93d654b4a51c")),
        hex("7c13645fe790a468f62c39beb7388e541d8405d1ade69d1778c5fe3e7f6b600e"));
    EXPECT_EQ(
        cpace::mal(s, hex("2b3c6b8c4f3800e7aef6864025b4ed79bd599117e427c41bd47d93d654b4a51c")), "");
    EXPECT_EQ(cpace::mal(s, Bytes(32, '\0')), "");
}

// Both sides of one exchange: the joining machine's opening, the host's answer under its
// own password, and the keys of each.
struct Paar {
    net::siegel::Schluessel gast, gastgeber;
    bool gleich = false;  // both sides came to keys
};

Paar tausche(const std::string& gastCode, const std::string& platz,
             const std::string& gastgeberPasswort) {
    Paar p;
    net::siegel::Beitritt beitritt(gastCode, platz);
    net::siegel::Eroeffnung e;
    if (!e.aus(beitritt.eroeffnung())) return p;
    Bytes antwort;
    if (!net::siegel::antworte(e, gastgeberPasswort, antwort, p.gastgeber)) return p;
    if (antwort.size() != 5 + net::siegel::punktBytes || antwort[4] != 'Y') return p;
    p.gleich = beitritt.schliesse(antwort.substr(5), p.gast);
    return p;
}

// What the host makes of the bytes of each row: every message that opened, then whether
// the frame that failed came.
struct Verlauf {
    std::vector<Bytes> offen;
    bool abgebrochen = false;
};

Verlauf empfange(net::siegel::Siegel& siegel, const std::vector<Bytes>& rahmen) {
    Verlauf v;
    for (const Bytes& r : rahmen) {
        Bytes klar;
        if (r.size() < 4 || !siegel.oeffne(r.substr(4), klar)) {
            v.abgebrochen = true;
            return v;
        }
        v.offen.push_back(klar);
    }
    return v;
}

struct Faelschung {
    const char* name;
    const char* gastCode;  // the host's code is K7QM2-XHR9P
    // The frames as they arrive, from the frames the joining machine sealed (a, b, c).
    std::function<std::vector<Bytes>(const std::vector<Bytes>&)> unterwegs;
    int offen;  // messages that open before the connection ends; 3 and no end: all well
};

const Faelschung faelschungen[] = {
    {"richtig", "k7qm2 xhr9p", [](const auto& r) { return r; }, 3},
    {"ein Byte gekippt", "K7QM2-XHR9P",
     [](auto r) {
         r[1][9] = static_cast<char>(r[1][9] ^ 0x01);
         return r;
     },
     1},
    {"wiederholt", "K7QM2-XHR9P",
     [](const auto& r) {
         return std::vector<Bytes>{r[0], r[0]};
     },
     1},
    {"ausgelassen", "K7QM2-XHR9P",
     [](const auto& r) {
         return std::vector<Bytes>{r[0], r[2]};
     },
     1},
    {"vertauscht", "K7QM2-XHR9P",
     [](const auto& r) {
         return std::vector<Bytes>{r[1], r[0]};
     },
     0},
    {"gekuerzt", "K7QM2-XHR9P",
     [](auto r) {
         r[0].pop_back();
         r[0][3] = static_cast<char>(r[0][3] - 1);  // the length that fits what is left
         return r;
     },
     0},
    {"falscher Code", "K7QM2-XHR9Q", [](const auto& r) { return r; }, 0},
};

TEST(NetSiegel, AFrameThatIsNotTheNextOneUnchangedDoesNotOpen) {
    for (const Faelschung& f : faelschungen) {
        SCOPED_TRACE(f.name);
        Paar p = tausche(f.gastCode, "", "K7QM2XHR9P");
        ASSERT_TRUE(p.gleich);  // a wrong code shows only at the first sealed frame
        net::siegel::Siegel gast(p.gast), gastgeber(p.gastgeber);
        std::vector<Bytes> gesendet;
        for (const char* text : {"{\"art\":\"hallo\"}", "{\"art\":\"standBitte\"}", ""})
            gesendet.push_back(gast.versiegle(text));
        for (const Bytes& r : gesendet) EXPECT_EQ(r.find("art"), Bytes::npos);
        const Verlauf v = empfange(gastgeber, f.unterwegs(gesendet));
        EXPECT_EQ(static_cast<int>(v.offen.size()), f.offen);
        EXPECT_EQ(v.abgebrochen, f.offen != 3);
        if (!v.offen.empty()) {
            EXPECT_EQ(v.offen[0], "{\"art\":\"hallo\"}");
        }
        // The answer the other way opens only under the same code.
        Bytes klar;
        EXPECT_EQ(gast.oeffne(gastgeber.versiegle("{}").substr(4), klar),
                  std::string(f.name) != "falscher Code");
    }
}

TEST(NetSiegel, ASeatTokenIsTheReturningMachinesPasswordAndNamedOnlyByAHash) {
    const std::string platz = "ABCDEFGHJKMNPQRS";
    net::siegel::Beitritt beitritt("K7QM2-XHR9P", platz);
    const Bytes& anfang = beitritt.eroeffnung();
    net::siegel::Eroeffnung e;
    ASSERT_TRUE(e.aus(anfang));
    EXPECT_EQ(e.art, 'P');
    EXPECT_EQ(e.zeichen, net::siegel::platzZeichen(e.sid, platz));
    EXPECT_NE(e.zeichen, net::siegel::platzZeichen(e.sid, "ABCDEFGHJKMNPQRT"));
    EXPECT_EQ(anfang.find(platz), Bytes::npos);
    EXPECT_EQ(anfang.find("K7QM2"), Bytes::npos);
    EXPECT_TRUE(tausche("K7QM2-XHR9P", platz, platz).gleich);
    // Keys under the code do not open what was sealed under the token.
    Paar p = tausche("K7QM2-XHR9P", platz, "K7QM2XHR9P");
    net::siegel::Siegel gast(p.gast), gastgeber(p.gastgeber);
    Bytes klar;
    EXPECT_FALSE(gastgeber.oeffne(gast.versiegle("{}").substr(4), klar));
    // An older program reads the opening's first bytes as a length beyond any it takes.
    EXPECT_GE(static_cast<unsigned char>(anfang[0]), 0x01);
    EXPECT_FALSE(e.aus(anfang.substr(1)));
}

}  // namespace
