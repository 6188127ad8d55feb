// Writes a canvas as an uncompressed 24-bit Windows bitmap
// (BITMAPFILEHEADER + BITMAPINFOHEADER, bottom row first, BGR, rows padded
// to 4 bytes). Channels are clamped to 0..1 and rounded to 0..255.
#pragma once

#include <string>

#include "tools/bitmaps/canvas.h"

namespace plixdata {

// Answers false (after a message on stderr) when the file cannot be written.
bool WriteBmp(const Canvas& canvas, const std::string& path);

}  // namespace plixdata
