// The image records' heap: the C heap (for platforms without SDL).
#include "bitmap/image.h"

#include <cstdlib>

void* ImageHeapMalloc(std::size_t bytes) { return std::malloc(bytes); }

void* ImageHeapCalloc(std::size_t count, std::size_t size) { return std::calloc(count, size); }

void ImageHeapFree(void* block) { std::free(block); }
