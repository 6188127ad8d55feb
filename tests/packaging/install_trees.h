// The installed trees that stage.sh makes, and what every one of them holds.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace plixtest {

struct InstallTree {
    const char* name;  // for test names
    std::filesystem::path prefix;  // holds bin/, libexec/ and share/
};

inline void PrintTo(const InstallTree& tree, std::ostream* out) { *out << tree.name << " tree " << tree.prefix; }

inline std::filesystem::path Scratch() { return PLIX_INSTALL_SCRATCH; }

// The scratch root of one test ("NAME PID": its own in each test process), made empty.
std::filesystem::path FreshWorkDir(const std::string& name);

// staged (DESTDIR, prefix /usr), prefixed (another prefix), unpacked (.deb contents).
std::vector<InstallTree> InstallTrees();

// The one .deb that cpack made.
std::filesystem::path DebianPackage();

// Icon sizes installed under share/icons/hicolor, px.
inline const std::vector<int> kIconSizes = {48, 64, 128, 256};

// Every regular file a tree must hold, relative to its prefix, sorted.
std::vector<std::string> ExpectedFiles();

// Every regular file below `root`, relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);

}  // namespace plixtest
