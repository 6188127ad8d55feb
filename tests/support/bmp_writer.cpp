// The fixture bitmap writer.
#include "tests/support/bmp_writer.h"

#include <algorithm>

#include "tests/support/files.h"

namespace plixtest {

namespace {

constexpr std::size_t kHeadersSize = 14 + 40;  // bytes: file header + BITMAPINFOHEADER

// Writes the low 16 bits of value, low byte first, since BMP fields are little-endian whatever the
// host's byte order. The vector does not grow, so at and at + 1 must already lie inside it.
void Put16(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    file[at] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Two Put16 halves, low half first: 2835 is 0x0B13 and lands as the bytes 13 0B 00 00.
void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    Put16(file, at, value & 0xFFFF);
    Put16(file, at + 2, value >> 16);
}

// Both headers for a file of extraBytes after them, pixel rows at pixelOffset.
std::vector<std::uint8_t> Headers(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                  std::uint32_t compression, std::size_t extraBytes, std::size_t pixelOffset,
                                  std::uint32_t coloursUsed = 0) {
    // Starting from zeros matters: the reserved header fields, the fourth byte of each palette
    // entry and the padding at row ends are not written later.
    std::vector<std::uint8_t> file(kHeadersSize + extraBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    Put32(file, 10, static_cast<std::uint32_t>(pixelOffset));
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<std::uint32_t>(width));
    // A negative height keeps its two's complement bits, so -2 is stored as FE FF FF FF and reads
    // back as a top-down height of 2.
    Put32(file, 22, static_cast<std::uint32_t>(height));
    Put16(file, 26, 1);  // planes
    Put16(file, 28, bitCount);
    Put32(file, 30, compression);
    // Counts the bytes from pixelOffset to the end, so row padding is included and a palette or
    // mask block before the pixels is not.
    Put32(file, 34, static_cast<std::uint32_t>(file.size() - pixelOffset));
    Put32(file, 38, 2835);  // px per metre, 72 dpi
    Put32(file, 42, 2835);
    Put32(file, 46, coloursUsed);
    return file;
}

// The palette right after both headers, as blue-green-red-zero entries.
void PutPalette(std::vector<std::uint8_t>& file, const std::vector<Rgb>& palette) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        file[kHeadersSize + 4 * i] = palette[i].b;
        file[kHeadersSize + 4 * i + 1] = palette[i].g;
        file[kHeadersSize + 4 * i + 2] = palette[i].r;
    }
}

// Rounds up to a multiple of 4 by adding 3 and clearing the low two bits: 9 bytes become 12, and
// 12 stay 12.
std::size_t PaddedRow(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }

// Row of the file that holds picture row y.
int FileRow(int y, int height, bool topDown) { return topDown ? y : height - 1 - y; }

}  // namespace

// Builds each channel from position and seed, so a misplaced pixel or swapped channel shows in a
// comparison: with seed 0, pixel (1, 0) is 49, 30, 21. The casts wrap modulo 256, so values can
// recur in larger pictures.
Picture MarkedPicture(int width, int height, int seed) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(Rgb{static_cast<std::uint8_t>(20 + 29 * x + 3 * seed),
                                         static_cast<std::uint8_t>(30 + 37 * y + 5 * seed),
                                         static_cast<std::uint8_t>(10 + 11 * (x + y * width) + 7 * seed)});
        }
    }
    // Set after the loop to override the formula; the picture needs at least one pixel for this
    // index to exist.
    picture.pixels[0] = Rgb{255, 255, 255};
    return picture;
}

std::vector<std::uint8_t> EncodeBmp24(const Picture& picture, bool topDown) {
    const std::size_t rowBytes = PaddedRow(static_cast<std::size_t>(picture.width) * 3);
    // The sign of the height and the row order chosen by FileRow both follow topDown and must
    // agree, or readers would see the picture upside down.
    std::vector<std::uint8_t> file =
        Headers(picture.width, topDown ? -picture.height : picture.height, 24, 0,
                rowBytes * static_cast<std::size_t>(picture.height), kHeadersSize);
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = &file[kHeadersSize + static_cast<std::size_t>(FileRow(y, picture.height, topDown)) * rowBytes];
        for (int x = 0; x < picture.width; ++x) {
            const Rgb pixel = picture.At(x, y);
            row[3 * x] = pixel.b;
            row[3 * x + 1] = pixel.g;
            row[3 * x + 2] = pixel.r;
        }
    }
    return file;
}

std::vector<std::uint8_t> EncodeBmp8(const Picture& picture) {
    std::vector<Rgb> palette;
    for (const Rgb& pixel : picture.pixels) {
        if (std::find(palette.begin(), palette.end(), pixel) == palette.end()) {
            palette.push_back(pixel);
        }
    }
    // An index is one byte, so 256 entries, numbered 0 to 255, still fit.
    if (palette.size() > 256) {
        throw std::invalid_argument("more than 256 colours");
    }
    const std::size_t rowBytes = PaddedRow(static_cast<std::size_t>(picture.width));
    // The palette holds just the colours used, so the pixels move with it: three colours put them
    // at 54 + 12 = 66.
    const std::size_t pixelOffset = kHeadersSize + 4 * palette.size();
    std::vector<std::uint8_t> file =
        Headers(picture.width, picture.height, 8, 0, 4 * palette.size() + rowBytes * picture.height, pixelOffset,
                static_cast<std::uint32_t>(palette.size()));
    PutPalette(file, palette);
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = &file[pixelOffset + static_cast<std::size_t>(FileRow(y, picture.height, false)) * rowBytes];
        for (int x = 0; x < picture.width; ++x) {
            row[x] = static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), picture.At(x, y)) -
                                               palette.begin());
        }
    }
    return file;
}

std::vector<std::uint8_t> EncodeRle8Bmp(int width, int height, const std::vector<Rgb>& palette,
                                        const std::vector<std::uint8_t>& codes) {
    const std::size_t pixelOffset = kHeadersSize + 4 * palette.size();
    // Compression 1 is RLE8. The codes are not checked against width, height or palette, so the
    // caller must supply the line and bitmap end escapes and can also build broken streams.
    std::vector<std::uint8_t> file = Headers(width, height, 8, 1, 4 * palette.size() + codes.size(), pixelOffset,
                                             static_cast<std::uint32_t>(palette.size()));
    PutPalette(file, palette);
    std::copy(codes.begin(), codes.end(), file.begin() + static_cast<std::ptrdiff_t>(pixelOffset));
    return file;
}

std::vector<std::uint8_t> EncodeBitfieldsBmp(int width, int height, bool topDown, int bitCount,
                                             const std::array<std::uint32_t, 3>& masks,
                                             const std::vector<std::uint32_t>& values) {
    const std::size_t pixelBytes = static_cast<std::size_t>(bitCount) / 8;
    const std::size_t rowBytes = PaddedRow(static_cast<std::size_t>(width) * pixelBytes);
    // The three 4-byte masks sit between the headers and the pixels, so rows start at byte 66.
    const std::size_t pixelOffset = kHeadersSize + 12;
    std::vector<std::uint8_t> file = Headers(width, topDown ? -height : height, static_cast<std::uint16_t>(bitCount),
                                             3, 12 + rowBytes * static_cast<std::size_t>(height), pixelOffset);
    for (std::size_t i = 0; i < 3; ++i) {
        Put32(file, kHeadersSize + 4 * i, masks[i]);
    }
    for (int y = 0; y < height; ++y) {
        // Rows are padded here too: three 16-bit pixels take 6 bytes and occupy 8.
        const std::size_t row = pixelOffset + static_cast<std::size_t>(FileRow(y, height, topDown)) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = values[static_cast<std::size_t>(y * width + x)];
            if (pixelBytes == 2) {
                Put16(file, row + 2 * x, value);
            } else {
                Put32(file, row + 4 * x, value);
            }
        }
    }
    return file;
}

std::vector<std::uint8_t> EncodeHeaderOnly(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                           std::uint32_t compression) {
    // With no bytes after the headers, pixelOffset equals the file size and the stored image size
    // is 0.
    return Headers(width, height, bitCount, compression, 0, kHeadersSize);
}

void WriteSolidBmp(const std::string& path, int size, Rgb colour) {
    Picture picture;
    picture.width = size;
    picture.height = size;
    picture.pixels.assign(static_cast<std::size_t>(size * size), colour);
    WriteBytes(path, EncodeBmp24(picture));
}

}  // namespace plixtest
