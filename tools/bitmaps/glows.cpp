// The sprite glows: white so the per-sprite colour shows, black at the rim so
// the square quad never shows.
#include <cmath>

#include "tools/bitmaps/pictures.h"

namespace plixdata {

namespace {

// Soft round glow: a bright core with a wider halo, reaching 0 at radius 1.
Light Glow(double x, double y, double core, double halo, double haloWeight) {
    const double r = std::sqrt(x * x + y * y);
    if (r >= 1.0) return {0, 0, 0};
    const double rim = 1.0 - r * r;  // pulls the tail down to 0 at the rim
    const double v = (std::exp(-(r / core) * (r / core)) + haloWeight * std::exp(-(r / halo) * (r / halo))) * rim;
    return {v, v, v};
}

}  // namespace

Canvas MakeStarGlow() {
    Canvas c(64, 64);
    PaintField(c, [](double x, double y) { return Glow(x, y, 0.18, 0.55, 0.35); }, 3);
    return c;
}

Canvas MakeParticleGlow() {
    Canvas c(32, 32);
    PaintField(c, [](double x, double y) { return Glow(x, y, 0.3, 0.7, 0.4); }, 3);
    return c;
}

}  // namespace plixdata
