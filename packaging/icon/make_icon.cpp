// plix-make-icon: the application icon, made from one of the demo's bitmaps.
//
// Usage: plix-make-icon SOURCE.bmp SIZE OUTPUT.png|OUTPUT.inc
//        plix-make-icon SOURCE.bmp SIZE[,SIZE...] OUTPUT.ico
// OUTPUT.inc is the icon for a program to build in: the initialiser of an
// array of SIZE x SIZE RGBA pixels, rows top to bottom. OUTPUT.ico is a
// Windows icon file holding one image of each SIZE (at most 256), each as
// Windows draws icons on every version: a 32-bit bitmap with its alpha, and
// the 1-bit mask older drawing uses (set where the icon is clear).
// The square SOURCE bitmap is shrunk to SIZE x SIZE px by averaging the
// source pixels under each icon pixel, and everything outside the inscribed
// circle is made transparent (the chosen picture is a round dial on black).
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kSmallestSize = 16;     // px
constexpr int kLargestIcoSize = 256;  // px: an icon file's entry holds its side in one byte, 0 for 256
constexpr int kEdgeSamples = 4;    // sub-samples per pixel side for the circle's soft edge

struct Rgb {
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 3 bytes per pixel
    int side = 0;                      // px
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "plix-make-icon: %s\n", message.c_str());
    return false;
}

// Reads a square bitmap through SDL, whatever its bit depth.
bool LoadSquareBitmap(const char* path, Rgb& out) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) return Fail(std::string("cannot open ") + path + ": " + SDL_GetError());
    SDL_Surface* loaded = SDL_LoadBMP_RW(file, 1);
    if (loaded == nullptr) return Fail(std::string("cannot read ") + path + ": " + SDL_GetError());
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) return Fail(std::string("cannot convert ") + path + ": " + SDL_GetError());
    const bool square = rgb->w == rgb->h;
    if (square) {
        out.side = rgb->w;
        out.pixels.resize(static_cast<std::size_t>(out.side) * out.side * 3);
        for (int y = 0; y < out.side; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch;
            std::copy(row, row + out.side * 3, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.side * 3);
        }
    }
    const int w = rgb->w, h = rgb->h;
    SDL_FreeSurface(rgb);
    if (!square) return Fail(std::string(path) + " is " + std::to_string(w) + "x" + std::to_string(h) + ", not square");
    return true;
}

// Share of pixel (x, y) of a size x size image inside the inscribed circle, 0..1.
double CircleCoverage(int x, int y, int size) {
    const double centre = size / 2.0, radius = size / 2.0;
    int inside = 0;
    for (int sy = 0; sy < kEdgeSamples; ++sy) {
        for (int sx = 0; sx < kEdgeSamples; ++sx) {
            const double dx = x + (sx + 0.5) / kEdgeSamples - centre;
            const double dy = y + (sy + 0.5) / kEdgeSamples - centre;
            if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
    }
    return inside / static_cast<double>(kEdgeSamples * kEdgeSamples);
}

// Box-filtered RGBA icon of size x size px; size is at most source.side.
std::vector<std::uint8_t> MakeIcon(const Rgb& source, int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        const int y0 = y * source.side / size, y1 = (y + 1) * source.side / size;
        for (int x = 0; x < size; ++x) {
            const int x0 = x * source.side / size, x1 = (x + 1) * source.side / size;
            long sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &source.pixels[(static_cast<std::size_t>(sy) * source.side + sx) * 3];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            const long count = static_cast<long>(y1 - y0) * (x1 - x0);
            std::uint8_t* q = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            q[3] = static_cast<std::uint8_t>(CircleCoverage(x, y, size) * 255.0 + 0.5);
        }
    }
    return rgba;
}

bool WritePng(const char* path, int size, const std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr)) {
        return Fail(std::string("cannot write ") + path + ": " + image.message);
    }
    return true;
}

// The pixels as the initialiser list of an array of bytes, 16 a line.
bool WriteInclude(const char* path, const std::vector<std::uint8_t>& rgba) {
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return Fail(std::string("cannot write ") + path);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        std::fprintf(file, "%u,%s", static_cast<unsigned>(rgba[i]), i % 16 == 15 ? "\n" : "");
    }
    const bool written = std::fclose(file) == 0;
    return written || Fail(std::string("cannot write ") + path);
}

// Little-endian fields of an icon file.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// One icon image: a BITMAPINFOHEADER (its height counts the colour bitmap
// and the mask), the BGRA rows bottom to top, then the mask's rows, each
// padded to 4 bytes.
std::vector<std::uint8_t> IconImage(const std::vector<std::uint8_t>& rgba, int size) {
    const int maskRowBytes = (size + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);                                        // header size
    Put32(out, static_cast<std::uint32_t>(size));          // width
    Put32(out, static_cast<std::uint32_t>(2 * size));      // height: colours and mask
    Put16(out, 1);                                         // planes
    Put16(out, 32);                                        // bits per pixel
    Put32(out, 0);                                         // BI_RGB
    Put32(out, static_cast<std::uint32_t>(size * size * 4 + maskRowBytes * size));
    for (int i = 0; i < 4; ++i) Put32(out, 0);             // resolution, palette
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRowBytes), 0);
        for (int x = 0; x < size; ++x) {
            if (rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0) row[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The icon file: its directory (one entry per image), then the images.
bool WriteIco(const char* path, const Rgb& source, const std::vector<int>& sizes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) images.push_back(IconImage(MakeIcon(source, size), size));
    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon
    Put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto side = static_cast<std::uint8_t>(sizes[i] == 256 ? 0 : sizes[i]);  // 0 says 256
        out.insert(out.end(), {side, side, 0, 0});  // no palette
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return Fail(std::string("cannot write ") + path);
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return (std::fclose(file) == 0 && written) || Fail(std::string("cannot write ") + path);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: plix-make-icon SOURCE.bmp SIZE OUTPUT.png|OUTPUT.inc\n"
                     "       plix-make-icon SOURCE.bmp SIZE[,SIZE...] OUTPUT.ico\n");
        return 2;
    }
    const bool ico = EndsWith(argv[3], ".ico");
    const int largest = ico ? kLargestIcoSize : std::numeric_limits<int>::max();
    std::vector<int> sizes;
    for (const char* field = argv[2];; ++field) {
        char* end = nullptr;
        errno = 0;
        const long size = std::strtol(field, &end, 10);
        if (errno != 0 || end == field || (*end != '\0' && *end != ',') || size < kSmallestSize || size > largest ||
            (*end == ',' && !ico)) {
            Fail(std::string("SIZE wants a number of pixels from ") + std::to_string(kSmallestSize) +
                 (ico ? " to " + std::to_string(kLargestIcoSize) + ", or several with commas between them" : "") +
                 ", not \"" + argv[2] + "\"");
            return 2;
        }
        sizes.push_back(static_cast<int>(size));
        field = end;
        if (*field == '\0') break;
    }
    Rgb source;
    if (!LoadSquareBitmap(argv[1], source)) return 1;
    const int biggest = *std::max_element(sizes.begin(), sizes.end());
    if (biggest > source.side) {
        Fail(std::string(argv[1]) + " is only " + std::to_string(source.side) + " px wide; it cannot make a " +
             std::to_string(biggest) + " px icon");
        return 1;
    }
    bool written;
    if (ico) {
        written = WriteIco(argv[3], source, sizes);
    } else {
        const std::vector<std::uint8_t> icon = MakeIcon(source, sizes[0]);
        written = EndsWith(argv[3], ".inc") ? WriteInclude(argv[3], icon) : WritePng(argv[3], sizes[0], icon);
    }
    return written ? 0 : 1;
}
