// The bit-mask decoder for 16- and 32-bit bitmaps.
#include "bitmap/bitfields.h"

#include "bitmap/image.h"

namespace {

constexpr std::size_t kMaskOffset = 14 + 40;  // bytes: masks follow the 40-byte part of the info header

// One colour channel: where its bits sit in a pixel and how many there are.
struct Channel {
    std::uint32_t mask;   // 0 when the channel is absent (it then reads as 0)
    unsigned shift;       // bits, 0..31
    std::uint64_t limit;  // largest value of the channel, 2^bits - 1
};

// Fills channel from mask; false when the mask's bits are not contiguous
// or reach past the pixel.
bool MakeChannel(std::uint32_t mask, unsigned bitCount, Channel* channel) {
    channel->mask = mask;
    channel->shift = 0;
    channel->limit = 0;
    if (mask == 0) {
        return true;
    }
    if (bitCount < 32 && (mask >> bitCount) != 0) {
        return false;
    }
    while (((mask >> channel->shift) & 1u) == 0) {
        ++channel->shift;
    }
    const std::uint64_t bits = mask >> channel->shift;
    if ((bits & (bits + 1)) != 0) {
        return false;
    }
    channel->limit = bits;
    return true;
}

// The channel of pixel as an 8-bit value, rounded to the nearest.
std::uint8_t Extract(const Channel& channel, std::uint32_t pixel) {
    if (channel.limit == 0) {
        return 0;
    }
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    return static_cast<std::uint8_t>((value * 255 + channel.limit / 2) / channel.limit);
}

}  // namespace

bool IsBitfieldsBitmap(const BitmapHeader& header) {
    return header.infoSize >= 40 && header.infoSize != 64 &&
           (header.compression == kBitmapBitfields || header.compression == kBitmapAlphaBitfields) &&
           (header.bitCount == 16 || header.bitCount == 32);
}

AUX_RGBImageRec* DecodeBitfieldsBitmap(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
                                       std::string* reason) {
    if (size < kMaskOffset + 12) {
        *reason = "file ends before the bitfield masks";
        return nullptr;
    }
    Channel red, green, blue;
    if (!MakeChannel(ReadLe32(bytes + kMaskOffset), header.bitCount, &red) ||
        !MakeChannel(ReadLe32(bytes + kMaskOffset + 4), header.bitCount, &green) ||
        !MakeChannel(ReadLe32(bytes + kMaskOffset + 8), header.bitCount, &blue)) {
        *reason = "unusable bitfield masks";
        return nullptr;
    }

    const std::size_t pixelBytes = header.bitCount / 8;                                   // 2 or 4
    const std::size_t fileRowBytes = (static_cast<std::size_t>(header.width) * pixelBytes + 3) & ~std::size_t{3};
    const std::size_t rows = static_cast<std::size_t>(header.height);
    const std::size_t needed = fileRowBytes * (rows - 1) + static_cast<std::size_t>(header.width) * pixelBytes;
    if (header.pixelOffset > size || size - header.pixelOffset < needed) {
        *reason = "file ends inside the pixel rows";
        return nullptr;
    }

    AUX_RGBImageRec* image = NewRgbImage(header.width, header.height, reason);
    if (image == nullptr) {
        return nullptr;
    }
    const std::size_t outRowBytes = RgbRowBytes(header.width);
    for (std::size_t y = 0; y < rows; ++y) {
        // Output row 0 is the bottom row of the picture.
        const std::size_t fileRow = header.topDown ? rows - 1 - y : y;
        const std::uint8_t* in = bytes + header.pixelOffset + fileRow * fileRowBytes;
        unsigned char* out = image->data + y * outRowBytes;
        for (int x = 0; x < header.width; ++x, in += pixelBytes, out += 3) {
            const std::uint32_t pixel = pixelBytes == 2 ? ReadLe16(in) : ReadLe32(in);
            out[0] = Extract(red, pixel);
            out[1] = Extract(green, pixel);
            out[2] = Extract(blue, pixel);
        }
    }
    return image;
}
