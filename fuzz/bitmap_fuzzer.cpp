// libFuzzer target for the bitmap loader: any bytes are either refused or
// decoded into an image whose every byte can be read, without crashes,
// leaks, or allocations anywhere near an absurd declared size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bitmap/decode.h"
#include "platform/bitmap/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string reason;
    AUX_RGBImageRec* image = DecodeBitmap(data, size, &reason);
    if (image == nullptr) {
        return 0;
    }
    if (image->sizeX <= 0 || image->sizeY <= 0) {
        __builtin_trap();
    }
    // Read every byte the image claims to hold, so that AddressSanitizer
    // sees a buffer shorter than its declared size.
    const std::size_t bytes = RgbRowBytes(image->sizeX) * static_cast<std::size_t>(image->sizeY);
    volatile unsigned char sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        sum = static_cast<unsigned char>(sum + image->data[i]);
    }
    auxFreeImage(image);
    return 0;
}
