// The RGB image records that auxDIBImageLoadA hands out.
//
// Pixel layout: sizeY rows of sizeX red-green-blue byte triplets, the bottom
// row of the picture first, each row padded with zero bytes to a multiple of
// 4 bytes. This is what glTexImage2D(..., GL_RGB, GL_UNSIGNED_BYTE, data)
// reads with GL's default unpack alignment of 4, so the first row lands at
// texture coordinate t = 0. image.cpp makes and releases them for every
// reader, on the heap the reader's folder names below: the one its decoder
// uses (SDL's, or the C heap), so one allocator sees everything the loader
// takes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/glaux.h"

// Bytes per stored row of an image width px wide: 3 × width rounded up to 4.
std::size_t RgbRowBytes(int width);

// A zero-filled image of width × height px (both within the header limits),
// or none with a reason when memory runs out. Release with auxFreeImage.
AUX_RGBImageRec* NewRgbImage(int width, int height, std::string* reason);

// The reader's heap, which each reader's folder defines (heap.cpp): malloc,
// calloc and free of SDL's or of the C library.
void* ImageHeapMalloc(std::size_t bytes);
void* ImageHeapCalloc(std::size_t count, std::size_t size);
void ImageHeapFree(void* block);
