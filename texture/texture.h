#pragma once

#include <GL/gl.h>

namespace texture {

// The name that LoadTexture returns on any failure.
constexpr GLuint TEXTURE_FAILED = 0xFFFFFFFFu;

// Turns one TGA file of 24 or 32 bits into a GL_TEXTURE_2D and returns its name.
GLuint LoadTexture(const char* TexName);

}  // namespace texture
