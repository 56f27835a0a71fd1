// klanggen FOLDER: the game's sounds as 16-bit mono WAV files, the die and the flight home
// at the lengths of a normal roll and flight.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "sound/klang.h"

namespace {

// Emits the lowest byte first, as WAV requires, whatever the host's byte order: 0x0102 goes out as
// 02 01 00 00.
void schreibe32(std::ofstream& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void schreibe16(std::ofstream& o, std::uint16_t v) {
    o.put(static_cast<char>(v & 0xff));
    o.put(static_cast<char>(v >> 8));
}

bool schreibeWav(const std::string& datei, const klang::Puffer& p) {
    std::ofstream o(datei, std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(p.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the fmt chunk, 8
    // for the data header, then the samples. 100 samples give 200 data bytes and 236 here.
    schreibe32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    schreibe32(o, 16);
    schreibe16(o, 1);  // PCM
    schreibe16(o, 1);  // mono
    schreibe32(o, klang::abtastrate);
    // Bytes per second, at two bytes per mono sample; the block size and bit depth below must
    // agree with it.
    schreibe32(o, klang::abtastrate * 2);
    schreibe16(o, 2);
    schreibe16(o, 16);
    o.write("data", 4);
    schreibe32(o, bytes);
    for (std::int16_t s : p) schreibe16(o, static_cast<std::uint16_t>(s));
    // A failed open turns the writes above into no-ops and shows up here as false.
    return static_cast<bool>(o);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: klanggen ORDNER\n");
        return 2;
    }
    const struct {
        const char* name;
        klang::Art art;
        int dauerMs;
    } klaenge[] = {
        {"wuerfel", klang::Art::wuerfel, 2400}, {"schritt", klang::Art::schritt, 0},
        {"heimflug", klang::Art::heimflug, 640}, {"ziel", klang::Art::ziel, 0},
        {"rangliste", klang::Art::rangliste, 0}, {"klick", klang::Art::klick, 0},
    };
    // The folder must already exist, since ofstream creates none. The first failure ends the run,
    // leaving earlier files in place.
    for (const auto& k : klaenge) {
        const std::string datei = std::string(argv[1]) + "/" + k.name + ".wav";
        if (!schreibeWav(datei, klang::erzeuge(k.art, 1, k.dauerMs))) {
            std::fprintf(stderr, "klanggen: %s nicht schreibbar\n", datei.c_str());
            return 1;
        }
    }
    return 0;
}
