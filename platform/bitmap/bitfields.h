// Decoding 16- and 32-bit bitmaps whose channels are given by bit masks.
//
// SDL2's BMP reader builds its surface from the masks and refuses masks that
// match none of its pixel formats (for example 8-bit channels not aligned to
// bytes). This decoder takes any contiguous masks that lie within the pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap/header.h"
#include "platform/glaux.h"

// True for the variant DecodeBitfieldsBitmap reads: a Windows info header
// (40 bytes or more), 16 or 32 bits per pixel, BITFIELDS or ALPHABITFIELDS.
bool IsBitfieldsBitmap(const BitmapHeader& header);

// Decodes the bitmap in bytes[0..size), whose header has been read into
// header, to an RGB image; answers none with a reason when the masks or the
// pixel rows are unusable.
AUX_RGBImageRec* DecodeBitfieldsBitmap(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
                                       std::string* reason);
