// Plays the way the web edition's picture test plays in the tab, frame by frame, and writes
// the frame at rest at each stop as a binary PPM into FOLDER: regeln.ppm (the rules sheet
// after the intro), deckel.ppm (the lid after a key), brett.ppm (the board opened for four
// colours). Usage: standbilder FOLDER, run in the build directory with a display.
#include <GL/glut.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "logic/logic.h"
#include "scene/board.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int grenze = 3000;  // frames; only ends a script that never gets there

// The back buffer, where the frame just drawn still is, top row first.
bool schreibe(const std::string& datei) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::ofstream f(datei, std::ios::binary);
    f << "P6\n" << width << " " << height << "\n255\n";
    for (int y = height - 1; y >= 0; --y)
        f.write(reinterpret_cast<const char*>(rgb.data()) + static_cast<std::size_t>(y) * width * 3,
                static_cast<std::streamsize>(width) * 3);
    return static_cast<bool>(f);
}

// The board's stop as the page's test has it: nothing moving, the first roll asked for, and
// the pieces grown in. They grow one at a time, each drawn from the die's source, so a frame
// taken while they grow shows whichever the seed chose.
bool brettInRuhe() {
    return !deckelInRuhe() && szeneRuht() && b.getGameState() == none;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: standbilder ORDNER\n");
        return 2;
    }
    const std::string ordner = argv[1];
    testsupport::startProgram();
    if (!testsupport::framesUntil([] { return regelblattOffen() && szeneRuht(); }, grenze) ||
        (testsupport::frames(1), !schreibe(ordner + "/regeln.ppm")))
        return 1;
    testsupport::press('x');
    if (!testsupport::framesUntil(deckelInRuhe, grenze) || (testsupport::frames(1), !schreibe(ordner + "/deckel.ppm")))
        return 1;
    if (!testsupport::chooseAndStart({logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ}) ||
        !testsupport::framesUntil(brettInRuhe, grenze))
        return 1;
    testsupport::frames(1);
    return schreibe(ordner + "/brett.ppm") ? 0 : 1;
}
