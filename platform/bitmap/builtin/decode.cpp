// Decoding a bitmap in memory with a reader of this folder's own, for
// platforms without SDL2's BMP reader (the web browser). It reads 1, 4 and
// 8 bits with a palette (4 and 8 also RLE compressed), 16 bits (5-5-5),
// 24 bits and 32 bits, Windows and OS/2 headers, bottom-up or top-down;
// 16/32-bit bitfields files go to the bit-mask decoder of the folder above.
#include "bitmap/decode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bitmap/bitfields.h"
#include "bitmap/header.h"
#include "bitmap/image.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;  // bytes: "BM", file size, reserved, pixel offset

struct Rgb {
    std::uint8_t red, green, blue;
};

// The palette of a 1/4/8-bit file: OS/2 1.x stores 3-byte entries, the
// others 4-byte ones; a Windows header may say how many are used.
bool ReadPalette(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header, Rgb* palette,
                 std::string* reason) {
    const std::size_t maxEntries = std::size_t{1} << header.bitCount;
    std::size_t entries = maxEntries;
    if (header.infoSize >= 36 && size >= kFileHeaderSize + 36) {
        const std::uint32_t used = ReadLe32(bytes + kFileHeaderSize + 32);
        if (used != 0 && used < maxEntries) entries = used;
    }
    const std::size_t entryBytes = header.infoSize == 12 ? 3 : 4;
    const std::size_t start = kFileHeaderSize + header.infoSize;
    if (start > size || (size - start) / entryBytes < entries) {
        *reason = "file ends inside the palette";
        return false;
    }
    for (std::size_t i = 0; i < maxEntries; ++i) palette[i] = Rgb{0, 0, 0};
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = bytes + start + i * entryBytes;
        palette[i] = Rgb{entry[2], entry[1], entry[0]};
    }
    return true;
}

// Pixel x of an image row.
void PutRgb(unsigned char* row, int x, Rgb pixel) {
    row[3 * x] = pixel.red;
    row[3 * x + 1] = pixel.green;
    row[3 * x + 2] = pixel.blue;
}

// One pixel of a stored row, as RGB.
Rgb PixelAt(const std::uint8_t* row, int x, int bitCount, const Rgb* palette) {
    switch (bitCount) {
        case 1: return palette[(row[x / 8] >> (7 - x % 8)) & 0x1];
        case 4: return palette[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
        case 8: return palette[row[x]];
        case 16: {
            const std::uint16_t v = ReadLe16(row + 2 * x);  // x-5-5-5
            auto widen = [](unsigned five) { return static_cast<std::uint8_t>((five << 3) | (five >> 2)); };
            return Rgb{widen((v >> 10) & 0x1F), widen((v >> 5) & 0x1F), widen(v & 0x1F)};
        }
        case 24: return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
        default: return Rgb{row[4 * x + 2], row[4 * x + 1], row[4 * x]};  // 32: B, G, R, unused
    }
}

AUX_RGBImageRec* DecodeUncompressed(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
                                    std::string* reason) {
    const int bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        *reason = "unsupported bit depth " + std::to_string(bits);
        return nullptr;
    }
    Rgb palette[256];
    if (bits <= 8 && !ReadPalette(bytes, size, header, palette, reason)) return nullptr;

    // Stored rows are padded to 4 bytes.
    const std::size_t storedRowBytes = ((static_cast<std::size_t>(header.width) * bits + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(header.height);
    if (header.pixelOffset > size || (size - header.pixelOffset) / storedRowBytes < rows) {
        *reason = "file ends inside the pixel rows";
        return nullptr;
    }
    AUX_RGBImageRec* image = NewRgbImage(header.width, header.height, reason);
    if (image == nullptr) return nullptr;
    const std::size_t outRowBytes = RgbRowBytes(header.width);
    for (int y = 0; y < header.height; ++y) {
        // The image is bottom row first; a top-down file stores the top first.
        const int storedRow = header.topDown ? header.height - 1 - y : y;
        const std::uint8_t* in = bytes + header.pixelOffset + static_cast<std::size_t>(storedRow) * storedRowBytes;
        unsigned char* out = image->data + static_cast<std::size_t>(y) * outRowBytes;
        for (int x = 0; x < header.width; ++x) {
            PutRgb(out, x, PixelAt(in, x, bits, palette));
        }
    }
    return image;
}

// The palette indices of an RLE8 or RLE4 file, bottom row first, into
// indices (width × height). Codes come in byte pairs: a count and an index
// (RLE4: two indices, alternating) make a run; a zero count is an escape: 0
// ends the row, 1 the picture, 2 moves the pen right and up by the next two
// bytes, 3 to 255 are as many literal indices, padded to an even number of
// bytes. Pixels no code reaches keep index 0, pixels past a row's end are
// dropped. Files whose codes stop before the picture ends are refused.
bool ExpandRle(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
               std::vector<std::uint8_t>* indices, std::string* reason) {
    const int width = header.width;
    const int height = header.height;
    const bool four = header.compression == kBitmapRle4;
    indices->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    int x = 0;
    int y = 0;
    auto put = [&](unsigned index) {
        if (x < width) {
            (*indices)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(index);
            ++x;
        }
    };
    // Index i of a literal stretch whose bytes start at from.
    auto literal = [four](const std::uint8_t* from, unsigned i) -> unsigned {
        return four ? (i % 2 == 0 ? from[i / 2] >> 4 : from[i / 2] & 0xF) : from[i];
    };
    std::size_t at = header.pixelOffset;
    while (y < height) {
        if (at > size || size - at < 2) break;
        const unsigned count = bytes[at];
        const unsigned code = bytes[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) put(!four ? code : i % 2 == 0 ? code >> 4 : code & 0xF);
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (size - at < 2) break;
            x = std::min(width, x + bytes[at]);
            y += bytes[at + 1];
            at += 2;
        } else {
            const std::size_t literalBytes = four ? (code + 1) / 2 : code;
            const std::size_t paddedBytes = literalBytes + literalBytes % 2;
            if (size - at < paddedBytes) break;
            for (unsigned i = 0; i < code; ++i) put(literal(bytes + at, i));
            at += paddedBytes;
        }
    }
    if (y >= height) return true;
    *reason = "file ends inside the compressed pixels";
    return false;
}

AUX_RGBImageRec* DecodeRle(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
                           std::string* reason) {
    Rgb palette[256];
    std::vector<std::uint8_t> indices;
    if (!ReadPalette(bytes, size, header, palette, reason) || !ExpandRle(bytes, size, header, &indices, reason)) {
        return nullptr;
    }
    AUX_RGBImageRec* image = NewRgbImage(header.width, header.height, reason);
    if (image == nullptr) return nullptr;
    const std::size_t outRowBytes = RgbRowBytes(header.width);
    for (int y = 0; y < header.height; ++y) {
        const std::uint8_t* in = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(header.width);
        unsigned char* out = image->data + static_cast<std::size_t>(y) * outRowBytes;
        for (int x = 0; x < header.width; ++x) {
            PutRgb(out, x, palette[in[x]]);
        }
    }
    return image;
}

}  // namespace

AUX_RGBImageRec* DecodeCheckedBitmap(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
                                     std::string* reason) {
    if (IsBitfieldsBitmap(header)) {
        return DecodeBitfieldsBitmap(bytes, size, header, reason);
    }
    if (header.compression == kBitmapRgb) {
        return DecodeUncompressed(bytes, size, header, reason);
    }
    const bool rle = (header.compression == kBitmapRle8 && header.bitCount == 8) ||
                     (header.compression == kBitmapRle4 && header.bitCount == 4);
    if (!rle || header.topDown) {
        *reason = "unsupported compression " + std::to_string(header.compression) + " for " +
                  std::to_string(header.bitCount) + " bits per pixel" + (header.topDown ? ", top-down" : "");
        return nullptr;
    }
    return DecodeRle(bytes, size, header, reason);
}
