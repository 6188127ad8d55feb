/*
 * Builds the paths and file lists that the packaging tests compare, all rooted at the scratch
 * folder. Tree paths are only composed, without touching the disk, while the two listings read
 * real folders. Both listings come back sorted as plain strings, so a test can compare them
 * directly with ==.
 */
#include "install_trees.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

namespace plixtest {

fs::path FreshWorkDir(const std::string& name) {
    // One per test process: ctest runs a case on its own and in the whole
    // shuffled run side by side.
    const fs::path dir = Scratch() / "work" / (name + " " + std::to_string(getpid()));
    // A reused process id may have left files here. A second call with the same name in one
    // process empties the first caller's folder too.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<InstallTree> InstallTrees() {
    return {{"staged", Scratch() / "staged" / "usr"},
            {"prefixed", Scratch() / "prefixed"},
            {"unpacked", Scratch() / "unpacked" / "usr"}};
}

fs::path DebianPackage() {
    fs::path found;
    // Throws if the folder is missing; without a .deb in it the result is an empty path.
    for (const auto& entry : fs::directory_iterator(Scratch() / "package")) {
        if (entry.path().extension() == ".deb") found = entry.path();
    }
    return found;
}

std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> files = {"bin/plix", "bin/plix-capture", "libexec/plix/plix",
                                      "libexec/plix/plix-capture", "share/applications/plix.desktop",
                                      "share/doc/plix/changelog.gz", "share/doc/plix/copyright",
                                      "share/man/man1/plix-capture.1.gz", "share/man/man6/plix.6.gz"};
    // Size 48 gives share/icons/hicolor/48x48/apps/plix.png.
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        files.push_back("share/icons/hicolor/" + side + "x" + side + "/apps/plix.png");
    }
    // Every run-time file of the demo, as the source tree has them.
    for (const auto& entry : fs::directory_iterator(fs::path(PLIX_SOURCE_DIR) / "Data")) {
        if (entry.is_regular_file()) files.push_back("share/plix/Data/" + entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> files;
    // The iterator would throw on a missing root, so that case yields an empty list.
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).string());
    }
    // Directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace plixtest
