#include "tests/support/gl_window.h"

#include <GL/glut.h>

namespace testsupport {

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
}

Rgb readPixel(int x, int y) {
    unsigned char px[3] = {0, 0, 0};
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, viewport[3] - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

}  // namespace testsupport
