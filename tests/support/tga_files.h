#pragma once

#include <string>
#include <vector>

// Small TGA files made byte by byte, for the reader's and the upload's tests.
namespace testsupport {

using Bytes = std::vector<unsigned char>;

// The 18-byte header; the defaults describe an uncompressed 24-bit image.
struct TgaHeader {
    int idLength = 0, colourMapType = 0, imageType = 2;
    int mapFirst = 0, mapLength = 0, mapEntrySize = 0;
    int x0 = 0, y0 = 0, width = 1, height = 1, bpp = 24, descriptor = 0;
};

TgaHeader trueColour(int type, int width, int height, int bpp, int descriptor);
// A colour-mapped header with a map of 256 entries of 24 bits and 8-bit pixels.
TgaHeader colourMapped(int type, int width, int height);

// The header followed by the body (image id, colour map and pixel data).
Bytes tgaFile(const TgaHeader& h, const Bytes& body = {});

Bytes operator+(Bytes a, const Bytes& b);

// Writes the bytes to a file of that name in a directory of this test process.
std::string writeTemp(const std::string& name, const Bytes& bytes);

}  // namespace testsupport
