#include "tests/support/gl_window.h"

#include <GL/glut.h>
#include <dlfcn.h>

#include <fstream>
#include <string>

#include "app/shell.h"

namespace testsupport {

namespace {

// Mesa unloads its driver before the leak check runs at exit; its allocations
// then have no module to be suppressed by. Keeping the driver loaded lets the
// suppressions name it.
void keepGlDriverLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find("_dri.so") == std::string::npos && path.find("libgallium") == std::string::npos)
            continue;
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace

void ensureGlWindow() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    int argc = 1;
    char name[] = "brettspiel";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(600, 600);
    glutInitWindowPosition(100, 100);
    glutCreateWindow(name);
    keepGlDriverLoaded();
}

Rgb readPixel(int x, int y) {
    unsigned char px[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

}  // namespace testsupport
