// One capture at a time per output: a lock held for the whole run, which
// the kernel drops when the capture ends in any way, killed included.
#pragma once

#include <filesystem>
#include <string>

class OutputLock {
public:
    enum class Claim {
        Held,     // this capture has the output
        Refused,  // another capture has it, or it cannot be opened; the error says which
        Vanished  // the directory went away meanwhile: make it again and retry
    };

    OutputLock() = default;
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
    ~OutputLock() { Release(); }

    // Claims the existing directory `dir` by a lock on the directory itself,
    // so that nothing is added to it. `name` is how the user called it.
    Claim ClaimDirectory(const std::filesystem::path& dir, const std::string& name, std::string& error);

    // Claims the file `file` (which need not exist) by a hidden lock file
    // beside it (LockFileFor), removed again by Release. False with `error`
    // set when it is taken or cannot be made.
    bool ClaimFile(const std::filesystem::path& file, const std::string& name, std::string& error);

    // The lock file ClaimFile uses for `file`: ".plix-capture-lock-" and 16
    // hex digits of a hash of its name, beside it, as long for any name.
    static std::filesystem::path LockFileFor(const std::filesystem::path& file);

    // Lets go of the output; removes the lock file of ClaimFile. Safe to call more than once.
    void Release();

private:
    // Locks `fd` for `path`: Held, Taken with `error` set, or Vanished when
    // `path` no longer names what `fd` holds.
    Claim Lock(const std::filesystem::path& path, const std::string& name, std::string& error);

    int fd_ = -1;
    std::filesystem::path lockFile_;  // empty for a directory's own lock
};
