/*
 * Stores a canvas as a TGA file, either plain or run-length encoded. The pixels are first copied
 * out of the cairo surface in the row order and depth the format asks for, then packed if wanted,
 * and written behind an 18 byte header that describes the same choices.
 */
#include "tools/texgen/tga_writer.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace texgen {

namespace {

// B, G, R(, A) pixels in file row order.
std::vector<unsigned char> filePixels(const Canvas& canvas, TgaFormat format) {
    // cairo may still hold back drawing; it must be flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    // Rows may be padded, so they are found by the stride and not by width times four.
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    const size_t bytes = static_cast<size_t>(format.bpp / 8);
    std::vector<unsigned char> out;
    out.reserve(size_t(canvas.width()) * canvas.height() * bytes);
    for (int row = 0; row < canvas.height(); ++row) {
        // For bottom-up files of height 512, file row 0 is picture row 511.
        const int y = format.topRowFirst ? row : canvas.height() - 1 - row;
        const auto* src = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            const uint32_t p = src[x];
            // Shifting the whole word gives blue first on any byte order; at 24 bits the insert
            // below stops before the alpha byte.
            const unsigned char bgra[4] = {
                static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
            out.insert(out.end(), bgra, bgra + bytes);
        }
    }
    return out;
}

// Run packets for two or more equal pixels, raw packets for the rest; packets run
// on across row ends.
std::vector<unsigned char> encodeRle(const std::vector<unsigned char>& pixels, size_t bytes) {
    std::vector<unsigned char> out;
    const size_t count = pixels.size() / bytes;
    auto same = [&](size_t a, size_t b) {
        return std::memcmp(&pixels[a * bytes], &pixels[b * bytes], bytes) == 0;
    };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run > 1) {
            // The high bit marks a run and the low seven hold its length less one: 5 equal pixels
            // give 0x84, and the limit of 128 gives 0xFF.
            out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            out.insert(out.end(), &pixels[i * bytes], &pixels[i * bytes] + bytes);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Stops before a pixel that equals its successor, leaving the pair to a run packet: A B C
        // C becomes a raw packet of two and a run of two.
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(static_cast<unsigned char>(raw - 1));
        out.insert(out.end(), &pixels[i * bytes], &pixels[(i + raw) * bytes]);
        i += raw;
    }
    return out;
}

}  // namespace

bool writeTga(const std::string& path, const Canvas& canvas, TgaFormat format) {
    unsigned char header[18] = {};
    // TGA image types: 10 is run-length encoded true colour, 2 the uncompressed kind.
    header[2] = format.rle ? 10 : 2;
    // Sizes are stored low byte first: 1024 becomes 0, 4.
    header[12] = static_cast<unsigned char>(canvas.width());
    header[13] = static_cast<unsigned char>(canvas.width() >> 8);
    header[14] = static_cast<unsigned char>(canvas.height());
    header[15] = static_cast<unsigned char>(canvas.height() >> 8);
    header[16] = static_cast<unsigned char>(format.bpp);
    // Like common tools, 32-bit files carry their 8 alpha bits in the descriptor.
    header[17] =
        static_cast<unsigned char>((format.topRowFirst ? 0x20 : 0) | (format.bpp == 32 ? 8 : 0));

    const std::vector<unsigned char> pixels = filePixels(canvas, format);
    const std::vector<unsigned char> body =
        format.rle ? encodeRle(pixels, static_cast<size_t>(format.bpp / 8)) : pixels;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    file.write(reinterpret_cast<const char*>(body.data()),
               static_cast<std::streamsize>(body.size()));
    return static_cast<bool>(file);
}

}  // namespace texgen
