// Turning loader images into pictures and comparing pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/glaux.h"
#include "tests/support/bmp_writer.h"

namespace plixtest {

// The image as a person sees it, assuming the loader's layout: rows of RGB
// triplets padded to 4 bytes, bottom row first.
Picture PictureOfImage(const AUX_RGBImageRec& image);

// Same size, and every channel of every pixel within tolerance (0 = exact).
// On failure names the size difference or the first differing pixel.
::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, int tolerance = 0);

// Peak signal-to-noise ratio of `actual` against `expected` over every
// channel, dB; infinity when they are the same. Both the same size.
double Psnr(const Picture& expected, const Picture& actual);

// Reads a PNG file through libpng as 8-bit RGB.
bool ReadPng(const std::string& path, Picture* picture, std::string* error);

}  // namespace plixtest
