#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace texgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double f);
double smoothstep(double edge0, double edge1, double x);

// One picture being drawn: an opaque ARGB32 Cairo surface and its context.
class Canvas {
public:
    Canvas(int width, int height);
    cairo_t* cr() const { return cr_.get(); }
    cairo_surface_t* surface() const { return surface_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Sets every pixel from a function of its centre (x + 0.5, y + 0.5).
    void fillPixels(const std::function<Rgb(double x, double y)>& colourAt);

private:
    int width_;
    int height_;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr_;
};

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void selectFont(cairo_t* cr, double size, bool bold);
double textWidth(cairo_t* cr, const std::string& text);
// Draws text with its baseline at y, centred on x.
void drawCentred(cairo_t* cr, const std::string& text, double x, double y);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Splits text into lines no wider than maxWidth in the current font.
std::vector<std::string> wrapText(cairo_t* cr, const std::string& text, double maxWidth);

}  // namespace texgen
