// gettext's catalogue lookup for the tab. The C library's own maps the catalogue with mmap,
// which Emscripten's file system does not give it, so these stand in for it: the catalogue
// bound to the domain is read once into memory. A compiled catalogue (.mo) holds N pairs of
// (length, offset) for the original texts at offset O and for the translations at offset T,
// sorted by the original; a text with plural forms has both forms in one, NUL-separated.
#include <libintl.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

struct Katalog {
    std::string ordner;
    std::map<std::string, std::string, std::less<>> texte;  // original (first form) -> translation
    bool gelesen = false;
};

Katalog& katalog() {
    static Katalog k;
    return k;
}

std::uint32_t wort(const std::string& daten, std::size_t stelle, bool tauschen) {
    std::uint32_t w = 0;
    if (stelle + 4 > daten.size()) return 0;
    std::memcpy(&w, daten.data() + stelle, 4);
    return tauschen ? __builtin_bswap32(w) : w;
}

// The text of the n-th pair of the table at offset tabelle; empty for any pair outside the file.
std::string eintrag(const std::string& daten, std::uint32_t tabelle, std::uint32_t n, bool tauschen) {
    const std::uint32_t laenge = wort(daten, tabelle + 8 * n, tauschen);
    const std::uint32_t stelle = wort(daten, tabelle + 8 * n + 4, tauschen);
    if (stelle > daten.size() || laenge > daten.size() - stelle) return "";
    return daten.substr(stelle, laenge);
}

void lies(Katalog& k, const char* domaene) {
    k.gelesen = true;
    std::ifstream datei(k.ordner + "/en/LC_MESSAGES/" + domaene + ".mo", std::ios::binary);
    const std::string daten((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
    if (daten.size() < 20) return;
    const bool tauschen = wort(daten, 0, false) != 0x950412deu;
    if (tauschen && wort(daten, 0, true) != 0x950412deu) return;
    const std::uint32_t n = wort(daten, 8, tauschen);
    const std::uint32_t original = wort(daten, 12, tauschen);
    const std::uint32_t uebersetzung = wort(daten, 16, tauschen);
    for (std::uint32_t i = 0; i < n && i < daten.size() / 8; ++i) {
        const std::string o = eintrag(daten, original, i, tauschen);
        k.texte[o.substr(0, o.find('\0'))] = eintrag(daten, uebersetzung, i, tauschen);
    }
}

// The translation's form for the count, by English's rule (the only catalogue the tab has);
// the original's own where the catalogue has none.
const char* form(const char* domaene, const char* einzahl, const char* mehrzahl, unsigned long n) {
    Katalog& k = katalog();
    if (!k.gelesen && !k.ordner.empty()) lies(k, domaene);
    const auto it = k.texte.find(std::string_view(einzahl));
    if (it == k.texte.end() || it->second.empty()) return n == 1 ? einzahl : mehrzahl;
    const std::string& t = it->second;
    const std::size_t trenner = t.find('\0');
    if (n == 1 || trenner == std::string::npos) return t.c_str();
    return t.c_str() + trenner + 1;
}

}  // namespace

extern "C" {

char* bindtextdomain(const char* /*domaene*/, const char* ordner) {
    Katalog& k = katalog();
    if (ordner != nullptr) k = Katalog{ordner, {}, false};
    return const_cast<char*>(k.ordner.c_str());
}

char* bind_textdomain_codeset(const char* /*domaene*/, const char* zeichensatz) {
    return const_cast<char*>(zeichensatz);
}

char* dgettext(const char* domaene, const char* text) {
    return const_cast<char*>(form(domaene, text, text, 1));
}

char* dngettext(const char* domaene, const char* einzahl, const char* mehrzahl, unsigned long n) {
    return const_cast<char*>(form(domaene, einzahl, mehrzahl, n));
}
}
