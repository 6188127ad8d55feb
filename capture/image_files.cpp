#include "capture/image_files.h"

#include <png.h>

#include <cstring>

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 3);  // fast; the encoder reads them again
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) ok = false;
    if (!ok) error = "cannot write " + path + ": PNG encoding failed";
    return ok;
}

namespace {

void Put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = v & 0xFF;
    at[1] = (v >> 8) & 0xFF;
}

void Put32(std::uint8_t* at, std::uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
}

constexpr int kWavHeaderBytes = 44;
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

void FillWavHeader(std::uint8_t* h, std::int64_t frames) {
    const auto dataBytes = static_cast<std::uint32_t>(frames * kChannels * kBytesPerSample);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);  // PCM format chunk size
    Put16(h + 20, 1);   // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, 44100);
    Put32(h + 28, 44100 * kChannels * kBytesPerSample);
    Put16(h + 32, kChannels * kBytesPerSample);
    Put16(h + 34, 8 * kBytesPerSample);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

}  // namespace

bool WavWriter::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::uint8_t header[kWavHeaderBytes];
    FillWavHeader(header, 0);
    return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

bool WavWriter::Append(const std::int16_t* interleaved, std::int64_t frames) {
    if (file_ == nullptr) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames * kChannels * kBytesPerSample));
    for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
        Put16(&bytes[2 * i], static_cast<std::uint16_t>(interleaved[i]));  // little-endian
    }
    frames_ += frames;
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool WavWriter::Close() {
    if (file_ == nullptr) return true;
    std::uint8_t header[kWavHeaderBytes];
    FillWavHeader(header, frames_);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

WavWriter::~WavWriter() { Close(); }
