#pragma once

#include <GL/gl.h>

// The top-view inset and the ranking list drawn on top of the scene.
void insetCamera();
void drawInsetMask();
void updateInsetStage();
void drawHighscores();
void output(GLfloat x, GLfloat y, GLfloat scale, GLfloat orientation, GLfloat antialias,
            const char* text);
void concat(const char* a, const char* b, char* c);
