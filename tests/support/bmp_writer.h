// A small Windows bitmap writer for test fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plixtest {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

// A picture as a person sees it: row 0 is the top row.
struct Picture {
    int width = 0;   // px
    int height = 0;  // px
    std::vector<Rgb> pixels;  // width × height, row by row from the top
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A picture whose every pixel differs from its neighbours in all three
// channels, with a white mark in the top-left corner.
Picture MarkedPicture(int width, int height, int seed = 0);

// 24 bits per pixel, BGR, rows padded to 4 bytes, bottom row first unless topDown.
std::vector<std::uint8_t> EncodeBmp24(const Picture& picture, bool topDown = false);

// 8 bits per pixel with a palette of the picture's colours (at most 256), bottom row first.
std::vector<std::uint8_t> EncodeBmp8(const Picture& picture);

// 8 bits per pixel, RLE8 compressed: the palette, then codes as given
// (count/index pairs and escapes, bottom row first).
std::vector<std::uint8_t> EncodeRle8Bmp(int width, int height, const std::vector<Rgb>& palette,
                                        const std::vector<std::uint8_t>& codes);

// 16 or 32 bits per pixel with BITFIELDS masks (red, green, blue) after a
// 40-byte info header; values are the raw pixels, row 0 = top row.
std::vector<std::uint8_t> EncodeBitfieldsBmp(int width, int height, bool topDown, int bitCount,
                                             const std::array<std::uint32_t, 3>& masks,
                                             const std::vector<std::uint32_t>& values);

// Only the two headers, declaring width × height (stored as given, so a
// negative height means top-down) and nothing after them.
std::vector<std::uint8_t> EncodeHeaderOnly(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                           std::uint32_t compression);

// A 24-bit file holding a size × size square of one colour.
void WriteSolidBmp(const std::string& path, int size, Rgb colour);

}  // namespace plixtest
