// Draws every picture the game loads and writes them as TGA files:
//   texgen OUTDIR                      writes OUTDIR/<subdir>/<name>.tga
//   texgen OUTDIR --contact-sheet DIR  reads them back and lays them out in DIR
#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "tools/texgen/picture_files.h"

namespace {

int writeAll(const std::filesystem::path& outDir) {
    for (const texgen::PictureFile& file : texgen::pictureFiles()) {
        const std::filesystem::path path = outDir / file.path;
        std::filesystem::create_directories(path.parent_path());
        texgen::Canvas canvas(file.width, file.height);
        file.paint(canvas);
        if (!texgen::writeTga(path.string(), canvas, file.format)) {
            std::cerr << "texgen: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--contact-sheet") == 0)) {
        std::cerr << "usage: texgen OUTDIR [--contact-sheet DIR]\n";
        return 2;
    }
    int status = 0;
    if (argc == 2) {
        status = writeAll(argv[1]);
    } else if (!texgen::writeContactSheet(argv[1], argv[3])) {
        std::cerr << "texgen: cannot make the contact sheet\n";
        status = 1;
    }
    cairo_debug_reset_static_data();
    return status;
}
