/*
 * Keeps the picture as a row-by-row array of light values that drawing only ever adds to, so
 * overlapping shapes brighten each other and nothing is clamped here. PaintField samples a
 * function over the plate and adds the averages, AddCanvas layers whole canvases, and Blur
 * replaces the pixels with a softened version.
 */
#include "tools/bitmaps/canvas.h"

#include <cmath>

namespace plixdata {

Light operator*(Light c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Light operator+(Light a, Light b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

Light Hue(double h) {
    // Piecewise-linear wheel: red, yellow, green, cyan, blue, magenta.
    h = h - std::floor(h);
    const double s = h * 6.0;
    // The remainder matters when h is a tiny negative number: subtracting its floor can round to
    // exactly 1, making s 6, which must wrap to sector 0 (red).
    const int sector = static_cast<int>(s) % 6;
    const double f = s - std::floor(s);
    switch (sector) {
        case 0: return {1.0, f, 0.0};
        case 1: return {1.0 - f, 1.0, 0.0};
        case 2: return {0.0, 1.0, f};
        case 3: return {0.0, 1.0 - f, 1.0};
        case 4: return {f, 0.0, 1.0};
        default: return {1.0, 0.0, 1.0 - f};
    }
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, Light{0, 0, 0}) {}

// Unlike Add, this does no bounds check; callers must keep x and y inside the canvas.
const Light& Canvas::At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

void Canvas::Add(int x, int y, Light c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Light& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    p = p + c;
}

void Canvas::AddCanvas(const Canvas& other, double k) {
    for (std::size_t i = 0; i < pixels_.size() && i < other.pixels_.size(); ++i) {
        pixels_[i] = pixels_[i] + other.pixels_[i] * k;
    }
}

namespace {

// One box-blur pass along a line of n values spaced step apart; edges read as black.
void BoxLine(std::vector<Light>& px, std::size_t first, std::size_t step, int n, int radius) {
    // The sums need the unblurred values, so the line is copied before px is overwritten.
    std::vector<Light> line(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = px[first + static_cast<std::size_t>(i) * step];
    // The divisor stays the full box width even at the ends, so light fades there: with radius 3,
    // the first pixel of an even line keeps 4/7 of its value.
    const double norm = 1.0 / (2 * radius + 1);
    for (int i = 0; i < n; ++i) {
        Light sum{0, 0, 0};
        for (int k = i - radius; k <= i + radius; ++k) {
            if (k >= 0 && k < n) sum = sum + line[static_cast<std::size_t>(k)];
        }
        px[first + static_cast<std::size_t>(i) * step] = sum * norm;
    }
}

}  // namespace

void Canvas::Blur(int radius) {
    if (radius <= 0) return;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y) BoxLine(pixels_, static_cast<std::size_t>(y) * width_, 1, width_, radius);
        // A column starts at index x and its pixels lie width_ apart. Rows then columns equal a
        // square box, and three passes spread light up to 3 * radius px each way.
        for (int x = 0; x < width_; ++x) BoxLine(pixels_, static_cast<std::size_t>(x), width_, height_, radius);
    }
}

void PaintField(Canvas& canvas, const Field& field, int samples) {
    const int w = canvas.Width();
    const int h = canvas.Height();
    const double norm = 1.0 / (samples * samples);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            Light sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double fx = px + (sx + 0.5) / samples;  // px from the left edge
                    const double fy = py + (sy + 0.5) / samples;  // px from the top edge
                    // Maps pixels to plate coordinates and flips y, since canvas rows run
                    // downwards: fy = 0 becomes 1, fy = h becomes -1.
                    sum = sum + field(2.0 * fx / w - 1.0, 1.0 - 2.0 * fy / h);
                }
            }
            canvas.Add(px, py, sum * norm);
        }
    }
}

}  // namespace plixdata
