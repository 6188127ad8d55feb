// The temporary directory helper.
#include "tests/bitmap/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bitmaptest {

// Creates a uniquely named directory on construction and deletes it with its contents on
// destruction.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plix-bitmap-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    path_ = buffer.data();
}

TempDir::~TempDir() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace bitmaptest
