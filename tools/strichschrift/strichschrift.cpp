// Reads a Hershey font in its .jhf form (one glyph a record: a five-digit number, a
// three-digit count of coordinate pairs, the glyph's left and right edge as the first
// pair, then its points; a coordinate is a character's distance from 'R', and the pair
// " R" lifts the pen; a record may go on over more lines) and writes the C++ table of
// grafik/strichschrift.h for the printable ASCII signs, which the file lists in order
// from the space on. Usage: strichschrift FONT.jhf > grafik/strichschrift_tabelle.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int ersterCode = 32, letzterCode = 126;

struct Glyphe {
    int links = 0, rechts = 0;
    std::vector<int> punkte;  // x, y pairs; a pair (-128, -128) lifts the pen
};

// The record's pairs as the count says, taken across line ends.
bool liesGlyphe(std::istream& in, Glyphe& g) {
    std::string zeile;
    if (!std::getline(in, zeile)) return false;
    while (zeile.size() < 8 && std::getline(in, zeile)) {
    }
    if (zeile.size() < 8) return false;
    int paare = 0;
    for (const char c : zeile.substr(5, 3)) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        paare = paare * 10 + (c - '0');
    }
    if (paare < 1) return false;
    std::string daten = zeile.substr(8);
    std::string weiter;
    while (static_cast<int>(daten.size()) < 2 * paare && std::getline(in, weiter)) daten += weiter;
    if (static_cast<int>(daten.size()) < 2 * paare) return false;
    g.links = daten[0] - 'R';
    g.rechts = daten[1] - 'R';
    for (int i = 1; i < paare; ++i) {
        const char x = daten[2 * i], y = daten[2 * i + 1];
        if (x == ' ' && y == 'R') {
            g.punkte.insert(g.punkte.end(), {-128, -128});
        } else {
            g.punkte.insert(g.punkte.end(), {x - 'R', y - 'R'});
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: strichschrift FONT.jhf\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<Glyphe> glyphen;
    Glyphe g;
    while (static_cast<int>(glyphen.size()) <= letzterCode - ersterCode && liesGlyphe(in, g)) {
        glyphen.push_back(g);
        g = Glyphe{};
    }
    if (static_cast<int>(glyphen.size()) != letzterCode - ersterCode + 1) {
        std::cerr << "strichschrift: " << argv[1] << " has fewer than "
                  << letzterCode - ersterCode + 1 << " glyphs\n";
        return 1;
    }
    std::cout
        << "// Written by tools/strichschrift from Debian's hershey-fonts-data (rowmans.jhf,\n"
           "// the Roman simplex), whose data may be used by anyone for any purpose provided\n"
           "// these acknowledgements go with it:\n"
           "//  - The Hershey Fonts were originally created by Dr. A. V. Hershey while working\n"
           "//    at the U. S. National Bureau of Standards.\n"
           "//  - The format of the Font data in this distribution was originally created by\n"
           "//    James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.\n"
           "// Do not edit; write it anew with the tool.\n"
           "// clang-format off\n"
           "#include \"grafik/strichschrift.h\"\n\n"
           "namespace grafik::strichschrift {\n\n"
           "const signed char punkte[] = {\n";
    std::vector<std::size_t> anfang;
    std::size_t n = 0;
    for (std::size_t i = 0; i < glyphen.size(); ++i) {
        anfang.push_back(n / 2);  // in pairs
        std::cout << "    // '" << static_cast<char>(ersterCode + i) << "'\n";
        for (std::size_t k = 0; k < glyphen[i].punkte.size(); ++k) {
            std::cout << (k % 16 == 0 ? "   " : "") << " " << glyphen[i].punkte[k] << ",";
            if (k % 16 == 15 || k + 1 == glyphen[i].punkte.size()) std::cout << "\n";
        }
        n += glyphen[i].punkte.size();
    }
    std::cout << "};\n\nconst Glyphe glyphen[" << glyphen.size() << "] = {\n";
    for (std::size_t i = 0; i < glyphen.size(); ++i) {
        std::cout << "    {" << glyphen[i].links << ", " << glyphen[i].rechts << ", " << anfang[i]
                  << ", " << glyphen[i].punkte.size() / 2 << "},\n";
    }
    std::cout << "};\n\n}  // namespace grafik::strichschrift\n";
    return 0;
}
