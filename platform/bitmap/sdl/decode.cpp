// Decoding a bitmap in memory through SDL2's BMP reader.
#include "bitmap/decode.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "bitmap/bitfields.h"
#include "bitmap/header.h"
#include "bitmap/image.h"

namespace {

// Copies an SDL surface of RGB24 pixels (top row first) into a new image with
// the bottom row first.
AUX_RGBImageRec* CopyFlipped(SDL_Surface* rgb, std::string* reason) {
    AUX_RGBImageRec* image = NewRgbImage(rgb->w, rgb->h, reason);
    if (image == nullptr) {
        return nullptr;
    }
    const std::size_t outRowBytes = RgbRowBytes(rgb->w);
    const std::size_t usedBytes = static_cast<std::size_t>(rgb->w) * 3;
    const auto* pixels = static_cast<const unsigned char*>(rgb->pixels);
    for (int y = 0; y < rgb->h; ++y) {
        const unsigned char* in = pixels + static_cast<std::size_t>(rgb->h - 1 - y) * rgb->pitch;
        std::memcpy(image->data + static_cast<std::size_t>(y) * outRowBytes, in, usedBytes);
    }
    return image;
}

// Decodes with SDL2's reader; none with SDL's reason when it refuses.
AUX_RGBImageRec* DecodeWithSdl(const std::uint8_t* bytes, std::size_t size, std::string* reason) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (stream == nullptr) {
        *reason = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);  // closes the stream
    if (loaded == nullptr) {
        *reason = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) {
        *reason = SDL_GetError();
        return nullptr;
    }
    AUX_RGBImageRec* image = nullptr;
    if (SDL_LockSurface(rgb) == 0) {
        image = CopyFlipped(rgb, reason);
        SDL_UnlockSurface(rgb);
    } else {
        *reason = SDL_GetError();
    }
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace

AUX_RGBImageRec* DecodeCheckedBitmap(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
                                     std::string* reason) {
    AUX_RGBImageRec* image = DecodeWithSdl(bytes, size, reason);
    if (image == nullptr && IsBitfieldsBitmap(header)) {
        image = DecodeBitfieldsBitmap(bytes, size, header, reason);
    }
    return image;
}
