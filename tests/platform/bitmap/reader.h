// Records the largest single allocation SDL and the bitmap loader make
// (both allocate through SDL_malloc and friends) while a watch is alive.
#pragma once

#include <cstddef>

namespace plixtest {

class AllocationWatch {
public:
    AllocationWatch();   // installs counting SDL memory functions
    ~AllocationWatch();  // puts the previous ones back

    std::size_t largest() const;  // bytes of the largest request so far
};

}  // namespace plixtest
