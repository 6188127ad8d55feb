// The bitmap loader of the GL auxiliary library, as the demo uses it.
//
// What the demo expects: auxDIBImageLoadA reads a Windows bitmap file into
// width, height and 8-bit RGB pixel data that glTexImage2D(..., GL_RGB,
// GL_UNSIGNED_BYTE, data) accepts with GL's default unpacking, or answers
// none when the file cannot be read. The demo never frees the image.
//
// The platform's own on every platform: the pixels come as RGB triplets
// with the bottom row of the picture first and every row padded to a
// multiple of 4 bytes, which is what GL's default unpack alignment expects.
// Files whose declared size is absurd (more than 16384 px a side or 64 Mi
// px in all) are refused before anything large is allocated. When loading
// fails, one line naming the file and the reason is written to stderr:
//   cannot load bitmap "Data/g7.bmp": No such file or directory
//
// What is underneath: the header check and a bit-mask decoder in bitmap/,
// and a reader per platform: bitmap/sdl/ (SDL2's BMP reader) on the
// desktop, bitmap/builtin/ (our own) on the web page and on Windows; each
// folder's README.md says how.
#pragma once

#include "platform/gl.h"

struct AUX_RGBImageRec {
    GLint sizeX;          // px, > 0
    GLint sizeY;          // px, > 0
    unsigned char* data;  // sizeY rows of sizeX RGB triplets, bottom row first, rows 4-byte aligned
};

// Answers a new image, or none when the file cannot be read.
AUX_RGBImageRec* auxDIBImageLoadA(const char* path);

// Releases an image from auxDIBImageLoadA (the demo keeps its images; tests
// and tools release theirs).
void auxFreeImage(AUX_RGBImageRec* image);
