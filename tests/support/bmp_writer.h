// Writes small 24-bit Windows bitmaps for test fixtures.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
    std::uint8_t r, g, b;
};

// pixels: width x height, row 0 = top row of the picture. Stored bottom-up,
// BGR, rows padded to 4 bytes, as the classic BITMAPINFOHEADER format has it.
inline bool WriteBmp24(const std::string& path, int width, int height, const std::vector<Rgb>& pixels) {
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * height);
    std::vector<std::uint8_t> file(54 + dataSize, 0);
    auto put16 = [&](int at, std::uint32_t v) {
        file[at] = v & 0xFF;
        file[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](int at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);  // pixel data offset
    put32(14, 40);  // BITMAPINFOHEADER
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    put16(26, 1);   // planes
    put16(28, 24);  // bits per pixel
    put32(34, dataSize);
    for (int y = 0; y < height; ++y) {
        const int fileRow = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const Rgb& p = pixels[static_cast<std::size_t>(y * width + x)];
            std::uint8_t* out = &file[54 + static_cast<std::size_t>(fileRow * rowBytes + x * 3)];
            out[0] = p.b;
            out[1] = p.g;
            out[2] = p.r;
        }
    }
    std::ofstream stream(path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(stream);
}

// A solid-colour square bitmap.
inline bool WriteSolidBmp(const std::string& path, int size, Rgb colour) {
    return WriteBmp24(path, size, size, std::vector<Rgb>(static_cast<std::size_t>(size * size), colour));
}

}  // namespace testsupport
