// The size and layout fields of a Windows bitmap header.
//
// auxDIBImageLoadA reads these before handing a file to a decoder, so that a
// file declaring an absurd picture is refused before anything is allocated
// for it, and so that it can tell which variant a decoder refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Largest picture the loader accepts. GL implementations commonly take
// textures up to 16384 texels a side; the demo's own bitmaps are far smaller.
constexpr std::int64_t kMaxBitmapSide = 16384;              // px, per side
constexpr std::int64_t kMaxBitmapPixels = 64 * 1024 * 1024;  // px, width × height

// Values of the compression field that matter to the loader.
constexpr std::uint32_t kBitmapRgb = 0;             // uncompressed
constexpr std::uint32_t kBitmapRle8 = 1;            // runs of 8-bit palette indices
constexpr std::uint32_t kBitmapRle4 = 2;            // runs of 4-bit palette indices
constexpr std::uint32_t kBitmapBitfields = 3;       // uncompressed, channels given by masks
constexpr std::uint32_t kBitmapAlphaBitfields = 6;  // as above, with an alpha mask

struct BitmapHeader {
    std::uint32_t pixelOffset;  // bytes from the start of the file to the pixel rows
    std::uint32_t infoSize;     // bytes of the info header: 12 OS/2 1.x, 16..64 OS/2 2.x, 40/52/56/108/124 Windows
    std::int32_t width;         // px, 1..kMaxBitmapSide
    std::int32_t height;        // px, 1..kMaxBitmapSide (the sign of the stored value is in topDown)
    bool topDown;               // the file stores the top row first
    std::uint16_t bitCount;     // bits per pixel as stored
    std::uint32_t compression;  // kBitmapRgb, kBitmapRle8, kBitmapRle4, kBitmapBitfields, ...; 0 for OS/2 1.x
};

// Reads the header of the bitmap file held in bytes[0..size). Answers false
// with a reason when the file is not a bitmap or declares a picture that is
// empty or larger than kMaxBitmapSide / kMaxBitmapPixels.
bool ReadBitmapHeader(const std::uint8_t* bytes, std::size_t size, BitmapHeader* header, std::string* reason);

// Little-endian fields of a bitmap file; the caller checks that they fit.
std::uint16_t ReadLe16(const std::uint8_t* at);
std::uint32_t ReadLe32(const std::uint8_t* at);
