#include "tests/support/gl_window.h"

#include <GL/glut.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/shell.h"
#include "tests/support/game_driver.h"

namespace testsupport {

namespace {

// Mesa unloads its driver during exit, before the sanitizer's own leak check runs; the
// driver's allocations would then have no module left to be suppressed by. So the sanitizer
// build checks for leaks at exit while the driver is still loaded: atexit handlers run in
// reverse order, and this one is registered after the window (and the driver) came up.
// (Pinning the driver with RTLD_NODELETE instead crashed the leak check's thread tracer with
// newer glibc updates.) Later checks are no-ops, so the usual one at exit does nothing more.
void checkLeaksWhileTheDriverIsLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

}  // namespace

void ensureGlWindow() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    // Every test that opens the window may start a game, and a started game is saved.
    useOwnStateFolder();
    int argc = 1;
    char name[] = "brettspiel";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(600, 600);
    glutInitWindowPosition(100, 100);
    glutCreateWindow(name);
    std::atexit(checkLeaksWhileTheDriverIsLoaded);
}

Rgb readPixel(int x, int y) {
    unsigned char px[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

int pixelsNear(Rgb colour, int tolerance, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb c = readPixel(x, y);
            count += std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                     std::abs(c.b - colour.b) <= tolerance;
        }
    }
    return count;
}

}  // namespace testsupport
