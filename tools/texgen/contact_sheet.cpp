// Lays the generated pictures out for looking at them, read back through the
// game's own reader so that what is shown is what the game gets.
#include <cmath>
#include <filesystem>
#include <memory>

#include "texture/tga.h"
#include "tools/texgen/picture_files.h"

namespace texgen {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;

Surface readBack(const std::string& path) {
    TGAImg img;
    if (img.Load(path.c_str()) != 1 || (img.GetBPP() != 24 && img.GetBPP() != 32))
        return Surface(nullptr, cairo_surface_destroy);
    const int w = img.GetWidth(), h = img.GetHeight(), bytes = img.GetBPP() / 8;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* src = img.GetImg();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = src + (size_t(y) * w + x) * bytes;
            reinterpret_cast<uint32_t*>(dst + y * stride)[x] =
                0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    cairo_surface_mark_dirty(s.get());
    return s;
}

// Paints the picture into the rectangle (x, y, w, h), stretched to it.
void place(cairo_t* cr, cairo_surface_t* s, double x, double y, double w, double h,
           cairo_filter_t filter = CAIRO_FILTER_GOOD) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / cairo_image_surface_get_width(s), h / cairo_image_surface_get_height(s));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool save(const Canvas& c, const std::filesystem::path& path) {
    return cairo_surface_write_to_png(c.surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Window pixels per world unit at a distance from the eye: the window is 600 high
// and the vertical field of view 67.6 degrees.
double pixelsPerUnit(double distance) {
    return 300 / (distance * std::tan(67.6 / 2 * M_PI / 180));
}

bool contact(const std::string& dir, const std::filesystem::path& out) {
    const std::vector<PictureFile> files = pictureFiles();
    const int cell = 200, columns = 8;
    const int rows = int(files.size() + columns - 1) / columns;
    Canvas sheet(columns * cell, rows * (cell + 20));
    cairo_t* cr = sheet.cr();
    setColour(cr, {0.5, 0.5, 0.5});
    cairo_paint(cr);
    for (size_t i = 0; i < files.size(); ++i) {
        const double x = double(i % columns) * cell, y = double(i / columns) * (cell + 20);
        Surface s = readBack(dir + "/" + files[i].path);
        if (!s) return false;
        const double w = cairo_image_surface_get_width(s.get());
        const double h = cairo_image_surface_get_height(s.get());
        const double f = std::min((cell - 10) / w, (cell - 10) / h);
        place(cr, s.get(), x + (cell - w * f) / 2, y + (cell - h * f) / 2, w * f, h * f);
        selectFont(cr, 11, false);
        setColour(cr, {0, 0, 0});
        drawCentred(cr, files[i].path, x + cell / 2.0, y + cell + 13);
    }
    return save(sheet, out);
}

bool boardJoined(const std::string& dir, const std::filesystem::path& out) {
    Surface left = readBack(dir + "/board/top_l.tga"), right = readBack(dir + "/board/top_r.tga");
    if (!left || !right) return false;
    Canvas c(1024, 1024);
    place(c.cr(), left.get(), 0, 0, 512, 1024);
    place(c.cr(), right.get(), 512, 0, 512, 1024);
    return save(c, out);
}

// The lid seen from the menu view (eye 3.5 above the table, lid top at 0.44), with
// the menu's click rectangles drawn on top in window coordinates.
bool menuView(const std::string& dir, const std::filesystem::path& out) {
    Surface lid = readBack(dir + "/box/top_g_o.tga");
    if (!lid) return false;
    Canvas c(600, 600);
    cairo_t* cr = c.cr();
    setColour(cr, {0.2, 0.2, 0.2});
    cairo_paint(cr);
    const double ppu = pixelsPerUnit(3.5 - 0.44);
    place(cr, lid.get(), 300 - 1.02 * ppu, 300 - 2.01 * ppu, 2.03 * ppu, 4.02 * ppu,
          CAIRO_FILTER_BILINEAR);
    const int klickbareFlaechen[6][4] = {{-95, -72, -51, -29}, {-44, -72, 0, -29},
                                         {7, -72, 51, -29},    {56, -72, 100, -29},
                                         {54, 25, 125, 72},    {110, -281, 134, -257}};
    setColour(cr, {1, 0, 1});
    cairo_set_line_width(cr, 1);
    for (const auto& r : klickbareFlaechen) {
        cairo_rectangle(cr, 300 + r[0] + 0.5, 300 + r[1] + 0.5, r[2] - r[0], r[3] - r[1]);
        cairo_stroke(cr);
    }
    return save(c, out);
}

// The rules sheet seen from the rules view: straight down from 3.5 above the table,
// the sheet 0.01 above it, turned by 9 degrees; sampled like the game samples it.
bool rulesView(const std::string& dir, const std::filesystem::path& out) {
    Surface sheet = readBack(dir + "/rules/front.tga");
    if (!sheet) return false;
    Canvas c(600, 600);
    cairo_t* cr = c.cr();
    setColour(cr, {0.45, 0.3, 0.18});
    cairo_paint(cr);
    const double ppu = pixelsPerUnit(3.5 - 0.01);
    const double a = 9 * M_PI / 180;
    cairo_translate(cr, 300, 300);
    cairo_scale(cr, ppu, ppu);
    cairo_matrix_t turn;
    cairo_matrix_init(&turn, std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 0, 0);
    cairo_transform(cr, &turn);
    place(cr, sheet.get(), -1, -2, 2, 4, CAIRO_FILTER_BILINEAR);
    return save(c, out);
}

// The four walls in the order they follow each other when turning right, the top
// unfolded above and the floor below the north wall, as seen from inside. Both
// meet the north wall with their edge at z = -25 and appear turned half round.
bool skybox(const std::string& dir, const std::filesystem::path& out) {
    const char* walls[] = {"north", "east", "south", "west"};
    Canvas c(4 * 512, 512 + 256 + 512);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 4; ++i) {
        Surface s = readBack(dir + "/skybox/arctic_" + walls[i] + ".tga");
        if (!s) return false;
        place(cr, s.get(), i * 512, 512, 512, 256);
    }
    const std::pair<const char*, double> caps[] = {{"up", 512}, {"down", 512 + 256 + 512}};
    for (const auto& [name, bottom] : caps) {
        Surface s = readBack(dir + "/skybox/arctic_" + name + ".tga");
        if (!s) return false;
        cairo_save(cr);
        cairo_translate(cr, 512, bottom);
        cairo_scale(cr, -1, -1);
        place(cr, s.get(), 0, 0, 512, 512);
        cairo_restore(cr);
    }
    return save(c, out);
}

}  // namespace

bool writeContactSheet(const std::string& texturDir, const std::string& outDir) {
    const std::filesystem::path out(outDir);
    std::filesystem::create_directories(out);
    return contact(texturDir, out / "contact.png") && boardJoined(texturDir, out / "board.png") &&
           menuView(texturDir, out / "menu_view.png") &&
           rulesView(texturDir, out / "rules_view.png") && skybox(texturDir, out / "skybox.png");
}

}  // namespace texgen
