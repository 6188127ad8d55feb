// auxDIBImageLoadA: reads a bitmap file and decodes it in memory.
#include "platform/glaux.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap/decode.h"
#include "bitmap/header.h"
#include "file/read_file.h"

namespace {

// Largest file read: a picture of kMaxBitmapPixels at 32 bits per pixel plus
// room for headers, palette and trailing bytes.
constexpr std::int64_t kMaxBitmapFileBytes = kMaxBitmapPixels * 4 + 1024 * 1024;  // bytes

}  // namespace

AUX_RGBImageRec* auxDIBImageLoadA(const char* path) {
    std::string reason;
    AUX_RGBImageRec* image = nullptr;
    std::vector<std::uint8_t> bytes;
    if (path == nullptr) {
        path = "(no path)";
        reason = "no file name given";
    } else if (ReadWholeFile(path, kMaxBitmapFileBytes, &bytes, &reason) == FileFault::None) {
        image = DecodeBitmap(bytes.data(), bytes.size(), &reason);
    }
    if (image == nullptr) {
        std::fprintf(stderr, "cannot load bitmap \"%s\": %s\n", path, reason.c_str());
    }
    return image;
}
