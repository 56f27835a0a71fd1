#include "tools/texgen/picture_files.h"

#include <array>

#include "tools/texgen/pictures.h"

namespace texgen {

namespace {

// The lid picture's file name for a colour set (bit 0 GRUEN ... bit 3 SCHWARZ).
std::string lidName(unsigned set) {
    if (set == 0) return "box/top.tga";
    if (set == 15) return "box/top_all.tga";
    static const char kLetters[] = "gbos";
    std::string name = "box/top";
    for (int f = 0; f < kFarben; ++f)
        if (set >> f & 1u) name += std::string("_") + kLetters[f];
    return name + ".tga";
}

// Every combination of encoding, depth and row order, handed out in turn so the
// set exercises each path of the reader.
TgaFormat formatFor(size_t index) {
    return {(index & 1) != 0, (index & 2) != 0 ? 32 : 24, (index & 4) != 0};
}

}  // namespace

std::vector<PictureFile> pictureFiles() {
    std::vector<PictureFile> files;
    auto add = [&](std::string path, int w, int h, std::function<void(Canvas&)> paint,
                   bool words = false) {
        files.push_back({std::move(path), w, h, formatFor(files.size()), std::move(paint), words});
    };
    // Lids in the loading order: all four, the sets 1 to 14, none.
    add(
        lidName(15), 512, 1024, [](Canvas& c) { paintLid(c, 15); }, true);
    for (unsigned set = 1; set <= 14; ++set)
        add(
            lidName(set), 512, 1024, [set](Canvas& c) { paintLid(c, set); }, true);
    add(
        lidName(0), 512, 1024, [](Canvas& c) { paintLid(c, 0); }, true);

    add("board/top_l.tga", 512, 1024, [](Canvas& c) { paintBoardFace(c, 0); });
    add("board/top_r.tga", 512, 1024, [](Canvas& c) { paintBoardFace(c, 1); });
    add("board/bottom_l.tga", 512, 1024, paintBoardBack);
    add("board/bottom_r.tga", 512, 1024, paintBoardBack);
    // Edges run along t (4 long) with s across their 0.22 thickness.
    add("board/side.tga", 32, 512, paintBoardEdge);
    add("rules/front.tga", 512, 1024, paintRulesFront, true);
    add("rules/back.tga", 512, 1024, paintRulesBack);
    // Box sides run 4 long and 0.44 high with s across the height.
    add("box/down.tga", 512, 1024, [](Canvas& c) { paintCardboard(c, 1); });
    add("box/side.tga", 64, 512, [](Canvas& c) { paintCardboard(c, 2); });
    add("table/top_bottom.tga", 1024, 512, [](Canvas& c) { paintWood(c, true, 1); });
    add("table/front_back.tga", 512, 16, [](Canvas& c) { paintWood(c, true, 2); });
    add("table/side.tga", 16, 256, [](Canvas& c) { paintWood(c, false, 3); });
    add("table/leg.tga", 64, 512, [](Canvas& c) { paintWood(c, false, 4); });

    const std::array<std::pair<const char*, SkyFace>, 6> sky = {{{"down", SkyFace::Bottom},
                                                                 {"west", SkyFace::West},
                                                                 {"east", SkyFace::East},
                                                                 {"north", SkyFace::North},
                                                                 {"south", SkyFace::South},
                                                                 {"up", SkyFace::Top}}};
    for (const auto& [name, face] : sky) {
        const bool wall = face != SkyFace::Bottom && face != SkyFace::Top;
        add(std::string("skybox/arctic_") + name + ".tga", wall ? 1024 : 512, 512,
            [face = face](Canvas& c) { paintSky(c, face); });
    }
    for (int value = 1; value <= 6; ++value)
        add("dice/" + std::to_string(value) + ".tga", 128, 128,
            [value](Canvas& c) { paintDie(c, value); });
    const char* const levels[] = {"leicht", "mittel", "stark"};
    for (int level = 1; level <= 3; ++level)
        add(std::string("box/computer_") + levels[level - 1] + ".tga", 64, 64,
            [level](Canvas& c) { paintComputerBadge(c, level); });
    return files;
}

}  // namespace texgen
