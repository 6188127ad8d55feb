// The installed plix-capture, started through its launcher from a directory
// that has nothing to do with the installation: it must find the demo's data
// and write OUTPUT relative to the caller's directory, not the data's.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "capture/frame_timing.h"
#include "install_trees.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

using plixtest::RunProgram;

namespace {

using plixtest::FilesBelow;
using plixtest::FreshWorkDir;
using plixtest::InstallTree;
using plixtest::InstallTrees;

constexpr const char* kOutputSlot = "@OUTPUT@";  // where OUTPUT stands among a case's arguments
constexpr const char* kAbsolute = "";               // OUTPUT given as an absolute path

struct CaptureCase {
    const char* name;
    std::vector<std::string> args;  // plix-capture's arguments, OUTPUT as kOutputSlot
    const char* output;             // OUTPUT as the user types it, or kAbsolute
    const char* written;            // where the files must appear, relative to the caller
    int fps;                        // frames per second the arguments ask for
    int fromMs, toMs;               // song times the arguments ask for, ms
    bool audio;                     // whether audio.wav is written too
};

const std::vector<CaptureCase> kCaptureCases = {
    {"OutputLast", {"--from", "1500", "--to", "1520", "--no-audio", kOutputSlot}, "frames", "frames", 60, 1500, 1520,
     false},
    {"OutputFirst", {kOutputSlot, "--no-audio", "--from", "1500", "--to", "1520"}, "frames", "frames", 60, 1500, 1520,
     false},
    {"OptionValuesAreNotOutput",
     {"--fps", "30", "--size", "64x48", "--from", "1500", "--to", "1600", "--no-audio", kOutputSlot}, "out/nested",
     "out/nested", 30, 1500, 1600, false},
    {"DotRelativeOutput", {"--no-audio", "--from", "1500", "--to", "1510", kOutputSlot}, "./here", "here", 60, 1500,
     1510, false},
    {"AbsoluteOutput", {"--no-audio", "--from", "1500", "--to", "1510", kOutputSlot}, kAbsolute, "", 60, 1500, 1510,
     false},
    {"WithAudio", {"--from", "1500", "--to", "1520", kOutputSlot}, "sound", "sound", 60, 1500, 1520, true},
};

void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class InstalledCapture : public testing::TestWithParam<std::tuple<InstallTree, CaptureCase>> {};

TEST_P(InstalledCapture, WritesTheFramesTheBuiltProgramWritesInTheCallersDirectory) {
    const InstallTree& tree = std::get<0>(GetParam());
    const CaptureCase& c = std::get<1>(GetParam());
    const fs::path caller = FreshWorkDir(std::string("caller with spaces ") + tree.name + " " + c.name);
    const fs::path absolute = FreshWorkDir(std::string("absolute ") + tree.name + " " + c.name) / "frames";
    const fs::path reference = FreshWorkDir(std::string("reference ") + tree.name + " " + c.name) / "frames";
    const auto before = FilesBelow(tree.prefix / "share/plix");

    const bool isAbsolute = std::string(c.output) == kAbsolute;
    std::vector<std::string> installed = {(tree.prefix / "bin/plix-capture").string()};
    // The built program, run from the source tree, writes the reference files.
    std::vector<std::string> built = {PLIX_BUILT_CAPTURE};
    for (const std::string& arg : c.args) {
        const bool slot = arg == kOutputSlot;
        installed.push_back(!slot ? arg : isAbsolute ? absolute.string() : c.output);
        built.push_back(slot ? reference.string() : arg);
    }
    const auto run = RunProgram(installed, caller.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto ref = RunProgram(built, PLIX_SOURCE_DIR);
    ASSERT_EQ(ref.exitCode, 0) << ref.output;

    const fs::path output = isAbsolute ? absolute : caller / c.written;
    const FrameTiming timing{c.fps, 1};
    const std::int64_t first = timing.FirstFrameFrom(c.fromMs), last = timing.LastFrameUpTo(c.toMs);
    ASSERT_LE(first, last);
    std::vector<std::string> expected;
    for (std::int64_t k = first; k <= last; ++k) expected.push_back(plixtest::CaptureFrameName(k));
    if (c.audio) expected.push_back("audio.wav");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(output), expected) << "in " << output;
    for (const std::string& name : expected) {
        EXPECT_TRUE(ReadAll(output / name) == ReadAll(reference / name)) << name << " differs from the built program's";
    }
    // Nothing was written beside the installed data.
    EXPECT_EQ(FilesBelow(tree.prefix / "share/plix"), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstalledCapture,
                         testing::Combine(testing::ValuesIn(InstallTrees()), testing::ValuesIn(kCaptureCases)),
                         [](const testing::TestParamInfo<std::tuple<InstallTree, CaptureCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

struct CommandLineError {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // what plix-capture says on stderr
};

// Bad command lines reach the program unchanged and its answer reaches the caller.
void PrintTo(const CommandLineError& e, std::ostream* out) { *out << e.name; }

class InstalledCaptureErrors : public testing::TestWithParam<CommandLineError> {};

TEST_P(InstalledCaptureErrors, AreTheProgramsOwnAnswer) {
    const fs::path caller = FreshWorkDir(std::string("errors ") + GetParam().name);
    for (const InstallTree& tree : InstallTrees()) {
        std::vector<std::string> argv = {(tree.prefix / "bin/plix-capture").string()};
        argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
        const auto run = RunProgram(argv, caller.string());
        EXPECT_EQ(run.exitCode, 2) << tree.name << ": " << run.output;
        EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << tree.name << ": " << run.output;
        EXPECT_NE(run.output.find("plix-capture --help"), std::string::npos) << tree.name << ": " << run.output;
        EXPECT_TRUE(FilesBelow(caller).empty()) << tree.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, InstalledCaptureErrors,
    testing::Values(CommandLineError{"NoArguments", {}, "no OUTPUT given"},
                    // 64x48 and 10 are option values, not an OUTPUT.
                    CommandLineError{"OnlyOptions", {"--size", "64x48", "--from", "10"}, "no OUTPUT given"},
                    CommandLineError{"ValueMissing", {"frames", "--fps"}, "option --fps needs a value"},
                    CommandLineError{"TwoOutputs", {"a", "b"}, "more than one OUTPUT given"},
                    CommandLineError{"UnknownOption", {"--fast", "frames"}, "unknown option --fast"}),
    [](const testing::TestParamInfo<CommandLineError>& info) { return std::string(info.param.name); });

// A user's own link to the launcher (say ~/bin/plix-capture) works as well.
TEST(InstalledCaptureLink, FindsTheDataThroughASymbolicLink) {
    const fs::path caller = FreshWorkDir("linked");
    const InstallTree tree = InstallTrees().front();
    fs::create_symlink(tree.prefix / "bin/plix-capture", caller / "my-capture");
    const auto run = RunProgram({"./my-capture", "--no-audio", "--from", "1500", "--to", "1500", "frames"},
                                caller.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FilesBelow(caller / "frames"), std::vector<std::string>{plixtest::CaptureFrameName(FrameTiming{60, 1}.FirstFrameFrom(1500))});
}

}  // namespace
