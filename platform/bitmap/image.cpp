// Allocating and releasing the loader's RGB image records, on the heap of
// the reader's folder.
#include "bitmap/image.h"

// Adding 3 and clearing the low two bits rounds up to a multiple of 4: width 5 gives 15, then 18,
// then 16.
std::size_t RgbRowBytes(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

AUX_RGBImageRec* NewRgbImage(int width, int height, std::string* reason) {
    auto* image = static_cast<AUX_RGBImageRec*>(ImageHeapMalloc(sizeof(AUX_RGBImageRec)));
    const std::size_t bytes = RgbRowBytes(width) * static_cast<std::size_t>(height);
    // Zeroed because CopyFlipped writes just the 3 × width used bytes and leaves the row padding
    // as allocated.
    auto* data = static_cast<unsigned char*>(ImageHeapCalloc(bytes, 1));
    if (image == nullptr || data == nullptr) {
        // Either allocation may have succeeded, so both are released; freeing null does nothing.
        ImageHeapFree(image);
        ImageHeapFree(data);
        *reason = "out of memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return nullptr;
    }
    image->sizeX = width;
    image->sizeY = height;
    image->data = data;
    return image;
}

void auxFreeImage(AUX_RGBImageRec* image) {
    if (image != nullptr) {
        // Pixels go first: their pointer is stored in the record.
        ImageHeapFree(image->data);
        ImageHeapFree(image);
    }
}
