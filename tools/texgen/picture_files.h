#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/texgen/canvas.h"
#include "tools/texgen/tga_writer.h"

namespace texgen {

// One file the game loads: its path below Texturen, size, storage and painter.
struct PictureFile {
    std::string path;
    int width, height;
    TgaFormat format;
    std::function<void(Canvas&)> paint;
    bool words = false;  // carries words: drawn once more in English, into en/
};

// The folder below Texturen that holds the English versions of the pictures with words.
inline constexpr const char* kEnglishDir = "en";

// All files: the scene's in the game's loading order, then the die faces, then the
// computer badges by level (the scene's last files, listed last so the others keep their
// storage).
std::vector<PictureFile> pictureFiles();

// Writes contact.png (every picture), board.png (the halves joined as on the table),
// menu_view.png and rules_view.png (the lid and the rules sheet as their set views
// show them) and skybox.png (the walls in a row, floor and top) into outDir.
bool writeContactSheet(const std::string& texturDir, const std::string& outDir);

}  // namespace texgen
