// auxDIBImageLoadA: reads a bitmap file and decodes it in memory.
#include "platform/glaux.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap/decode.h"
#include "bitmap/header.h"

namespace {

// Largest file read: a picture of kMaxBitmapPixels at 32 bits per pixel plus
// room for headers, palette and trailing bytes.
constexpr std::int64_t kMaxBitmapFileBytes = kMaxBitmapPixels * 4 + 1024 * 1024;  // bytes

// Reads the whole file at path into bytes; false with a reason otherwise.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>* bytes, std::string* reason) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        *reason = std::strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = false;
    if (fstat(fileno(file), &info) != 0) {
        *reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        *reason = "not a regular file";
    } else if (info.st_size > kMaxBitmapFileBytes) {
        *reason = "file too large (" + std::to_string(info.st_size) + " bytes)";
    } else {
        bytes->resize(static_cast<std::size_t>(info.st_size));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
        if (!ok) {
            *reason = "read error";
        }
    }
    std::fclose(file);
    return ok;
}

}  // namespace

AUX_RGBImageRec* auxDIBImageLoadA(const char* path) {
    std::string reason;
    AUX_RGBImageRec* image = nullptr;
    std::vector<std::uint8_t> bytes;
    if (path == nullptr) {
        path = "(no path)";
        reason = "no file name given";
    } else if (ReadWholeFile(path, &bytes, &reason)) {
        image = DecodeBitmap(bytes.data(), bytes.size(), &reason);
    }
    if (image == nullptr) {
        std::fprintf(stderr, "cannot load bitmap \"%s\": %s\n", path, reason.c_str());
    }
    return image;
}
