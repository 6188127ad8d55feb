// The four captions. Each is shown as a square of about 230 x 230 screen
// pixels in the lower left of the view, so the letters are at least 3 px
// per font cell (about 20 px tall on screen) and the picture is framed by a
// thin glowing border in the caption's own colour.
#include <cmath>

#include "tools/bitmaps/neon_text.h"
#include "tools/bitmaps/pictures.h"

namespace plixdata {

namespace {

constexpr int kCaptionSize = 256;  // px
constexpr int kTextWidth = 224;    // px: the widest line that stays clear of the frame

const Light kWhite{1.0, 1.0, 1.0};
const Light kCyan{0.25, 0.85, 1.0};
const Light kMagenta{1.0, 0.3, 0.85};
const Light kGold{1.0, 0.75, 0.25};
const Light kLime{0.55, 1.0, 0.4};

// Rounded frame 6 px inside the edge, line about 2 px wide, with a faint halo.
Canvas Frame(Light colour) {
    Canvas c(kCaptionSize, kCaptionSize);
    PaintField(
        c,
        [colour](double x, double y) {
            const double half = 1.0 - 8.0 / 128.0;  // plate units: frame centre line
            const double radius = 0.12;             // corner radius, plate units
            const double qx = std::fabs(x) - (half - radius);
            const double qy = std::fabs(y) - (half - radius);
            const double ox = std::fmax(qx, 0.0);
            const double oy = std::fmax(qy, 0.0);
            const double outside = std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0) - radius;
            const double d = std::fabs(outside) * 128.0;  // px from the frame line
            const double line = d < 1.0 ? 1.0 : std::exp(-(d - 1.0) * (d - 1.0) * 1.5);
            const double halo = 0.18 * std::exp(-d / 5.0);
            return colour * (0.8 * line + halo);
        },
        3);
    return c;
}

bool Caption(Canvas& out, Light frameColour, const std::vector<TextLine>& lines, int gap) {
    out = Frame(frameColour);
    return DrawNeonLines(out, lines, kTextWidth, gap, kCaptionSize / 2, 4, 0.8);
}

}  // namespace

bool MakeTitleCaption(Canvas& out) {
    return Caption(out, kCyan,
                   {
                       {"PLIX", 8, kWhite, kCyan},
                       {"DEMO", 5, kGold, kMagenta},
                   },
                   16);
}

bool MakeSubtitleCaption(Canvas& out) {
    return Caption(out, kMagenta,
                   {
                       {"LIGHT", 6, kWhite, kMagenta},
                       {"AND SOUND", 4, kWhite, kCyan},
                       {"IN REAL TIME", 3, kGold, kGold},
                   },
                   14);
}

bool MakeCreditsCaption(Canvas& out) {
    return Caption(out, kGold,
                   {
                       {"CODE", 3, kGold, kGold},
                       {"PLIX TEAM", 4, kWhite, kCyan},
                       {"MUSIC", 3, kGold, kGold},
                       {"PLIX TEAM", 4, kWhite, kCyan},
                       {"GRAPHICS", 3, kGold, kGold},
                       {"PLIX TEAM", 4, kWhite, kCyan},
                   },
                   7);
}

bool MakeClosingCaption(Canvas& out) {
    return Caption(out, kLime,
                   {
                       {"THE END", 5, kWhite, kLime},
                       {"THANKS FOR", 3, kGold, kGold},
                       {"WATCHING", 3, kGold, kGold},
                   },
                   14);
}

}  // namespace plixdata
