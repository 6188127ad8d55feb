/*
 * Draws in two stages: it first checks and measures every line, then paints the letters on a
 * separate black canvas. That canvas is added to the target twice, once blurred as the halo and
 * once sharp, so whatever the target already shows remains underneath. A rejected line leaves the
 * target untouched.
 */
#include "tools/bitmaps/neon_text.h"

#include <cstdio>

#include "tools/bitmaps/glyphs.h"

namespace plixdata {

bool DrawNeonLines(Canvas& canvas, const std::vector<TextLine>& lines, int maxWidth, int gap, int centreY,
                   int glowRadius, double glow) {
    int blockHeight = 0;
    for (const TextLine& line : lines) {
        for (char c : line.text) {
            if (!HasGlyph(c)) {
                std::fprintf(stderr, "plix-make-bitmaps: no glyph for '%c' in \"%s\"\n", c, line.text.c_str());
                return false;
            }
        }
        if (TextWidth(line.text, line.scale) > maxWidth) {
            std::fprintf(stderr, "plix-make-bitmaps: \"%s\" is too wide for its picture\n", line.text.c_str());
            return false;
        }
        blockHeight += kGlyphHeight * line.scale;
    }
    // The empty check keeps the unsigned size() - 1 from wrapping around.
    if (!lines.empty()) blockHeight += gap * static_cast<int>(lines.size() - 1);

    Canvas letters(canvas.Width(), canvas.Height());
    // Scales 8 and 5 with gap 16 give 56 + 35 + 16 = 107 px, so a centre of 128 puts the top at
    // 75.
    int top = centreY - blockHeight / 2;
    for (const TextLine& line : lines) {
        const int height = kGlyphHeight * line.scale;
        const int left = (canvas.Width() - TextWidth(line.text, line.scale)) / 2;
        Canvas mask(canvas.Width(), canvas.Height());
        DrawTextMask(mask, line.text, left, top, line.scale);
        for (int y = top; y < top + height; ++y) {
            const double f = (y - top + 0.5) / height;  // 0 at the top of the letters, 1 at the bottom
            const Light colour = line.top * (1.0 - f) + line.bottom * f;
            for (int x = 0; x < canvas.Width(); ++x) {
                // The row test must come before At, which does not check its bounds.
                if (y >= 0 && y < canvas.Height() && mask.At(x, y).r > 0.0) letters.Add(x, y, colour);
            }
        }
        top += height + gap;
    }

    Canvas halo = letters;
    halo.Blur(glowRadius);
    canvas.AddCanvas(halo, glow);
    canvas.AddCanvas(letters, 1.0);
    return true;
}

}  // namespace plixdata
