// The three full plates. How they are seen decides their design:
// - g1 rushes in from far away and ends at the near plane, where only its
//   central few texels fill the screen; so it is a disc of rings spaced on a
//   logarithmic scale (zooming in keeps revealing new rings) around a soft,
//   smooth core that still looks good magnified thirty times.
// - g3 spins over g1; three spiral arms make its turning obvious.
// - g4 flies in from behind the far plane and ends showing its middle 40 %;
//   the logo sits inside that middle part.
#include <cmath>

#include "tools/bitmaps/neon_text.h"
#include "tools/bitmaps/pictures.h"

namespace plixdata {

namespace {

constexpr double kPi = 3.14159265358979323846;

// 1 inside radius 0.97, falling smoothly to 0 at radius 1 (keeps the
// plate's square edges invisible).
double DiscEdge(double r) {
    if (r <= 0.97) return 1.0;
    if (r >= 1.0) return 0.0;
    const double f = (1.0 - r) / 0.03;
    return f * f * (3.0 - 2.0 * f);
}

// A bright line of the given width around radius r0 (plate units).
double Ring(double r, double r0, double width) {
    const double d = (r - r0) / width;
    return std::exp(-d * d);
}

}  // namespace

Canvas MakeSunPlate() {
    Canvas c(256, 256);
    PaintField(
        c,
        [](double x, double y) {
            const double r = std::sqrt(x * x + y * y);
            const double a = std::atan2(y, x);
            Light out{0, 0, 0};
            // Smooth core: deep orange fading to violet, no hard edge anywhere.
            const double core = std::exp(-(r / 0.16) * (r / 0.16));
            out = out + Light{0.85, 0.42, 0.12} * core;
            out = out + Light{0.20, 0.05, 0.35} * std::exp(-(r / 0.55) * (r / 0.55));
            // Rings at radii 0.9 * 0.7^n, hue drifting from gold to magenta inward.
            double r0 = 0.9;
            for (int n = 0; n < 12; ++n) {
                const double width = std::fmax(r0 * 0.035, 0.0025);
                const Light hue = Hue(0.12 - 0.045 * n) * 0.85 + Light{0.15, 0.15, 0.15};
                out = out + hue * Ring(r, r0, width);
                r0 *= 0.7;
            }
            // Twenty-four soft rays between the rings, strongest mid-disc.
            const double ray = std::pow(0.5 + 0.5 * std::cos(24.0 * a), 8.0);
            const double rayFade = std::exp(-((r - 0.55) / 0.3) * ((r - 0.55) / 0.3));
            out = out + Light{0.55, 0.35, 0.15} * (ray * rayFade * 0.6);
            // Outer rim.
            out = out + Light{1.0, 0.75, 0.35} * Ring(r, 0.95, 0.012);
            return out * DiscEdge(r);
        },
        3);
    return c;
}

Canvas MakeSpiralPlate() {
    Canvas c(256, 256);
    PaintField(
        c,
        [](double x, double y) {
            const double r = std::sqrt(x * x + y * y);
            const double a = std::atan2(y, x);
            if (r < 1e-9) return Light{0.9, 0.9, 1.0};
            // Three logarithmic arms: phase constant along a = 2.2 ln r + k * 2 pi / 3.
            const double phase = 3.0 * (a - 2.2 * std::log(r));
            const double arm = std::pow(0.5 + 0.5 * std::cos(phase), 6.0);
            const double which = std::floor((phase / (2.0 * kPi)) + 0.5);  // arm index
            const int armIndex = static_cast<int>(std::fmod(std::fmod(which, 3.0) + 3.0, 3.0));
            const Light armColour[3] = {{0.25, 0.75, 1.0}, {1.0, 0.3, 0.8}, {0.5, 1.0, 0.45}};
            const double fade = std::exp(-((r - 0.45) / 0.42) * ((r - 0.45) / 0.42));
            Light out = armColour[armIndex] * (arm * fade * 1.1);
            // A thin bright spine down each arm.
            out = out + Light{1, 1, 1} * (std::pow(0.5 + 0.5 * std::cos(phase), 60.0) * fade * 0.5);
            // Small white core.
            out = out + Light{0.9, 0.9, 1.0} * std::exp(-(r / 0.06) * (r / 0.06));
            return out * DiscEdge(r);
        },
        3);
    return c;
}

Canvas MakeLogoPlate() {
    Canvas c(256, 256);
    PaintField(
        c,
        [](double x, double y) {
            const double r = std::sqrt(x * x + y * y);
            const double a = std::atan2(y, x);
            Light out{0, 0, 0};
            out = out + Light{0.02, 0.10, 0.25} * std::exp(-(r / 0.6) * (r / 0.6));  // blue haze
            out = out + Light{0.3, 0.9, 1.0} * Ring(r, 0.92, 0.015);
            out = out + Light{0.3, 0.9, 1.0} * (0.6 * Ring(r, 0.84, 0.008));
            out = out + Light{0.8, 0.4, 1.0} * (0.7 * Ring(r, 0.58, 0.010));
            // Thirty-two ticks between the two outer rings, every fourth one long.
            const double tickPhase = a * 32.0 / (2.0 * kPi);
            const double nearest = std::floor(tickPhase + 0.5);
            const double across = std::fabs(tickPhase - nearest) * (2.0 * kPi / 32.0) * r;  // plate units
            const bool major = static_cast<long>(std::fmod(std::fmod(nearest, 4.0) + 4.0, 4.0)) == 0;
            const double inner = major ? 0.64 : 0.72;
            if (r > inner && r < 0.86) out = out + Light{0.6, 0.85, 1.0} * std::exp(-(across / 0.006) * (across / 0.006));
            return out * DiscEdge(r);
        },
        3);
    // "PLIX" inside the inner ring: 4 letters x 6 cells x 5 px = 145 px wide,
    // within the middle 60 % of the plate.
    DrawNeonLines(c, {{"PLIX", 5, {1.0, 1.0, 1.0}, {0.3, 0.8, 1.0}}}, 150, 0, 128, 4, 0.9);
    return c;
}

}  // namespace plixdata
