/*
 * Turns TGA files into GL textures, either at once or in two steps, and reports an unusable
 * picture as one line on standard error. Both ways decode through liesBild, which accepts a
 * picture only if the reader succeeds and its depth has an entry in kFormats. The deferred way
 * checks the file, reserves a name and puts both into wartende; bereitstellen takes out a
 * particular entry, ladeNaechstes the oldest. The file is opened again at that point, so it must
 * still be there.
 */
#include "texture/texture.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "grafik/grafik.h"
#include "sprache/sprache.h"
#include "texture/tga.h"

namespace texture {

namespace {

// Bytes a pixel per accepted depth.
struct UploadFormat {
    int bpp;
    int components;
};
constexpr UploadFormat kFormats[] = {{24, 3}, {32, 4}};

const UploadFormat* formatFor(int bpp) {
    for (const UploadFormat& f : kFormats)
        if (f.bpp == bpp) return &f;
    return nullptr;
}

// TGAImg::Load's results.
constexpr int kGeladen = 1;
// These values must match the codes the reader returns. Its 64 (unsupported) has no name here and
// ends in the default case of bildFehler.
constexpr int kKeineDaten = 2;
constexpr int kKeinSpeicher = 4;
constexpr int kKaputt = 8;
constexpr int kKeineNormaleDatei = 16;
constexpr int kZuGross = 32;

// The reader gives "no data" for a file that is missing, cannot be opened or is empty.
std::string keineDaten(const char* TexName) {
    // The overloads taking an error_code do not throw. A failed file_size yields the largest value
    // rather than 0, so it is not mistaken for an empty file.
    std::error_code fehler;
    const std::filesystem::path pfad(TexName);
    if (!std::filesystem::exists(pfad, fehler)) return sprache::uebersetzt("Datei fehlt");
    if (std::filesystem::is_regular_file(pfad, fehler) && std::filesystem::file_size(pfad, fehler) == 0)
        return sprache::uebersetzt("Datei ist leer");
    return sprache::uebersetzt("Datei nicht lesbar");
}

// Which limit the header broke, with the picture's size.
std::string zuGross(const TGAImg& bild, int seite) {
    using sprache::uebersetzt;
    const std::string breite = std::to_string(bild.GetWidth());
    const std::string hoehe = std::to_string(bild.GetHeight());
    // Sides come first. 8192 x 8192 at 32 bits is exactly 256 MiB and still passes the reader, so
    // the second message needs a header of 40 bits or more.
    if (bild.GetWidth() > seite || bild.GetHeight() > seite)
        return sprache::fuelle(uebersetzt("zu gross (%s x %s Pixel, hoechstens %s je Seite)"),
                               {breite, hoehe, std::to_string(seite)});
    return sprache::fuelle(uebersetzt("zu gross (%s x %s Pixel mit %s Bit, hoechstens %s MiB)"),
                           {breite, hoehe, std::to_string(bild.GetBPP()),
                            std::to_string(TGAImg::kMaxImageBytes >> 20)});
}

// Reads the picture; its upload format, or nullptr (reported) if it cannot be used.
const UploadFormat* liesBild(const char* TexName, TGAImg& img) {
    const int seite = groessteSeite();
    const int ergebnis = img.Load(TexName, seite);
    // A picture can decode well and still have no upload format, such as an 8-bit colour-mapped
    // one; it is then reported with result 1.
    const UploadFormat* f = ergebnis == kGeladen ? formatFor(img.GetBPP()) : nullptr;
    if (f == nullptr) meldeBildFehler(TexName, ergebnis, img, seite);
    return f;
}

void lade(GLuint name, TGAImg& img, const UploadFormat& f) {
    grafik::ladeTextur(name, img.GetWidth(), img.GetHeight(), f.components, img.GetImg());
}

struct Vorgemerkt {
    GLuint name;
    std::string datei;
};
std::vector<Vorgemerkt> wartende;  // in the order they were asked for

// Uploads the waiting picture; the upload leaves the bound texture as it found it, since it
// may come between a frame's draws.
void ladeWartendes(std::vector<Vorgemerkt>::iterator w) {
    // Copied because erase destroys the element. Erasing before the load means a broken file is
    // tried and reported only once.
    const Vorgemerkt bild = *w;
    wartende.erase(w);
    TGAImg img;
    const UploadFormat* f = liesBild(bild.datei.c_str(), img);
    if (f == nullptr) return;
    lade(bild.name, img, *f);
}

}  // namespace

int groessteSeite() {
    const int treiber = grafik::groessteTexturSeite();
    // A driver limit of 4096 gives 4096, one of 16384 gives 8192; zero or less counts as unknown.
    return treiber > 0 ? std::min<int>(treiber, TGAImg::kMaxSide) : TGAImg::kMaxSide;
}

std::string bildFehler(const char* TexName, int ladeErgebnis, const TGAImg& bild, int seite) {
    switch (ladeErgebnis) {
        case kKeineDaten:
            return keineDaten(TexName);
        case kKeineNormaleDatei:
            return sprache::uebersetzt("keine normale Datei");
        case kZuGross:
            return zuGross(bild, seite);
        case kKeinSpeicher:
            return sprache::uebersetzt("Datei nicht lesbar (zu gross)");
        case kKaputt:
            return sprache::uebersetzt("kein gueltiges TGA-Bild");
        default:
            return sprache::uebersetzt(
                "kein TGA-Bild einer unterstuetzten Art (24 oder 32 Bit Farbe, roh oder RLE)");
    }
}

void meldeBildFehler(const char* TexName, int ladeErgebnis, const TGAImg& bild, int seite) {
    std::cerr << sprache::fuelle(sprache::uebersetzt("Bild %s nicht geladen: %s"),
                                 {TexName, bildFehler(TexName, ladeErgebnis, bild, seite)})
              << std::endl;
}

GLuint LoadTexture(const char* TexName) {
    TGAImg img;
    const UploadFormat* f = liesBild(TexName, img);
    if (f == nullptr) return TEXTURE_FAILED;
    // The name is made only after decoding succeeded, so a failure uses none up. Unlike the
    // deferred way, this leaves the new texture bound.
    const GLuint name = grafik::neueTextur();
    lade(name, img, *f);
    grafik::bindeTextur(name);
    return name;
}

GLuint vormerken(const char* TexName) {
    TGAImg img;
    const int seite = groessteSeite();
    const int ergebnis = img.Check(TexName, seite);
    if (ergebnis != kGeladen || formatFor(img.GetBPP()) == nullptr) {
        meldeBildFehler(TexName, ergebnis, img, seite);
        return TEXTURE_FAILED;
    }
    const GLuint name = grafik::neueTextur();
    wartende.push_back({name, TexName});
    return name;
}

void bereitstellen(GLuint name) {
    for (auto w = wartende.begin(); w != wartende.end(); ++w) {
        // Must return here, as the erase invalidates w. A name that is not waiting is ignored, so
        // repeated calls do no harm.
        if (w->name == name) return ladeWartendes(w);
    }
}

// True means an entry was taken, even if its load failed; calling until false therefore ends.
bool ladeNaechstes() {
    if (wartende.empty()) return false;
    ladeWartendes(wartende.begin());
    return true;
}

}  // namespace texture
