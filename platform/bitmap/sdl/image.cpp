// Allocating and releasing the loader's RGB image records.
#include "bitmap/image.h"

#include <SDL2/SDL.h>

// Rounds a row of 3-byte pixels up to a multiple of 4: width 5 gives 15 + 3 = 18, and clearing the
// low two bits leaves 16.
std::size_t RgbRowBytes(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

AUX_RGBImageRec* NewRgbImage(int width, int height, std::string* reason) {
    auto* image = static_cast<AUX_RGBImageRec*>(SDL_malloc(sizeof(AUX_RGBImageRec)));
    const std::size_t bytes = RgbRowBytes(width) * static_cast<std::size_t>(height);
    auto* data = static_cast<unsigned char*>(SDL_calloc(bytes, 1));
    if (image == nullptr || data == nullptr) {
        // Either allocation may have failed alone; SDL_free ignores null, so both are released
        // without asking which.
        SDL_free(image);
        SDL_free(data);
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
        // The pixels go first, because their pointer is read from the record.
        SDL_free(image->data);
        SDL_free(image);
    }
}
