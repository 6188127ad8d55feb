// Reading a whole data file, with one set of rules for every loader
// (platform/ only): the bitmap loader and the song loader both read this way.
//
// The file is opened first and then checked through the open descriptor, so
// what is checked is what is read. Only a regular file is read: a FIFO, a
// device or a directory is refused, and opening one never waits for a
// writer. Each caller states the largest file it takes and why; a larger
// one is refused before anything is allocated for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileFault {
    None,
    CannotOpen,   // no such file, no permission, ...: reason is the system's
    NotRegular,   // a directory, FIFO, device or socket
    TooLarge,     // more than the caller's limit
    OutOfMemory,  // no room for the bytes
    ReadError,    // the read failed or the file shrank while read
};

// Reads the file at `path` into `bytes` when it is a regular file of at most
// `maxBytes` bytes. Answers FileFault::None, or the fault with one line of
// `reason` in the user's words ("No such file or directory", "not a regular
// file", "file too large (N bytes)", ...).
FileFault ReadWholeFile(const char* path, std::int64_t maxBytes, std::vector<std::uint8_t>* bytes,
                        std::string* reason);
