// The reader over SDL2's BMP reader: SDL and the loader allocate through
// SDL_malloc and friends, which the watch replaces while it is alive.
#include "tests/platform/bitmap/reader.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace plixtest {

namespace {

SDL_malloc_func previousMalloc;
SDL_calloc_func previousCalloc;
SDL_realloc_func previousRealloc;
SDL_free_func previousFree;
std::size_t largestRequest;  // bytes

void* CountingMalloc(std::size_t size) {
    largestRequest = std::max(largestRequest, size);
    return previousMalloc(size);
}

void* CountingCalloc(std::size_t count, std::size_t size) {
    // A product that overflows is refused by calloc itself; record it as huge.
    const std::size_t total = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
    largestRequest = std::max(largestRequest, total);
    return previousCalloc(count, size);
}

void* CountingRealloc(void* block, std::size_t size) {
    largestRequest = std::max(largestRequest, size);
    return previousRealloc(block, size);
}

void ForwardFree(void* block) { previousFree(block); }

}  // namespace

AllocationWatch::AllocationWatch() {
    largestRequest = 0;
    SDL_GetMemoryFunctions(&previousMalloc, &previousCalloc, &previousRealloc, &previousFree);
    SDL_SetMemoryFunctions(CountingMalloc, CountingCalloc, CountingRealloc, ForwardFree);
}

AllocationWatch::~AllocationWatch() {
    SDL_SetMemoryFunctions(previousMalloc, previousCalloc, previousRealloc, previousFree);
}

std::size_t AllocationWatch::largest() const { return largestRequest; }

}  // namespace plixtest
