// The captions' own pixel font: 5 x 7 cells per character, drawn from a
// table in the generator so the pictures never depend on a system font.
#pragma once

#include <string>

#include "tools/bitmaps/canvas.h"

namespace plixdata {

constexpr int kGlyphWidth = 5;   // font cells
constexpr int kGlyphHeight = 7;  // font cells
constexpr int kGlyphAdvance = 6; // font cells from one character to the next

// Whether cell (column 0..4, row 0..6 from the top) of character c is lit.
// Characters outside the table draw as blanks.
bool GlyphCell(char c, int column, int row);

// Whether the table has a glyph for c (space counts as one).
bool HasGlyph(char c);

// Width in px of text drawn at the given scale (px per font cell), without
// the trailing gap after the last character.
int TextWidth(const std::string& text, int scale);

// Coverage mask of text, 1 inside lit cells and 0 elsewhere, as a canvas
// whose three channels are equal; top-left corner of the text at (x, y) px.
void DrawTextMask(Canvas& mask, const std::string& text, int x, int y, int scale);

}  // namespace plixdata
