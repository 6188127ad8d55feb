// The blinking picture: a small level meter whose seven bars jump between
// two settings, lit segments green at the bottom, amber, then red at the top.
#include "tools/bitmaps/pictures.h"

namespace plixdata {

namespace {

constexpr int kSize = 128;       // px
constexpr int kBars = 7;
constexpr int kSegments = 10;    // per bar
constexpr int kBarWidth = 12;    // px
constexpr int kBarGap = 4;       // px
constexpr int kSegmentHeight = 8;  // px, including a 2-px gap
constexpr int kBottom = 112;     // px from the top: baseline

// Lit segments per bar in each frame (0..kSegments).
constexpr int kLevels[2][kBars] = {
    {4, 7, 9, 6, 8, 5, 3},
    {7, 4, 6, 10, 5, 8, 6},
};

Light SegmentColour(int segment) {
    if (segment >= 8) return {1.0, 0.25, 0.2};
    if (segment >= 5) return {1.0, 0.8, 0.2};
    return {0.3, 1.0, 0.4};
}

}  // namespace

Canvas MakeMeterFrame(int frame) {
    Canvas lit(kSize, kSize);
    const int left = (kSize - (kBars * kBarWidth + (kBars - 1) * kBarGap)) / 2;
    for (int bar = 0; bar < kBars; ++bar) {
        const int x0 = left + bar * (kBarWidth + kBarGap);
        for (int segment = 0; segment < kSegments; ++segment) {
            const bool on = segment < kLevels[frame][bar];
            const Light colour = SegmentColour(segment) * (on ? 1.0 : 0.12);
            const int y1 = kBottom - segment * kSegmentHeight;  // bottom edge, exclusive
            for (int y = y1 - (kSegmentHeight - 2); y < y1; ++y) {
                for (int x = x0; x < x0 + kBarWidth; ++x) lit.Add(x, y, colour);
            }
        }
    }
    // Baseline under the bars.
    for (int x = left - 4; x < kSize - left + 4; ++x) {
        lit.Add(x, kBottom + 3, {0.5, 0.8, 1.0});
        lit.Add(x, kBottom + 4, {0.5, 0.8, 1.0});
    }
    Canvas out = lit;
    out.Blur(3);
    Canvas result(kSize, kSize);
    result.AddCanvas(out, 0.7);
    result.AddCanvas(lit, 1.0);
    return result;
}

}  // namespace plixdata
