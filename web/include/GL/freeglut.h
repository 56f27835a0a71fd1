#pragma once
// The part of freeglut's extensions the game uses, for Emscripten's GLUT, which has only the
// standard header; web/glut.cpp does the work.
#include <GL/freeglut_std.h>

#define GLUT_FULL_SCREEN 0x01FF

#ifdef __cplusplus
extern "C" {
#endif
void glutFullScreenToggle(void);
#ifdef __cplusplus
}
#endif
