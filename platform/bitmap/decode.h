// Decoding a Windows bitmap held in memory: the work behind auxDIBImageLoadA,
// open to tests and the fuzz target without going through a file.
//
// The header is checked first (ReadBitmapHeader), so an absurd declared size
// is refused before any decoder allocates. Each reader's folder decodes the
// rest: sdl/ through SDL2's BMP reader (1/4/8/16/24/32 bits, RLE4/RLE8,
// bitfields, OS/2 headers, top-down), sending a 16/32-bit bitfields file
// whose masks SDL refuses to the bit-mask decoder of this folder; builtin/
// with a reader of its own (the same variants), every bitfields file to
// that decoder. The answer has the layout of image.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap/header.h"
#include "platform/glaux.h"

// Answers a new image (release with auxFreeImage), or none with a reason.
// Checks the size and the header (decode.cpp), then hands the file to the
// reader's DecodeCheckedBitmap.
AUX_RGBImageRec* DecodeBitmap(const std::uint8_t* bytes, std::size_t size, std::string* reason);

// The reader's part: decodes a file of at most INT_MAX bytes whose header
// ReadBitmapHeader accepted as header. Each reader's folder defines it.
AUX_RGBImageRec* DecodeCheckedBitmap(const std::uint8_t* bytes, std::size_t size, const BitmapHeader& header,
                                     std::string* reason);
