// Plays a fixed script (the intro, the lid, the rules sheet, a four-player game with
// rests between the moves, the way back to the lid) and prints, for every frame shown,
// its number and a hash of the window's pixels. Usage: framehash [SIDE [FOLDER]], run in the
// build directory with a display; compare the output of two builds with diff. With a folder,
// every frame is also written there as FRAME.ppm, to compare two builds' pictures where the
// hashes differ.
#include <GL/freeglut.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "tests/support/game_driver.h"

extern "C" void __real_glutSwapBuffers();

namespace {

std::string bildOrdner;  // where each frame is written, if anywhere

// A binary PPM, top row first.
void schreibeBild(const std::vector<unsigned char>& pixel) {
    std::ofstream f(bildOrdner + "/" + std::to_string(gezeigteBilder) + ".ppm", std::ios::binary);
    f << "P6\n" << width << " " << height << "\n255\n";
    for (int y = height - 1; y >= 0; --y)
        f.write(
            reinterpret_cast<const char*>(pixel.data()) + static_cast<std::size_t>(y) * width * 3,
            static_cast<std::streamsize>(width) * 3);
}

std::uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

void rest(int ticks) {
    for (int i = 0; i < ticks; ++i) display();
}

bool until(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000; ++i) {
        if (condition()) return true;
        display();
    }
    return false;
}

// Some turns of the game: a roll, a rest, the first candidate, a rest.
bool playTurns(int turns) {
    bool sixWasUseless = false;
    for (int t = 0; t < turns; ++t) {
        if (!until(testsupport::readyToRoll)) return false;
        rest(20);
        const int augen = testsupport::policyRoll(*spiel, sixWasUseless);
        if (!testsupport::roll(augen)) return false;
        rest(20);
        const bool choice = ergebnis != nullptr && ergebnis->auswahlMoeglichkeiten != nullptr &&
                            !ergebnis->auswahlMoeglichkeiten->empty();
        sixWasUseless = augen == 6 && !choice;
        if (choice && !testsupport::choose(ergebnis->auswahlMoeglichkeiten->front())) return false;
    }
    return true;
}

}  // namespace

extern "C" void __wrap_glutSwapBuffers() {
    std::vector<unsigned char> pixel(static_cast<std::size_t>(width) * height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
    std::printf("%ld %016llx\n", gezeigteBilder, static_cast<unsigned long long>(fnv1a(pixel)));
    if (!bildOrdner.empty()) schreibeBild(pixel);
    __real_glutSwapBuffers();
}

int main(int argc, char** argv) {
    const int side = argc > 1 ? std::atoi(argv[1]) : 600;
    if (argc > 2) bildOrdner = argv[2];
    testsupport::startProgram();
    reshape(side, side);
    bool ok = until(testsupport::inMenu);
    rest(30);
    testsupport::press('h');  // to the rules sheet and, with the next key, back
    ok = ok && until(testsupport::inMenu);
    rest(30);
    ok = ok && testsupport::backToMenu();
    rest(30);
    ok = ok && testsupport::startGame({logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ});
    ok = ok && playTurns(12) && testsupport::backToMenu();
    rest(30);
    std::fflush(stdout);
    if (!ok) std::fprintf(stderr, "framehash: the script did not run to its end\n");
    return ok ? 0 : 1;
}
