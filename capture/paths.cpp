// Where the capture's output and the programs it runs are.
#include "capture/paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

// Turns the name a user gave into the file really written, and words errors back in that name.
// OutputFile chains the steps: the name is made absolute, its links are followed, and the end of
// the chain must not be a directory. No state is kept between calls; failures come back through
// `error`, or as an empty string from the program search.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // `<=` lets an empty last entry count: with "/bin:" the second round starts at 5, the size,
    // and tries "./" plus the program.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

bool FollowLinks(const fs::path& path, fs::path& target, std::string& error) {
    constexpr int kMostLinks = 40;  // as many as the kernel follows
    target = path;
    for (int links = 0;; ++links) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        // Tested before `ec`, which may be set for a missing name too; a dangling link thus ends
        // at the file to be created.
        if (status.type() == fs::file_type::not_found) return true;
        if (ec) {
            error = ec.message();
            return false;
        }
        if (!fs::is_symlink(status)) return true;
        if (links == kMostLinks) {
            error = std::strerror(ELOOP);
            return false;
        }
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        // A relative link counts from the folder holding it, not from the working directory.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

bool MakeAbsolute(const std::string& path, std::string& absolute, std::string& error) {
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    if (ec) {
        error = "cannot tell where " + path + " is: the working directory cannot be read (" + ec.message() + ")";
        return false;
    }
    absolute = full.string();
    return true;
}

bool OutputFile(const std::string& output, fs::path& target, std::string& error) {
    std::string absolute;
    if (!MakeAbsolute(output, absolute, error)) return false;
    // Written through a symbolic link, the output replaces the file it
    // leads to, and is made beside that file.
    if (!FollowLinks(absolute, target, error)) {
        error = "cannot write " + output + ": " + error;
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        error = "cannot write " + output + ": it is a directory";
        return false;
    }
    return true;
}

std::string SaidAs(std::string said, const std::string& path, const std::string& name) {
    for (std::size_t at = said.find(path); at != std::string::npos; at = said.find(path, at)) {
        said.replace(at, path.size(), name);
        // Searching resumes behind the inserted name; if `name` contains `path`, as "/a/v2" does
        // "/a/v", the loop would otherwise never end.
        at += name.size();
    }
    return said;
}
