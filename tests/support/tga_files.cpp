/*
 * Builds TGA images in memory and writes them to disk. trueColour and colourMapped fill a header,
 * tgaFile puts its bytes in front of a body, and writeTemp stores the result. The body is not
 * checked against the header.
 */
#include "tests/support/tga_files.h"

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace testsupport {

namespace {

// Low byte first, as TGA stores its numbers: 300 becomes 44, 1.
void put16(Bytes& b, int v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

TgaHeader trueColour(int type, int width, int height, int bpp, int descriptor) {
    TgaHeader h;
    h.imageType = type;
    h.width = width;
    h.height = height;
    h.bpp = bpp;
    h.descriptor = descriptor;
    return h;
}

TgaHeader colourMapped(int type, int width, int height) {
    TgaHeader h = trueColour(type, width, height, 8, 0);
    h.colourMapType = 1;
    // 256 entries of 24 bits, so the body has to bring 768 bytes of map before the pixel indices.
    h.mapLength = 256;
    h.mapEntrySize = 24;
    return h;
}

Bytes tgaFile(const TgaHeader& h, const Bytes& body) {
    Bytes b = {static_cast<unsigned char>(h.idLength), static_cast<unsigned char>(h.colourMapType),
               static_cast<unsigned char>(h.imageType)};
    put16(b, h.mapFirst);
    put16(b, h.mapLength);
    b.push_back(static_cast<unsigned char>(h.mapEntrySize));
    for (int v : {h.x0, h.y0, h.width, h.height}) put16(b, v);
    b.push_back(static_cast<unsigned char>(h.bpp));
    b.push_back(static_cast<unsigned char>(h.descriptor));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string writeTemp(const std::string& name, const Bytes& bytes) {
    // The directory of this process's files, removed again when the process ends.
    static const TempFolder dir("tga-files");
    const std::string path = (dir.path() / name).string();
    // The stream is a temporary that closes at the end of this statement, so the file is written
    // out before its path is returned. A repeated name replaces the earlier file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

}  // namespace testsupport
