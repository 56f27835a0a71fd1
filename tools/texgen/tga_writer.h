#pragma once

#include <string>

#include "tools/texgen/canvas.h"

namespace texgen {

// How a picture is stored: image type 2 (raw) or 10 (run-length encoded), 24 or
// 32 bits, and the row order.
struct TgaFormat {
    bool rle = false;
    int bpp = 24;
    bool topRowFirst = false;
};

// Writes the canvas as a TGA file; false if the file cannot be written.
bool writeTga(const std::string& path, const Canvas& canvas, TgaFormat format);

}  // namespace texgen
