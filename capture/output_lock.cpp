#include "capture/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kMostTries = 100;  // claims lost to an output that went away meanwhile

// The process holding a lock on the file `held` refers to, as the kernel
// lists it in /proc/locks; 0 when it is not found there.
long LockHolder(const struct stat& held) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952936 0 EOF"; waiters have "->" after the number.
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, device;
        long pid = 0;
        if (!(fields >> number >> kind >> advisory >> mode >> pid >> device) || kind != "FLOCK") continue;
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(device.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) == 3 &&
            devMajor == major(held.st_dev) && devMinor == minor(held.st_dev) && inode == held.st_ino) {
            return pid;
        }
    }
    return 0;
}

}  // namespace

OutputLock::Claim OutputLock::Lock(const fs::path& path, const std::string& name, std::string& error) {
    struct stat held {};
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        if (reason == EWOULDBLOCK) {
            const long holder = fstat(fd_, &held) == 0 ? LockHolder(held) : 0;
            error = name + " is being written by another capture" +
                    (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string());
        } else {
            error = "cannot lock " + name + " for this capture: " + std::strerror(reason);
        }
        Release();
        return Claim::Refused;
    }
    // The lock counts only while the name still leads to what was locked:
    // the capture before may have removed it on its way out.
    struct stat named {};
    if (fstat(fd_, &held) != 0 || stat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
        close(fd_);
        fd_ = -1;
        return Claim::Vanished;
    }
    return Claim::Held;
}

fs::path OutputLock::LockFileFor(const fs::path& file) {
    // FNV-1a, 64 bits: a name of fixed length whatever the file's (a video's
    // name may have 255 bytes, the longest a directory entry takes).
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const unsigned char c : file.filename().string()) {
        hash = (hash ^ c) * 0x100000001b3u;
    }
    char name[64];
    std::snprintf(name, sizeof name, ".plix-capture-lock-%016llx", static_cast<unsigned long long>(hash));
    return file.parent_path() / name;
}

OutputLock::Claim OutputLock::ClaimDirectory(const fs::path& dir, const std::string& name, std::string& error) {
    Release();
    fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) return Claim::Vanished;
        error = "cannot open the output directory " + name + ": " + std::strerror(errno);
        return Claim::Refused;
    }
    return Lock(dir, name, error);
}

bool OutputLock::ClaimFile(const fs::path& file, const std::string& name, std::string& error) {
    Release();
    const fs::path lockFile = LockFileFor(file);
    for (int tries = 0; tries < kMostTries; ++tries) {
        fd_ = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) {
            error = "cannot write " + name + ": " + std::strerror(errno);
            return false;
        }
        switch (Lock(lockFile, name, error)) {
            case Claim::Held:
                lockFile_ = lockFile;
                return true;
            case Claim::Refused:
                return false;
            case Claim::Vanished:
                break;
        }
    }
    error = "cannot write " + name + ": its lock file keeps going away";
    return false;
}

void OutputLock::Release() {
    if (fd_ < 0) return;
    // Removed while still locked: whoever opened it meanwhile finds it gone and starts over.
    if (!lockFile_.empty()) unlink(lockFile_.c_str());
    lockFile_.clear();
    close(fd_);
    fd_ = -1;
}
