#pragma once

#include <vector>

namespace testsupport {

// Opens the one GLUT window of the test process (600 x 600, double-buffered RGB
// with depth) on first use and makes it current. Needs a display (Xvfb).
void ensureGlWindow();

// Reads the RGB pixel at window pixel (x, y), origin top left, from the back buffer; the
// window is as tall as the game's last reshape said.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
Rgb readPixel(int x, int y);
// How many pixels of the rectangle [x0, x1) x [y0, y1) lie within tolerance of the colour
// in each channel.
int pixelsNear(Rgb colour, int tolerance, int x0, int y0, int x1, int y1);

}  // namespace testsupport
