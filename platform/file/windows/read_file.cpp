// ReadWholeFile over Windows' CreateFileA, GetFileType and ReadFile.
#include "file/read_file.h"

#include <new>

#include "platform/win32.h"

namespace {

// The system's reason for `error`, in the words the POSIX reader uses where
// the demo's users meet them.
std::string Reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return "No such file or directory";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return "Permission denied";
        default: {
            char text[256] = {};
            const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                                error, 0, text, sizeof text, nullptr);
            std::string reason(text, length);
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
                reason.pop_back();
            }
            return reason.empty() ? "error " + std::to_string(error) : reason;
        }
    }
}

FileFault ReadOpenFile(HANDLE file, std::int64_t maxBytes, std::vector<std::uint8_t>* bytes, std::string* reason) {
    // A named pipe, a console or another device is not a file on a disk.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        *reason = "not a regular file";
        return FileFault::NotRegular;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        *reason = Reason(GetLastError());
        return FileFault::ReadError;
    }
    if (size.QuadPart > maxBytes) {
        *reason = "file too large (" + std::to_string(size.QuadPart) + " bytes)";
        return FileFault::TooLarge;
    }
    try {
        bytes->resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        *reason = "out of memory for " + std::to_string(size.QuadPart) + " bytes";
        return FileFault::OutOfMemory;
    }
    std::uint8_t* out = bytes->data();
    std::size_t left = bytes->size();
    while (left > 0) {
        const DWORD ask = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(file, out, ask, &got, nullptr) || got == 0) {
            *reason = "read error";
            return FileFault::ReadError;
        }
        out += got;
        left -= got;
    }
    return FileFault::None;
}

}  // namespace

FileFault ReadWholeFile(const char* path, std::int64_t maxBytes, std::vector<std::uint8_t>* bytes,
                        std::string* reason) {
    // A folder cannot be opened as a file; say so rather than "access denied".
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *reason = "not a regular file";
        return FileFault::NotRegular;
    }
    // Opening a named pipe connects at once or fails; it never waits for a writer.
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = Reason(GetLastError());
        return FileFault::CannotOpen;
    }
    const FileFault fault = ReadOpenFile(file, maxBytes, bytes, reason);
    CloseHandle(file);
    return fault;
}
