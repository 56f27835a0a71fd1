// Plays the game up to the unfolded board with all four colours and writes the
// window's picture as a PNG. Usage: boardshot OUTPUT.png [KEYS], run in the build
// directory (the game reads Texturen/ below it) with a display. The keys, if given, are
// pressed first, each one after the scene action the one before started has ended (b: the
// picture is taken where the flight to the view from above arrives); a digit is a roll of
// that value, after which the picture waits for the top view to stand open (3 at the start:
// a try used, every piece still at home).
#include <GL/glut.h>
#include <cairo.h>

#include <cstdio>
#include <vector>

#include "logic/logic.h"
#include "scene/board.h"
#include "tests/support/game_driver.h"

namespace {

// The window's back buffer, where the frame just drawn still is, as a picture.
bool writeFrame(const char* file) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    cairo_surface_flush(surface);
    for (int y = 0; y < h; ++y) {
        const unsigned char* from = &rgb[static_cast<size_t>(h - 1 - y) * w * 3];  // GL rows run upwards
        auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x, from += 3) to[x] = (from[0] << 16) | (from[1] << 8) | from[2];
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "boardshot: %s: %s\n", file, cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "Aufruf: boardshot AUSGABE.png [TASTEN]\n");
        return 2;
    }
    testsupport::startProgram();
    if (!testsupport::startGame({logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ})) {
        std::fprintf(stderr, "boardshot: the board did not open\n");
        return 1;
    }
    for (const char* taste = argc == 3 ? argv[2] : ""; *taste != '\0'; ++taste) {
        if (*taste >= '1' && *taste <= '6') {
            if (!testsupport::roll(*taste - '0') || !testsupport::untilInsetOpen()) {
                std::fprintf(stderr, "boardshot: the roll of %c did not open the top view\n", *taste);
                return 1;
            }
            continue;
        }
        testsupport::press(static_cast<unsigned char>(*taste));
        const boardaction gestartet = Board::make;
        if (!testsupport::framesUntil([gestartet] { return Board::make != gestartet; }, 1000)) {
            std::fprintf(stderr, "boardshot: the scene did not come to rest after %c\n", *taste);
            return 1;
        }
    }
    testsupport::frames(1);
    return writeFrame(argv[1]) ? 0 : 1;
}
