#pragma once

#include <GL/gl.h>

#include <string>

#include "texture/tga.h"

namespace texture {

// The name that LoadTexture returns on any failure.
constexpr GLuint TEXTURE_FAILED = 0xFFFFFFFFu;

// Turns one TGA file of 24 or 32 bits into a GL_TEXTURE_2D and returns its name. A file
// that cannot be used is reported on standard error (see meldeBildFehler).
GLuint LoadTexture(const char* TexName);

// The same in two steps, for pictures that the first frames do not show: vormerken checks
// the file as far as it can without decoding it (reporting what LoadTexture would report
// from that) and reserves a name; the picture is decoded and uploaded into that name by
// bereitstellen, at its first use, or by ladeNaechstes, one per call. A failure found only
// then is reported then, and the name stays without a picture, as a failed load's would.
GLuint vormerken(const char* TexName);
void bereitstellen(GLuint name);
// False when no picture waits.
bool ladeNaechstes();

// The longest side a picture may have here: the reader's own limit or the driver's
// GL_MAX_TEXTURE_SIZE, whichever is smaller. Needs a current GL context.
int groessteSeite();

// Why a picture could not be used, from the reader's result (TGAImg::Load with that
// longest side) and the header it read; 1 stands for an image that was read but has a
// depth the upload does not take.
std::string bildFehler(const char* TexName, int ladeErgebnis, const TGAImg& bild,
                       int seite = TGAImg::kMaxSide);
// Prints the one line that names the picture and why it could not be loaded.
void meldeBildFehler(const char* TexName, int ladeErgebnis, const TGAImg& bild,
                     int seite = TGAImg::kMaxSide);

}  // namespace texture
