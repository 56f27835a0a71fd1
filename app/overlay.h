#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

#include "logic/logic.h"
#include "pieces/gamefigur.h"

// The top-view inset and the ranking list drawn on top of the scene.
void insetCamera();
void drawInsetMask();
void updateInsetStage();
// Grows the ranking list's letters one step, then draws the list.
void drawHighscores();
void growHighscores();
void drawHighscoreLines();
void output(GLfloat x, GLfloat y, GLfloat scale, GLfloat orientation, GLfloat antialias,
            const char* text);
void concat(const char* a, const char* b, char* c);

// Size of the ranking list's letters; grows once per run and is kept between calls.
extern float scale_o;

// The board grid point under window pixel (x, y) of the fully open inset.
gamefigur::coord insetGridPunkt(int x, int y);

// One line of the ranking list: its text, its depth on the table and its letter size.
struct RanglistenZeile {
    std::string text;
    float z = 0.0f;
    float groesse = 0.0f;
};
std::vector<RanglistenZeile> ranglistenZeilen(const logic::Spiel& spiel, float groesse);
