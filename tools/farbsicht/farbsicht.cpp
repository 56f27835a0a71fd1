// Makes from a picture the same picture as people with a missing cone type see it:
//   farbsicht BILD.png   writes BILD-protanopie.png, BILD-deuteranopie.png, BILD-tritanopie.png
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/farbsicht.h"

namespace {

// Takes RGB24 and ARGB32 sources alike, since cairo keeps red, green and blue in the same bits of
// the 32-bit pixel in both. The caller keeps ownership of bild; false means the write failed and
// was already reported.
bool schreibeSimuliert(cairo_surface_t* bild, farbsicht::Sicht sicht, const std::string& datei) {
    const int w = cairo_image_surface_get_width(bild), h = cairo_image_surface_get_height(bild);
    cairo_surface_t* aus = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // Strides count bytes and may include padding, so each surface uses its own, added to the byte
    // pointer before the cast to pixels.
    const int vonSchritt = cairo_image_surface_get_stride(bild);
    const int nachSchritt = cairo_image_surface_get_stride(aus);
    const unsigned char* von = cairo_image_surface_get_data(bild);
    unsigned char* nach = cairo_image_surface_get_data(aus);
    cairo_surface_flush(aus);
    for (int y = 0; y < h; ++y) {
        const auto* zeileVon = reinterpret_cast<const uint32_t*>(von + y * vonSchritt);
        auto* zeileNach = reinterpret_cast<uint32_t*>(nach + y * nachSchritt);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = zeileVon[x];
            // For example, p = 0xFFFF8000 is handed over as 255, 128, 0.
            const farbsicht::Rgb8 s = farbsicht::simuliere(
                sicht, {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
                        static_cast<int>(p & 255)});
            zeileNach[x] = static_cast<uint32_t>(s[0] << 16 | s[1] << 8 | s[2]);
        }
    }
    // Cairo must be told of pixels changed behind its back before it uses the surface again.
    cairo_surface_mark_dirty(aus);
    const cairo_status_t status = cairo_surface_write_to_png(aus, datei.c_str());
    // The status is held by value, so the surface can go before both exits.
    cairo_surface_destroy(aus);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "farbsicht: %s: %s\n", datei.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: farbsicht BILD.png\n");
        return 2;
    }
    const std::string eingabe = argv[1];
    // Cairo returns an error surface on failure, not null, so the status query and the final
    // destroy are valid on every path.
    cairo_surface_t* bild = cairo_image_surface_create_from_png(eingabe.c_str());
    int status = 0;
    // Opaque pictures only (screenshots): alpha is ignored.
    if (cairo_surface_status(bild) != CAIRO_STATUS_SUCCESS ||
        (cairo_image_surface_get_format(bild) != CAIRO_FORMAT_RGB24 &&
         cairo_image_surface_get_format(bild) != CAIRO_FORMAT_ARGB32)) {
        std::fprintf(stderr, "farbsicht: %s: kein lesbares PNG\n", eingabe.c_str());
        status = 1;
    } else {
        // "bild.png" gives "bild"; "bild.PNG" or a bare ".png" stays whole. The length test also
        // keeps size() - 4 from wrapping.
        const std::string stamm =
            eingabe.size() > 4 && eingabe.compare(eingabe.size() - 4, 4, ".png") == 0
                ? eingabe.substr(0, eingabe.size() - 4)
                : eingabe;
        for (farbsicht::Sicht sicht : farbsicht::alleSichten) {
            if (sicht == farbsicht::Sicht::normal) continue;
            // One failed picture makes the exit status 1, but the remaining ones are still
            // attempted.
            if (!schreibeSimuliert(bild, sicht, stamm + "-" + farbsicht::name(sicht) + ".png"))
                status = 1;
        }
    }
    cairo_surface_destroy(bild);
    return status;
}
