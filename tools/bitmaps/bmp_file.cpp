/*
 * Builds the complete bitmap in one memory buffer, headers first and then the pixel rows, and
 * writes it to disk in a single call. The Put helpers store header numbers byte by byte, so the
 * result doesn't depend on the machine's byte order. Light values stay unbounded until ToByte
 * turns each channel into a byte.
 */
#include "tools/bitmaps/bmp_file.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plixdata {

namespace {

std::uint8_t ToByte(double v) {
    if (!(v > 0.0)) return 0;  // also catches NaN
    if (v >= 1.0) return 255;
    // Adding 0.5 before the floor rounds to nearest: 0.5 gives 127.5, then 128. Since v is below 1
    // here, the result can't pass 255.
    return static_cast<std::uint8_t>(std::floor(v * 255.0 + 0.5));
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

}  // namespace

bool WriteBmp(const Canvas& canvas, const std::string& path) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    // Rounds the row up to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, while
    // 256 needs 768 and stays at 768.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    const std::size_t headerBytes = 14 + 40;
    const std::size_t dataBytes = rowBytes * static_cast<std::size_t>(height);
    // The zero fill also supplies the row padding and the header fields that are not set below.
    std::vector<std::uint8_t> file(headerBytes + dataBytes, 0);

    // BITMAPFILEHEADER
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));  // file size, bytes
    Put32(file, 10, static_cast<std::uint32_t>(headerBytes));  // offset of the pixel data
    // BITMAPINFOHEADER
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<std::uint32_t>(width));
    Put32(file, 22, static_cast<std::uint32_t>(height));  // positive: bottom row first
    Put16(file, 26, 1);                                    // planes
    Put16(file, 28, 24);                                   // bits per pixel
    Put32(file, 30, 0);                                    // BI_RGB, no compression
    Put32(file, 34, static_cast<std::uint32_t>(dataBytes));
    Put32(file, 38, 2835);  // 72 dpi, in pixels per metre
    Put32(file, 42, 2835);

    for (int y = 0; y < height; ++y) {
        // Canvas row 0 is the top, so it lands in the last row of the file.
        const std::size_t row = headerBytes + rowBytes * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Light& c = canvas.At(x, y);
            std::uint8_t* out = &file[row + static_cast<std::size_t>(x) * 3];
            out[0] = ToByte(c.b);
            out[1] = ToByte(c.g);
            out[2] = ToByte(c.r);
        }
    }

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "plix-make-bitmaps: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closed even after a short write, so the handle is not leaked. Buffered bytes may reach the
    // disk only here, so a full disk can first show up as a failed close.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "plix-make-bitmaps: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace plixdata
