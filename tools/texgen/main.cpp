// Draws every picture the game loads and writes them as TGA files:
//   texgen OUTDIR [CATALOGUES]         writes OUTDIR/<subdir>/<name>.tga, and with the
//                                      folder of catalogues the pictures with words once
//                                      more in English, as OUTDIR/en/<subdir>/<name>.tga
//   texgen OUTDIR --contact-sheet DIR  reads them back and lays them out in DIR
#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "sprache/sprache.h"
#include "tools/texgen/picture_files.h"

namespace {

int writeAll(const std::filesystem::path& outDir, bool wordsOnly) {
    for (const texgen::PictureFile& file : texgen::pictureFiles()) {
        if (wordsOnly && !file.words) continue;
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
    const bool sheet = argc == 4 && std::strcmp(argv[2], "--contact-sheet") == 0;
    if (argc != 2 && argc != 3 && !sheet) {
        std::cerr << "usage: texgen OUTDIR [CATALOGUES | --contact-sheet DIR]\n";
        return 2;
    }
    int status = 0;
    if (!sheet) {
        status = writeAll(argv[1], false);
        if (status == 0 && argc == 3) {
            if (!sprache::waehle(sprache::Sprache::englisch, argv[2])) {
                std::cerr << "texgen: no English catalogue in " << argv[2] << "\n";
                status = 1;
            } else {
                status = writeAll(std::filesystem::path(argv[1]) / texgen::kEnglishDir, true);
            }
        }
    } else if (!texgen::writeContactSheet(argv[1], argv[3])) {
        std::cerr << "texgen: cannot make the contact sheet\n";
        status = 1;
    }
    cairo_debug_reset_static_data();
    return status;
}
