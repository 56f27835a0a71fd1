#include "texture/texture.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "texture/tga.h"

namespace texture {

namespace {

// Internal format (component count) and pixel format per accepted depth.
struct UploadFormat {
    int bpp;
    GLint components;
    GLenum format;
};
constexpr UploadFormat kFormats[] = {{24, 3, GL_RGB}, {32, 4, GL_RGBA}};

const UploadFormat* formatFor(int bpp) {
    for (const UploadFormat& f : kFormats)
        if (f.bpp == bpp) return &f;
    return nullptr;
}

// TGAImg::Load's results.
constexpr int kGeladen = 1;
constexpr int kKeineDaten = 2;
constexpr int kKeinSpeicher = 4;
constexpr int kKaputt = 8;
constexpr int kKeineNormaleDatei = 16;
constexpr int kZuGross = 32;

// The reader gives "no data" for a file that is missing, cannot be opened or is empty.
std::string keineDaten(const char* TexName) {
    std::error_code fehler;
    const std::filesystem::path pfad(TexName);
    if (!std::filesystem::exists(pfad, fehler)) return "Datei fehlt";
    if (std::filesystem::is_regular_file(pfad, fehler) && std::filesystem::file_size(pfad, fehler) == 0)
        return "Datei ist leer";
    return "Datei nicht lesbar";
}

// Which limit the header broke, with the picture's size.
std::string zuGross(const TGAImg& bild, int seite) {
    const std::string masse =
        std::to_string(bild.GetWidth()) + " x " + std::to_string(bild.GetHeight()) + " Pixel";
    if (bild.GetWidth() > seite || bild.GetHeight() > seite)
        return "zu gross (" + masse + ", hoechstens " + std::to_string(seite) + " je Seite)";
    return "zu gross (" + masse + " mit " + std::to_string(bild.GetBPP()) +
           " Bit, hoechstens " + std::to_string(TGAImg::kMaxImageBytes >> 20) + " MiB)";
}

// Reads the picture; its upload format, or nullptr (reported) if it cannot be used.
const UploadFormat* liesBild(const char* TexName, TGAImg& img) {
    const int seite = groessteSeite();
    const int ergebnis = img.Load(TexName, seite);
    const UploadFormat* f = ergebnis == kGeladen ? formatFor(img.GetBPP()) : nullptr;
    if (f == nullptr) meldeBildFehler(TexName, ergebnis, img, seite);
    return f;
}

void lade(GLuint name, TGAImg& img, const UploadFormat& f) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, f.components, img.GetWidth(), img.GetHeight(), 0, f.format,
                 GL_UNSIGNED_BYTE, img.GetImg());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped to the edge texels: plain GL_CLAMP would blend the (black) border colour
    // into every edge and draw dark seams where the skybox faces and the board halves meet.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

struct Vorgemerkt {
    GLuint name;
    std::string datei;
};
std::vector<Vorgemerkt> wartende;  // in the order they were asked for

// Uploads the waiting picture and leaves the bound texture as it found it: the upload may
// come between a frame's draws.
void ladeWartendes(std::vector<Vorgemerkt>::iterator w) {
    const Vorgemerkt bild = *w;
    wartende.erase(w);
    TGAImg img;
    const UploadFormat* f = liesBild(bild.datei.c_str(), img);
    if (f == nullptr) return;
    GLint gebunden = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &gebunden);
    lade(bild.name, img, *f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(gebunden));
}

}  // namespace

int groessteSeite() {
    GLint treiber = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &treiber);
    return treiber > 0 ? std::min<int>(treiber, TGAImg::kMaxSide) : TGAImg::kMaxSide;
}

std::string bildFehler(const char* TexName, int ladeErgebnis, const TGAImg& bild, int seite) {
    switch (ladeErgebnis) {
        case kKeineDaten:
            return keineDaten(TexName);
        case kKeineNormaleDatei:
            return "keine normale Datei";
        case kZuGross:
            return zuGross(bild, seite);
        case kKeinSpeicher:
            return "Datei nicht lesbar (zu gross)";
        case kKaputt:
            return "kein gueltiges TGA-Bild";
        default:
            return "kein TGA-Bild einer unterstuetzten Art (24 oder 32 Bit Farbe, roh oder RLE)";
    }
}

void meldeBildFehler(const char* TexName, int ladeErgebnis, const TGAImg& bild, int seite) {
    std::cerr << "Bild " << TexName << " nicht geladen: "
              << bildFehler(TexName, ladeErgebnis, bild, seite) << std::endl;
}

GLuint LoadTexture(const char* TexName) {
    TGAImg img;
    const UploadFormat* f = liesBild(TexName, img);
    if (f == nullptr) return TEXTURE_FAILED;
    GLuint name = 0;
    glGenTextures(1, &name);
    lade(name, img, *f);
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
    GLuint name = 0;
    glGenTextures(1, &name);
    wartende.push_back({name, TexName});
    return name;
}

void bereitstellen(GLuint name) {
    for (auto w = wartende.begin(); w != wartende.end(); ++w) {
        if (w->name == name) return ladeWartendes(w);
    }
}

bool ladeNaechstes() {
    if (wartende.empty()) return false;
    ladeWartendes(wartende.begin());
    return true;
}

}  // namespace texture
