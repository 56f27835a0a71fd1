/*
 * Implements the Cairo drawing layer: a canvas that owns its surface and context, and free helpers
 * that act on a context. Pixel fills write straight into surface memory, while the helpers go
 * through the context's current source, font and path. A font must therefore be selected before
 * text is measured, centred or wrapped.
 */
#include "tools/texgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace texgen {

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}

// The edges must differ, or the division is by zero. With edges 0 and 1, x = 0.25 gives 0.0625 *
// 2.5 = 0.15625.
double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The context is declared after the surface, so it is created from a finished surface and
// destroyed before it.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
               cairo_surface_destroy),
      cr_(cairo_create(surface_.get()), cairo_destroy) {
    cairo_set_source_rgb(cr(), 1, 1, 1);
    cairo_paint(cr());
}

void Canvas::fillPixels(const std::function<Rgb(double x, double y)>& colourAt) {
    // Cairo needs pending drawing flushed before direct memory access, and the mark_dirty call
    // afterwards to notice the new pixels.
    cairo_surface_flush(surface());
    unsigned char* data = cairo_image_surface_get_data(surface());
    // Stride is in bytes and may include row padding, so rows are located by it and not by width.
    const int stride = cairo_image_surface_get_stride(surface());
    auto channel = [](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            const Rgb c = colourAt(x + 0.5, y + 0.5);
            // Alpha is always 255, so ARGB32's premultiplied colours equal the plain ones.
            row[x] = 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
        }
    }
    cairo_surface_mark_dirty(surface());
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void selectFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

void drawCentred(cairo_t* cr, const std::string& text, double x, double y) {
    cairo_move_to(cr, x - textWidth(cr, text) / 2, y);
    cairo_show_text(cr, text.c_str());
}

// Only builds the path; the caller fills or strokes it. Cairo joins the four arcs with the
// straight sides, so radius should not exceed half the shorter side.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

std::vector<std::string> wrapText(cairo_t* cr, const std::string& text, double maxWidth) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A single word wider than maxWidth is not split but gets its own line. Blank text yields
        // no lines.
        if (!line.empty() && textWidth(cr, candidate) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace texgen
