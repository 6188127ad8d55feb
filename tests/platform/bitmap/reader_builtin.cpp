// The built-in reader: it allocates on the C heap. Its test binary is
// linked with --wrap for malloc, calloc and realloc, so every call the
// statically linked loader makes to them comes here first.
#include <algorithm>
#include <cstdint>

#include "tests/platform/bitmap/reader.h"

namespace {

bool watching;
std::size_t largestRequest;  // bytes

void Note(std::size_t bytes) {
    if (watching) largestRequest = std::max(largestRequest, bytes);
}

}  // namespace

extern "C" {

void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);

void* __wrap_malloc(std::size_t size) {
    Note(size);
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
    // A product that overflows is refused by calloc itself; record it as huge.
    Note(size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size);
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, std::size_t size) {
    Note(size);
    return __real_realloc(block, size);
}

}  // extern "C"

namespace plixtest {

AllocationWatch::AllocationWatch() {
    largestRequest = 0;
    watching = true;
}

AllocationWatch::~AllocationWatch() { watching = false; }

std::size_t AllocationWatch::largest() const { return largestRequest; }

}  // namespace plixtest
