// A watch on what the bitmap reader under test allocates. The bitmap tests
// run once per reader: each reader's test binary links its own watch
// (reader_sdl.cpp, reader_builtin.cpp).
#pragma once

#include <cstddef>

namespace plixtest {

// Records the largest single allocation the loader makes while a watch is
// alive, through the heap its reader uses (SDL's, or the C heap).
class AllocationWatch {
public:
    AllocationWatch();   // starts counting
    ~AllocationWatch();  // stops

    std::size_t largest() const;  // bytes of the largest request so far
};

}  // namespace plixtest
