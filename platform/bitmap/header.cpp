// Reading and checking the header of a Windows bitmap file.
#include "bitmap/header.h"

namespace {

// Turns the first bytes of a bitmap file into a BitmapHeader, building each number byte by byte so
// that host byte order and alignment don't matter. The info header size is read first because it
// decides where the later fields sit and how wide they are; the picture's dimensions are checked
// last. After a false answer the header may be only partly filled.
constexpr std::size_t kFileHeaderSize = 14;  // bytes: "BM", file size, reserved, pixel offset

}  // namespace

std::uint16_t ReadLe16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t ReadLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

bool ReadBitmapHeader(const std::uint8_t* bytes, std::size_t size, BitmapHeader* header, std::string* reason) {
    // The 4 extra bytes cover the info header size, so the reads at offsets 10 and 14 stay inside
    // the buffer.
    if (size < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
        *reason = "not a Windows bitmap (no \"BM\" header)";
        return false;
    }
    const std::uint8_t* info = bytes + kFileHeaderSize;
    header->pixelOffset = ReadLe32(bytes + 10);
    header->infoSize = ReadLe32(info);

    std::int64_t width = 0;
    std::int64_t height = 0;
    header->compression = kBitmapRgb;
    if (header->infoSize == 12) {
        // OS/2 1.x: unsigned 16-bit sizes, bottom row first.
        if (size < kFileHeaderSize + 12) {
            *reason = "file ends inside the bitmap header";
            return false;
        }
        width = ReadLe16(info + 4);
        height = ReadLe16(info + 6);
        header->bitCount = ReadLe16(info + 10);
    } else if (header->infoSize >= 16) {
        if (size < kFileHeaderSize + 16) {
            *reason = "file ends inside the bitmap header";
            return false;
        }
        width = static_cast<std::int32_t>(ReadLe32(info + 4));
        // The signed cast keeps the top-down mark: a stored 0xFFFFFF9C reads as -100 and ends as
        // topDown with height 100.
        height = static_cast<std::int32_t>(ReadLe32(info + 8));
        header->bitCount = ReadLe16(info + 14);
        // A shorter header has no compression field, so kBitmapRgb from above stays.
        if (header->infoSize >= 20 && size >= kFileHeaderSize + 20) {
            header->compression = ReadLe32(info + 16);
        }
    } else {
        *reason = "unknown bitmap header size " + std::to_string(header->infoSize);
        return false;
    }

    header->topDown = height < 0;
    if (height < 0) {
        height = -height;  // 64-bit, so even INT32_MIN turns positive
    }
    if (width <= 0 || height == 0) {
        *reason = "bad picture size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // The sides are tested before the 64-bit product, which therefore cannot overflow; 16384 x
    // 4096 meets the pixel limit exactly and passes.
    if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels) {
        *reason = "picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    header->width = static_cast<std::int32_t>(width);
    header->height = static_cast<std::int32_t>(height);
    return true;
}
