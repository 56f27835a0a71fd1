#include "net/code.h"

#include <random>

namespace net {

namespace {

// 32 signs: the digits and the capitals without I, L, O and U; a typed O, I or L is read as
// the digit it looks like.
const char zeichen[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int codeZeichen = 10;
constexpr int platzZeichen = 16;

// Looked-alike letters typed for a sign of the code.
struct Ersatz {
    char getippt;
    char gemeint;
};
const Ersatz ersetzungen[] = {{'O', '0'}, {'I', '1'}, {'L', '1'}};

std::string zufallsZeichen(int anzahl) {
    std::random_device quelle;
    std::string text;
    unsigned int vorrat = 0;
    int bits = 0;
    while (static_cast<int>(text.size()) < anzahl) {
        if (bits < 5) {
            vorrat = quelle();  // 32 bits a draw
            bits = 32;
        }
        text += zeichen[vorrat & 31u];
        vorrat >>= 5;
        bits -= 5;
    }
    return text;
}

char gross(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string neuerCode() {
    const std::string roh = zufallsZeichen(codeZeichen);
    return roh.substr(0, codeZeichen / 2) + "-" + roh.substr(codeZeichen / 2);
}

std::string neuesPlatzZeichen() {
    return zufallsZeichen(platzZeichen);
}

std::string normiereCode(const std::string& getippt) {
    std::string text;
    for (char c : getippt) {
        if (c == '-' || c == ' ') continue;
        c = gross(c);
        for (const Ersatz& e : ersetzungen) {
            if (c == e.getippt) c = e.gemeint;
        }
        text += c;
    }
    return text;
}

bool gleicherCode(const std::string& a, const std::string& b) {
    const std::string x = normiereCode(a), y = normiereCode(b);
    if (x.size() != y.size() || x.empty()) return false;
    unsigned char unterschied = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        unterschied |= static_cast<unsigned char>(x[i] ^ y[i]);
    return unterschied == 0;
}

}  // namespace net
