// Draws the program's icon: the cross-shaped board seen from above, with one
// piece of each colour on the track. Usage: icongen DIRECTORY NAME [WINDOWICON.tga]
// writes the hicolor theme's sizes as DIRECTORY/<size>x<size>/apps/NAME.png
// and the vector form as DIRECTORY/scalable/apps/NAME.svg; the third, 64 x 64, is
// the one the game reads and puts on its window.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kSize = 256;  // the drawing's own units; other sizes scale it
constexpr double kCentre = kSize / 2.0;
constexpr double kCell = 20.0;  // one grid step; the 11 x 11 fields span 220 of the 256 pixels
constexpr double kFieldRadius = 7.6;

struct Rgb {
    double r, g, b;
};

struct Point {  // board grid, whole numbers -5..5, y pointing up
    int x, y;
};

// One row per colour in the game's order GRUEN, BLAU, ORANGE, SCHWARZ: the
// quadrant of its home fields and the direction in which its goal fields run.
struct Colour {
    Rgb fill;
    int sx, sy;
    int gx, gy;
};
const std::array<Colour, 4> kColours = {{
    {{0.13, 0.62, 0.24}, -1, 1, 0, -1},
    {{0.15, 0.38, 0.86}, -1, -1, 1, 0},
    {{0.97, 0.55, 0.10}, 1, -1, 0, 1},
    {{0.17, 0.17, 0.19}, 1, 1, -1, 0},
}};
const Rgb kTrackField = {0.98, 0.96, 0.90};
const Rgb kInk = {0.25, 0.16, 0.08};
constexpr int kPieceStep = 6;  // each piece stands this many fields after its colour's start

double px(Point p) {
    return kCentre + p.x * kCell;
}
double py(Point p) {
    return kCentre - p.y * kCell;
}

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Rgb shade(Rgb c, double f) {  // f > 1 lightens towards white, f < 1 darkens
    if (f < 1.0) return {c.r * f, c.g * f, c.b * f};
    const double t = f - 1.0;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t};
}

// The 40 track fields in the order pieces travel, ten per colour from its start field.
std::vector<Point> track() {
    std::vector<Point> fields;
    for (size_t c = 0; c < kColours.size(); ++c) {
        const int sx = kColours[c].sx, sy = kColours[c].sy;
        const bool even = c % 2 == 0;
        for (int k = 0; k < 10; ++k) {
            Point p;
            if (k <= 4) {
                p = even ? Point{sx, (5 - k) * sy} : Point{(5 - k) * sx, sy};
            } else if (k <= 8) {
                p = even ? Point{(k - 3) * sx, sy} : Point{sx, (k - 3) * sy};
            } else {
                p = even ? Point{5 * sx, 0} : Point{0, 5 * sy};
            }
            fields.push_back(p);
        }
    }
    return fields;
}

void roundedSquare(cairo_t* cr, double x0, double x1, double radius) {
    const double kQuarter = M_PI / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, x0 + radius, radius, -kQuarter, 0);
    cairo_arc(cr, x1 - radius, x1 - radius, radius, 0, kQuarter);
    cairo_arc(cr, x0 + radius, x1 - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x0 + radius, x0 + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void drawBoard(cairo_t* cr) {
    roundedSquare(cr, 6, kSize - 6, 30);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, kSize, kSize);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.96, 0.84, 0.58);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.82, 0.62, 0.36);
    cairo_set_source(cr, wood);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(wood);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void drawTrackLine(cairo_t* cr, const std::vector<Point>& fields) {
    for (const Point& p : fields) cairo_line_to(cr, px(p), py(p));
    cairo_close_path(cr);
    setColour(cr, kInk, 0.7);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void drawField(cairo_t* cr, Point p, Rgb fill) {
    cairo_arc(cr, px(p), py(p), kFieldRadius, 0, 2 * M_PI);
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

void drawFields(cairo_t* cr, const std::vector<Point>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        const bool start = i % 10 == 0;
        drawField(cr, fields[i], start ? kColours[i / 10].fill : kTrackField);
    }
    for (const Colour& c : kColours) {
        for (int j = 1; j <= 4; ++j) drawField(cr, {j * -c.gx, j * -c.gy}, c.fill);
        for (int h = 0; h < 4; ++h) drawField(cr, {(4 + h % 2) * c.sx, (4 + h / 2) * c.sy}, c.fill);
    }
}

// The empty centre: four wedges, each pointing along its colour's goal fields.
void drawRosette(cairo_t* cr) {
    for (const Colour& c : kColours) {
        const double towardsGoal = std::atan2(c.gy, -c.gx);  // screen y points down
        cairo_move_to(cr, kCentre, kCentre);
        cairo_arc(cr, kCentre, kCentre, kFieldRadius + 1, towardsGoal - M_PI / 4,
                  towardsGoal + M_PI / 4);
        cairo_close_path(cr);
        setColour(cr, c.fill);
        cairo_fill(cr);
    }
}

// A pawn standing on the field: shadow, bell-shaped body and round head, lit from the left.
void drawPiece(cairo_t* cr, Point p, Rgb colour) {
    const double x = px(p), base = py(p) + 3;
    const double w = 26, h = 40;

    cairo_save(cr);
    cairo_translate(cr, x + 3, base + 1);
    cairo_scale(cr, 1, 0.35);
    cairo_arc(cr, 0, 0, w * 0.6, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);

    cairo_move_to(cr, x - w / 2, base);
    cairo_curve_to(cr, x - w / 2, base - h * 0.3, x - w * 0.12, base - h * 0.45, x - w * 0.12,
                   base - h * 0.72);
    cairo_line_to(cr, x + w * 0.12, base - h * 0.72);
    cairo_curve_to(cr, x + w * 0.12, base - h * 0.45, x + w / 2, base - h * 0.3, x + w / 2, base);
    cairo_curve_to(cr, x + w / 2, base + w * 0.18, x - w / 2, base + w * 0.18, x - w / 2, base);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, base - h * 0.8, w * 0.25, 0, 2 * M_PI);

    cairo_pattern_t* light = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    const Rgb bright = shade(colour, 1.45), dark = shade(colour, 0.7);
    cairo_pattern_add_color_stop_rgb(light, 0, bright.r, bright.g, bright.b);
    cairo_pattern_add_color_stop_rgb(light, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, light);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(light);
    setColour(cr, shade(colour, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Pieces further down the picture stand in front, so they are drawn last.
void drawPieces(cairo_t* cr, const std::vector<Point>& fields) {
    std::vector<size_t> order = {0, 1, 2, 3};
    auto spot = [&](size_t c) { return fields[10 * c + kPieceStep]; };
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return spot(a).y > spot(b).y; });
    for (size_t c : order) drawPiece(cr, spot(c), kColours[c].fill);
}

// The whole picture in the drawing's own units (kSize x kSize).
void drawIcon(cairo_t* cr) {
    const std::vector<Point> fields = track();
    drawBoard(cr);
    drawTrackLine(cr, fields);
    drawFields(cr, fields);
    drawRosette(cr);
    drawPieces(cr, fields);
}

// The sizes desktops ask the hicolor theme for; the smallest still shows the pieces.
constexpr std::array<int, 4> kPixelSizes = {48, 64, 128, 256};

bool makeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            std::perror(prefix.c_str());
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

bool report(const std::string& file, cairo_status_t status) {
    if (status == CAIRO_STATUS_SUCCESS) return true;
    std::fprintf(stderr, "icongen: %s: %s\n", file.c_str(), cairo_status_to_string(status));
    return false;
}

bool writePng(const std::string& dir, const std::string& name, int pixels) {
    const std::string folder = dir + "/" + std::to_string(pixels) + "x" + std::to_string(pixels) + "/apps";
    if (!makeDirectories(folder)) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixels / double(kSize), pixels / double(kSize));
    drawIcon(cr);
    cairo_destroy(cr);
    const std::string file = folder + "/" + name + ".png";
    const bool ok = report(file, cairo_surface_write_to_png(surface, file.c_str()));
    cairo_surface_destroy(surface);
    return ok;
}

bool writeSvg(const std::string& dir, const std::string& name) {
    const std::string folder = dir + "/scalable/apps";
    if (!makeDirectories(folder)) return false;
    const std::string file = folder + "/" + name + ".svg";
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), kSize, kSize);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);  // not points: 256 px like the PNG
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);  // writes the file
    const bool ok = report(file, cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return ok;
}

constexpr int kWindowIconSize = 64;

// The window's icon for the game to read: 32-bit uncompressed TGA, top row first,
// alpha not premultiplied.
bool writeTga(const std::string& file) {
    const int size = kWindowIconSize;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / double(kSize), size / double(kSize));
    drawIcon(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, size, 0, size, 0, 32, 0x28};
    for (int y = 0; y < size; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            auto channel = [&](int shift) {
                const unsigned c = (p >> shift) & 0xff;
                return static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
            };
            out.insert(out.end(), {channel(0), channel(8), channel(16), static_cast<unsigned char>(a)});
        }
    }
    cairo_surface_destroy(surface);
    FILE* f = std::fopen(file.c_str(), "wb");
    const bool written = f != nullptr && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f == nullptr || std::fclose(f) != 0 || !written) {
        std::perror(file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "Aufruf: icongen VERZEICHNIS NAME [FENSTERSYMBOL.tga]\n");
        return 2;
    }
    const std::string dir = argv[1], name = argv[2];
    bool ok = true;
    for (int pixels : kPixelSizes) ok = writePng(dir, name, pixels) && ok;
    ok = writeSvg(dir, name) && ok;
    if (argc == 4) ok = writeTga(argv[3]) && ok;
    cairo_debug_reset_static_data();  // so that a leak-checking build sees nothing left over
    return ok ? 0 : 1;
}
