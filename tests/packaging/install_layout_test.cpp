// What cmake --install and the .deb put where: files, modes, the desktop
// entry and the icons, checked in every installed tree.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "install_trees.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

using plixtest::RunProgram;

namespace {

using plixtest::ExpectedFiles;
using plixtest::FilesBelow;
using plixtest::InstallTree;
using plixtest::InstallTrees;
using plixtest::kIconSizes;

// Reads the bytes unchanged. A file that can't be opened gives an empty string and no error, so
// two unreadable files would compare equal; callers that need the file must check for it.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Needs the execute bit for owner, group and others: mode 0755 passes, 0744 does not. A missing
// file also gives false, so a false result doesn't prove that the file exists.
bool IsExecutable(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) && (st.st_mode & S_IXGRP) &&
           (st.st_mode & S_IXOTH);
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntryKeys(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream in(ReadAll(path));
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            group = line;
            continue;
        }
        const std::size_t eq = line.find('=');
        // Splits at the first '=', so a value may contain more of them. Keys of other groups are
        // dropped, a translated key such as "Name[de]" stays apart from "Name", and a repeated key
        // keeps its last value.
        if (group == "[Desktop Entry]" && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

class InstalledTree : public testing::TestWithParam<InstallTree> {
protected:
    fs::path prefix() const { return GetParam().prefix; }
};

TEST_P(InstalledTree, HoldsExactlyTheExpectedFiles) {
    // Both lists are sorted and relative to the prefix, so a surplus file fails just as a missing
    // one does.
    EXPECT_EQ(FilesBelow(prefix()), ExpectedFiles());
}

TEST_P(InstalledTree, DataIsTheSourceTreesData) {
    const fs::path source = fs::path(PLIX_SOURCE_DIR) / "Data";
    for (const auto& entry : fs::directory_iterator(source)) {
        const fs::path installed = prefix() / "share/plix/Data" / entry.path().filename();
        // Comes before the two checks below, since IsExecutable would also be false for a file
        // that isn't there.
        ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of both files,
        // as EXPECT_EQ would.
        EXPECT_TRUE(ReadAll(installed) == ReadAll(entry.path())) << installed << " differs from " << entry.path();
        EXPECT_FALSE(IsExecutable(installed)) << installed;
    }
}

TEST_P(InstalledTree, LaunchersAreScriptsAndProgramsAreExecutables) {
    for (const char* name : {"plix", "plix-capture"}) {
        const fs::path launcher = prefix() / "bin" / name;
        const fs::path program = prefix() / "libexec/plix" / name;
        EXPECT_TRUE(IsExecutable(launcher)) << launcher;
        EXPECT_TRUE(IsExecutable(program)) << program;
        EXPECT_EQ(ReadAll(launcher).rfind("#!/bin/sh\n", 0), 0u) << launcher << " is not a shell script";
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // the E of ELF would become part of the escape.
        EXPECT_EQ(ReadAll(program).rfind("\x7f" "ELF", 0), 0u) << program << " is not an executable";
    }
}

TEST_P(InstalledTree, DesktopEntryStartsTheDemoWithItsIcon) {
    const fs::path entry = prefix() / "share/applications/plix.desktop";
    const auto keys = DesktopEntryKeys(entry);
    ASSERT_FALSE(keys.empty()) << entry << " has no [Desktop Entry] group";
    // at() throws on a missing key, so count is asked first; a missing key then compares as "" and
    // fails with a readable message.
    EXPECT_EQ(keys.count("Type") ? keys.at("Type") : "", "Application");
    EXPECT_EQ(keys.count("Name") ? keys.at("Name") : "", "Plix");
    EXPECT_EQ(keys.count("Terminal") ? keys.at("Terminal") : "", "false");
    const std::string exec = keys.count("Exec") ? keys.at("Exec") : "";
    EXPECT_EQ(exec, "plix") << "Exec must start the launcher found on PATH";
    EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / exec)) << "no launcher bin/" << exec;
    const std::string icon = keys.count("Icon") ? keys.at("Icon") : "";
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        EXPECT_TRUE(fs::is_regular_file(prefix() / "share/icons/hicolor" / (side + "x" + side) / "apps" /
                                        (icon + ".png")))
            << "no " << size << " px icon named \"" << icon << "\"";
    }
    const std::string categories = keys.count("Categories") ? keys.at("Categories") : "";
    // The added semicolon lets the first category match too: "Game;Graphics;" becomes
    // ";Game;Graphics;". A longer name such as "BoardGame;" still doesn't match.
    EXPECT_NE((";" + categories).find(";Game;"), std::string::npos) << "Categories=" << categories;
}

TEST_P(InstalledTree, DesktopEntryPassesDesktopFileValidate) {
    // `command -v` is built into the shell, so it has to run through sh.
    if (RunProgram({"sh", "-c", "command -v desktop-file-validate"}, "/").exitCode != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    }
    const auto result = RunProgram({"desktop-file-validate", (prefix() / "share/applications/plix.desktop").string()}, "/");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The validator can exit with 0 and still print warnings or hints, so the output has to be
    // empty as well.
    EXPECT_EQ(result.output, "") << "warnings or hints from desktop-file-validate";
}

TEST_P(InstalledTree, IconsAreRoundPicturesOfTheirDirectorysSize) {
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        const fs::path path = prefix() / "share/icons/hicolor" / (side + "x" + side) / "apps/plix.png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path << ": " << image.message;
        // Set between the two read calls: the first fills in the file's own format, and both
        // PNG_IMAGE_SIZE and the second call use the one chosen here, four bytes per pixel.
        image.format = PNG_FORMAT_RGBA;
        std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << path << ": " << image.message;
        // The lookup below uses `size` as the row length, so a picture of another size must stop
        // the test before pixels are read.
        ASSERT_EQ(image.width, static_cast<png_uint_32>(size)) << path;
        ASSERT_EQ(image.height, static_cast<png_uint_32>(size)) << path;
        // Alpha is the fourth byte of a pixel. At size 48 the last corner (47, 47) is byte (47 *
        // 48 + 47) * 4 + 3 = 9215, the last of 9216.
        auto alpha = [&](int x, int y) { return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3]; };
        // Outside the dial: the four corners are transparent; inside it is opaque.
        EXPECT_EQ(alpha(0, 0), 0) << path;
        EXPECT_EQ(alpha(size - 1, 0), 0) << path;
        EXPECT_EQ(alpha(0, size - 1), 0) << path;
        EXPECT_EQ(alpha(size - 1, size - 1), 0) << path;
        EXPECT_EQ(alpha(size / 2, size / 2), 255) << path;
        int brightest = 0;  // 0..255, over every colour channel of the picture
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // Skips alpha, which is 255 at the centre and would let a black picture pass.
            for (int c = 0; c < 3; ++c) brightest = std::max<int>(brightest, rgba[i + static_cast<std::size_t>(c)]);
        }
        EXPECT_GT(brightest, 128) << path << " is (nearly) black";
    }
}

// The tree's name becomes the end of the test name, so names must be unique and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Trees, InstalledTree, testing::ValuesIn(InstallTrees()),
                         [](const testing::TestParamInfo<InstallTree>& info) { return std::string(info.param.name); });

}  // namespace
