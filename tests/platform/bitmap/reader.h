// What the bitmap tests need to know of the reader under test. The tests
// run once per reader: each reader's test binary links its own answers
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

// Whether the reader decodes RLE4/RLE8 compressed files; one that does not
// refuses them with a reason.
bool ReaderDecodesRle();

}  // namespace plixtest
