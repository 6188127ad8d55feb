// The image records' heap: SDL's, the one its BMP reader allocates from.
#include "bitmap/image.h"

#include <SDL2/SDL.h>

void* ImageHeapMalloc(std::size_t bytes) { return SDL_malloc(bytes); }

void* ImageHeapCalloc(std::size_t count, std::size_t size) { return SDL_calloc(count, size); }

void ImageHeapFree(void* block) { SDL_free(block); }
