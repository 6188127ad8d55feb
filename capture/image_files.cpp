#include "capture/image_files.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// libpng's own messages would go to stderr; the caller reports failures.
void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietPngWarning(png_structp, png_const_charp) {}

// Encodes the picture into `file`; false when libpng gave up.
bool EncodePng(png_structp png, png_infop info, std::FILE* file, int width, int height,
               const std::vector<std::uint8_t>& rgb) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);  // fast; the encoder reads them again
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error) {
    // Written under another name and renamed when complete, so that a
    // failure never leaves a half-written frame under the frame's name.
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    errno = 0;
    bool ok = png != nullptr && info != nullptr && EncodePng(png, info, file, width, height, rgb);
    int reason = ok ? 0 : errno;  // errno of the failure, when the system gave one
    png_destroy_write_struct(&png, &info);
    errno = 0;
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && std::rename(part.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        std::remove(part.c_str());
        error = "cannot write " + path + ": " + (reason != 0 ? std::strerror(reason) : "PNG encoding failed");
    }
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

void FillWavHeader(std::uint8_t* h, int rate, std::int64_t frames) {
    const auto dataBytes = static_cast<std::uint32_t>(frames * kChannels * kBytesPerSample);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);  // PCM format chunk size
    Put16(h + 20, 1);   // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, static_cast<std::uint32_t>(rate));
    Put32(h + 28, static_cast<std::uint32_t>(rate * kChannels * kBytesPerSample));
    Put16(h + 32, kChannels * kBytesPerSample);
    Put16(h + 34, 8 * kBytesPerSample);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

std::string SystemReason(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool WavWriter::Open(const std::string& path, std::string& error) {
    path_ = path;
    frames_ = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = SystemReason("write", path);
        return false;
    }
    // Unbuffered: each call is one write, and nothing is left pending in a
    // buffer after a failure.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return WriteHeader(error);
}

// Writes the header for the frames so far and puts the position back at the
// end, so that what is on disk is a complete file after every call.
bool WavWriter::WriteHeader(std::string& error) {
    std::uint8_t header[kWavHeaderBytes];
    FillWavHeader(header, rate_, frames_);
    errno = 0;
    const bool ok = std::fseek(file_, 0, SEEK_SET) == 0 &&
                    std::fwrite(header, 1, sizeof header, file_) == sizeof header &&
                    std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
    if (!ok) error = errno != 0 ? SystemReason("write", path_) : "cannot write " + path_;
    return ok;
}

bool WavWriter::Append(const std::int16_t* interleaved, std::int64_t frames, std::string& error) {
    if (file_ == nullptr) {
        error = "cannot write " + path_ + ": it is not open";
        return false;
    }
    bytes_.resize(static_cast<std::size_t>(frames * kChannels * kBytesPerSample));
    for (std::size_t i = 0; i < bytes_.size() / 2; ++i) {
        Put16(&bytes_[2 * i], static_cast<std::uint16_t>(interleaved[i]));  // little-endian
    }
    errno = 0;
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size() || std::fflush(file_) != 0) {
        error = errno != 0 ? SystemReason("write", path_) : "cannot write " + path_;
        // Drop the part of this call that did reach the disk, so that the
        // file ends with the frames its header states.
        std::clearerr(file_);
        const off_t complete = kWavHeaderBytes + frames_ * kChannels * kBytesPerSample;
        if (ftruncate(fileno(file_), complete) != 0) return false;
        std::string ignored;
        WriteHeader(ignored);
        return false;
    }
    frames_ += frames;
    return WriteHeader(error);
}

bool WavWriter::Close(std::string& error) {
    if (file_ == nullptr) return true;
    bool ok = WriteHeader(error);
    errno = 0;
    if (std::fclose(file_) != 0 && ok) {
        error = SystemReason("complete", path_);
        ok = false;
    }
    file_ = nullptr;
    return ok;
}

WavWriter::~WavWriter() {
    std::string ignored;
    Close(ignored);
}
