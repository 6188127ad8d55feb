// ReadWholeFile over POSIX open, fstat and read.
#include "file/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Reads exactly `size` bytes into `out`; false on an error or an early end.
bool ReadExactly(int fd, std::uint8_t* out, std::size_t size) {
    while (size > 0) {
        const ssize_t got = read(fd, out, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

FileFault ReadOpenFile(int fd, std::int64_t maxBytes, std::vector<std::uint8_t>* bytes, std::string* reason) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        *reason = std::strerror(errno);
        return FileFault::ReadError;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = "not a regular file";
        return FileFault::NotRegular;
    }
    if (info.st_size > maxBytes) {
        *reason = "file too large (" + std::to_string(info.st_size) + " bytes)";
        return FileFault::TooLarge;
    }
    // A regular file: reads may block as usual from here.
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        *reason = std::strerror(errno);
        return FileFault::ReadError;
    }
    try {
        bytes->resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        *reason = "out of memory for " + std::to_string(info.st_size) + " bytes";
        return FileFault::OutOfMemory;
    }
    if (!ReadExactly(fd, bytes->data(), bytes->size())) {
        *reason = "read error";
        return FileFault::ReadError;
    }
    return FileFault::None;
}

}  // namespace

FileFault ReadWholeFile(const char* path, std::int64_t maxBytes, std::vector<std::uint8_t>* bytes,
                        std::string* reason) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return FileFault::CannotOpen;
    }
    const FileFault fault = ReadOpenFile(fd, maxBytes, bytes, reason);
    close(fd);
    return fault;
}
