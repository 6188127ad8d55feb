// The installed demo on an Xvfb display, started through its launcher from a
// directory without Data/: it must find its bitmaps and song and run until
// Escape (exit 0). The demo ends with exit code 1 when a bitmap cannot be
// loaded, which is what the bare executable does from the same directory.
#include <gtest/gtest.h>

#include "install_trees.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

using plixtest::RunProgram;

namespace {

using plixtest::FilesBelow;
using plixtest::FreshWorkDir;
using plixtest::InstallTree;
using plixtest::InstallTrees;

const std::string kHarness = std::string(PLIX_INSTALL_TEST_DIR) + "/demo_under_x.sh";
constexpr int kHarnessFailure = 90;  // demo_under_x.sh's own failures

class InstalledDemo : public testing::TestWithParam<InstallTree> {};

TEST_P(InstalledDemo, LauncherFindsTheDataFromAnyDirectory) {
    const fs::path caller = FreshWorkDir(std::string("demo ") + GetParam().name);
    const auto run = RunProgram({"bash", kHarness, (GetParam().prefix / "bin/plix").string(), caller.string()}, "/");
    ASSERT_NE(run.exitCode, kHarnessFailure) << run.output;
    EXPECT_NE(run.output.find("pressing Escape"), std::string::npos) << "the demo window did not stay up\n" << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("cannot load"), std::string::npos) << run.output;
    EXPECT_TRUE(FilesBelow(caller).empty()) << "the demo wrote into the caller's directory";
}

TEST_P(InstalledDemo, BareExecutableCannotFindTheDataFromElsewhere) {
    const fs::path caller = FreshWorkDir(std::string("bare demo ") + GetParam().name);
    const auto run =
        RunProgram({"bash", kHarness, (GetParam().prefix / "libexec/plix/plix").string(), caller.string()}, "/");
    ASSERT_NE(run.exitCode, kHarnessFailure) << run.output;
    EXPECT_NE(run.output.find("answered the full-screen question"), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Data/g1.bmp"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledDemo, testing::ValuesIn(InstallTrees()),
                         [](const testing::TestParamInfo<InstallTree>& info) { return std::string(info.param.name); });

}  // namespace
