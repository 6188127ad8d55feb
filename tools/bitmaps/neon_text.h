// Glowing text for captions and the logo plate: the pixel font filled with a
// top-to-bottom colour gradient, plus a soft halo of the same colours.
#pragma once

#include <string>
#include <vector>

#include "tools/bitmaps/canvas.h"

namespace plixdata {

struct TextLine {
    std::string text;
    int scale;     // px per font cell, >= 1
    Light top;     // colour at the top of the letters
    Light bottom;  // colour at the bottom of the letters
};

// Lays the lines out centred horizontally (each at most maxWidth px wide), one under the other with gap px
// between them, the block centred vertically on centreY (px from the top),
// and draws them with a halo of glowRadius px and strength glow (0..1).
// Answers false when a line is wider than maxWidth or uses a
// character the font does not have.
bool DrawNeonLines(Canvas& canvas, const std::vector<TextLine>& lines, int maxWidth, int gap, int centreY,
                   int glowRadius, double glow);

}  // namespace plixdata
