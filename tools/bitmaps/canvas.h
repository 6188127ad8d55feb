// A light canvas for the picture generator: linear RGB in double precision,
// drawn additively (light on black), turned into bytes only when written.
#pragma once

#include <functional>
#include <vector>

namespace plixdata {

struct Light {
    double r, g, b;  // linear intensity, 0 = black, 1 = full; may exceed 1 before clamping
};

Light operator*(Light c, double k);
Light operator+(Light a, Light b);

// Hue 0..1 around the colour wheel at full saturation and value 1.
Light Hue(double h);

class Canvas {
public:
    Canvas(int width, int height);  // px, both > 0; starts black

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixel (x, y), x to the right, y downwards from the top row, both from 0.
    const Light& At(int x, int y) const;
    void Add(int x, int y, Light c);  // ignored outside the canvas

    // Adds every pixel of another canvas of the same size, scaled by k.
    void AddCanvas(const Canvas& other, double k);

    // Softens the canvas: three passes of a box blur of half-width radius px.
    void Blur(int radius);

private:
    int width_, height_;
    std::vector<Light> pixels_;
};

// Plate coordinates: x from -1 (left edge) to 1 (right edge), y from -1
// (bottom edge) to 1 (top edge), whatever the canvas size.
using Field = std::function<Light(double x, double y)>;

// Adds field(x, y) to every pixel, averaged over samples x samples points
// spread evenly inside the pixel (antialiasing).
void PaintField(Canvas& canvas, const Field& field, int samples);

}  // namespace plixdata
