#include "texture/texture.h"

#include "texture/tga.h"

namespace texture {

namespace {

// Internal format (component count) and pixel format per accepted depth.
struct UploadFormat {
    int bpp;
    GLint components;
    GLenum format;
};
constexpr UploadFormat kFormats[] = {{24, 3, GL_RGB}, {32, 4, GL_RGBA}};

const UploadFormat* formatFor(int bpp) {
    for (const UploadFormat& f : kFormats)
        if (f.bpp == bpp) return &f;
    return nullptr;
}

}  // namespace

GLuint LoadTexture(const char* TexName) {
    TGAImg img;
    if (img.Load(TexName) != 1) return TEXTURE_FAILED;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const UploadFormat* f = formatFor(img.GetBPP());
    if (f == nullptr) {
        // Nothing was specified for this name: give it back rather than leak it.
        glDeleteTextures(1, &name);
        return TEXTURE_FAILED;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, f->components, img.GetWidth(), img.GetHeight(), 0, f->format,
                 GL_UNSIGNED_BYTE, img.GetImg());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped to the edge texels: plain GL_CLAMP would blend the (black) border colour
    // into every edge and draw dark seams where the skybox faces and the board halves meet.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

}  // namespace texture
