// The control fields of the .deb that cpack -G DEB makes, read with dpkg-deb.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "install_trees.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

using plixtest::RunProgram;

namespace {

using plixtest::DebianPackage;
using plixtest::ExpectedFiles;
using plixtest::Scratch;

// Strips only the end, so "plix\n" becomes "plix". Inner newlines and leading spaces stay, which
// the Description test depends on.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Asked for a single field, dpkg-deb prints the bare value without its name. A failed run is
// reported here, and the caller still gets the output as the value.
std::string Field(const std::string& name) {
    const auto run = RunProgram({"dpkg-deb", "-f", DebianPackage().string(), name}, "/");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return Trimmed(run.output);
}

// Package names in a Depends-style field, every alternative included.
std::set<std::string> PackageNames(const std::string& field) {
    std::set<std::string> names;
    // A name counts only at the start or after a comma or bar, so versions in parentheses are
    // passed over: "libc6 (>= 2.34), libegl1 | libgl1" gives libc6, libegl1 and libgl1.
    const std::regex name(R"((^|[,|])\s*([a-z0-9][a-z0-9+.-]+))");
    for (std::sregex_iterator it(field.begin(), field.end(), name), end; it != end; ++it) names.insert((*it)[2]);
    return names;
}

// Sonames an executable is linked against, from its dynamic section.
std::vector<std::string> NeededLibraries(const fs::path& executable) {
    const auto run = RunProgram({"readelf", "-d", executable.string()}, "/");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> sonames;
    // Matches readelf lines such as "(NEEDED) Shared library: [libc.so.6]" and captures the part
    // in brackets, here libc.so.6.
    const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), needed), end; it != end; ++it) {
        sonames.push_back((*it)[1]);
    }
    return sonames;
}

// Installed packages that hold a file named `soname`, as dpkg knows them.
std::set<std::string> PackagesHolding(const std::string& soname) {
    const auto run = RunProgram({"dpkg-query", "-S", "*/" + soname}, "/");
    std::set<std::string> packages;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        // The owners end at the first colon followed by a space. In "libc6:amd64: /lib/libc.so.6"
        // the colon before the architecture has no space after it, so the cut falls after amd64.
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        std::istringstream owners(line.substr(0, colon));  // "pkg1:amd64, pkg2"
        std::string owner;
        while (std::getline(owners, owner, ',')) {
            owner = owner.substr(owner.find_first_not_of(' '));
            // Drops the architecture, so "libc6:amd64, libc6:i386" yields libc6 once. Without a
            // colon, find gives npos and the whole name is kept.
            packages.insert(owner.substr(0, owner.find(':')));
        }
    }
    return packages;
}

TEST(DebianPackage, IsNamedAfterPackageVersionAndArchitecture) {
    const auto arch = RunProgram({"dpkg", "--print-architecture"}, "/");
    ASSERT_EQ(arch.exitCode, 0) << arch.output;
    // DebianPackage returns an empty path when it finds no .deb; stopping here gives a clear
    // message before the name and fields are read.
    ASSERT_FALSE(DebianPackage().empty()) << "no .deb in " << Scratch() / "package";
    EXPECT_EQ(DebianPackage().filename().string(),
              std::string("plix_") + PLIX_VERSION + "_" + Trimmed(arch.output) + ".deb");
    EXPECT_EQ(Field("Package"), "plix");
    EXPECT_EQ(Field("Version"), PLIX_VERSION);
    EXPECT_EQ(Field("Architecture"), Trimmed(arch.output));
}

TEST(DebianPackage, HasItsSectionMaintainerAndDescription) {
    EXPECT_EQ(Field("Section"), "graphics");
    EXPECT_EQ(Field("Priority"), "optional");
    // regex_match must cover the whole field: a name, one space, then an address in angle brackets
    // with exactly one @.
    EXPECT_TRUE(std::regex_match(Field("Maintainer"), std::regex(R"([^<>]+ <[^@<>\s]+@[^@<>\s]+>)")))
        << Field("Maintainer");
    const std::string description = Field("Description");
    // The first line is the summary and the rest the long description. Trimmed has removed
    // trailing newlines, so a newline found here has text after it.
    const std::size_t newline = description.find('\n');
    ASSERT_NE(newline, std::string::npos) << "no long description: " << description;
    EXPECT_GT(newline, 0u) << "empty summary line";
    std::istringstream lines(description.substr(newline + 1));
    std::string line;
    while (std::getline(lines, line)) {
        // Control files mark continuation lines with a leading space. That space counts towards
        // the 80 below, leaving 79 for the text.
        EXPECT_EQ(line.rfind(' ', 0), 0u) << "long description line not indented: \"" << line << "\"";
        EXPECT_LE(line.size(), 80u) << "long description line too long: \"" << line << "\"";
    }
}

TEST(DebianPackage, RecommendsFfmpegForVideoOutput) {
    EXPECT_EQ(PackageNames(Field("Recommends")).count("ffmpeg"), 1u) << Field("Recommends");
}

TEST(DebianPackage, DependsOnThePackageOfEveryLinkedLibrary) {
    const std::set<std::string> depends = PackageNames(Field("Depends"));
    for (const char* name : {"plix", "plix-capture"}) {
        // The files in bin are shell scripts with no dynamic section, so the programs under
        // libexec are examined.
        const fs::path executable = Scratch() / "unpacked/usr/libexec/plix" / name;
        const auto sonames = NeededLibraries(executable);
        EXPECT_FALSE(sonames.empty()) << executable;
        for (const std::string& soname : sonames) {
            const auto holders = PackagesHolding(soname);
            ASSERT_FALSE(holders.empty()) << "no installed package holds " << soname;
            bool named = false;
            // One match is enough: several installed packages can hold a file of the same name,
            // and Depends need not list them all.
            for (const std::string& p : holders) named = named || depends.count(p) > 0;
            EXPECT_TRUE(named) << name << " needs " << soname << " but Depends names none of its packages ("
                               << *holders.begin() << ", ...): " << Field("Depends");
        }
    }
}

// SDL opens EGL and Mesa's drivers at run time, so no linked library brings them.
TEST(DebianPackage, DependsOnTheGraphicsLibrariesLoadedAtRunTime) {
    const std::set<std::string> depends = PackageNames(Field("Depends"));
    for (const char* package : {"libegl1", "libegl-mesa0", "libgl1", "libglx-mesa0", "libgl1-mesa-dri"}) {
        EXPECT_EQ(depends.count(package), 1u) << package << " missing from " << Field("Depends");
    }
}

// Debian's conventions for share/doc/plix: a copyright file stating the terms
// as they stand, and for a native version a gzip-compressed changelog whose
// first entry is this version.
TEST(DebianPackage, DocumentsItsTermsAndHistory) {
    const fs::path doc = Scratch() / "unpacked/usr/share/doc/plix";
    const auto copyright = RunProgram({"cat", (doc / "copyright").string()}, "/");
    ASSERT_EQ(copyright.exitCode, 0) << copyright.output;
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the whole text.
    EXPECT_EQ(copyright.output.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
              0u) << copyright.output;
    EXPECT_NE(copyright.output.find("carries no licence yet"), std::string::npos) << copyright.output;
    const auto changelog = RunProgram({"gzip", "-dc", (doc / "changelog.gz").string()}, "/");
    ASSERT_EQ(changelog.exitCode, 0) << changelog.output;
    EXPECT_EQ(changelog.output.rfind(std::string("plix (") + PLIX_VERSION + ") ", 0), 0u) << changelog.output;
    // A changelog entry closes with a line of one space, two dashes, the maintainer and two spaces
    // before the date. The maintainer must equal the control field character for character.
    EXPECT_NE(changelog.output.find("\n -- " + Field("Maintainer") + "  "), std::string::npos) << changelog.output;
}

TEST(DebianPackage, ContentsBelongToRootAndMatchTheInstalledTree) {
    const auto run = RunProgram({"dpkg-deb", "-c", DebianPackage().string()}, "/");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    int files = 0;
    while (std::getline(lines, line)) {
        // The listing looks like tar's, with owner and group in one column. Directories are
        // checked here too, although they are not counted below.
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
        // A mode column starting with '-' marks a regular file, 'd' a directory. Only the count is
        // compared here; the names are checked by InstalledTree on the unpacked tree.
        if (line[0] == '-') ++files;
    }
    EXPECT_EQ(files, static_cast<int>(ExpectedFiles().size()));
}

}  // namespace
