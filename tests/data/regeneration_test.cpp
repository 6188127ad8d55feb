// The committed files under Data/ are exactly what the generators write:
// both generators run into a fresh temporary folder and every output is
// compared byte for byte with its committed copy.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/data/data_files.h"

namespace fs = std::filesystem;
using plixdatatest::ReadBytes;

namespace {

class Regeneration : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plix-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Exit status of the command, -1 when it did not exit normally.
    static int Run(const std::string& command) {
        const int status = std::system(command.c_str());
        return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    }

    // The command line that runs tool with the given arguments, quoted for the shell.
    static std::string Command(const std::string& tool, const std::string& args) { return "'" + tool + "' " + args; }

    std::string dir_;
};

std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> names;
    for (const auto& b : plixdatatest::kBitmaps) names.push_back(b.file);
    names.push_back("m1.xm");
    return names;
}

TEST_F(Regeneration, GeneratorsReproduceTheCommittedFilesByteForByte) {
    ASSERT_EQ(Run(Command(PLIX_MAKE_BITMAPS, "'" + dir_ + "'")), 0);
    ASSERT_EQ(Run(Command(PLIX_MAKE_SONG, "'" + dir_ + "'")), 0);
    for (const std::string& name : ExpectedFiles()) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> fresh = ReadBytes(dir_ + "/" + name);
        const std::vector<std::uint8_t> committed = ReadBytes(plixdatatest::DataPath(name));
        ASSERT_FALSE(fresh.empty()) << "the generator did not write " << name;
        ASSERT_FALSE(committed.empty()) << "Data/" << name << " is missing";
        EXPECT_TRUE(fresh == committed) << "Data/" << name
                                        << " differs from the generator's output; run the `data` target";
    }
}

TEST_F(Regeneration, GeneratorsWriteNothingElse) {
    ASSERT_EQ(Run(Command(PLIX_MAKE_BITMAPS, "'" + dir_ + "'")), 0);
    ASSERT_EQ(Run(Command(PLIX_MAKE_SONG, "'" + dir_ + "'")), 0);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir_)) written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected = ExpectedFiles();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
}

// Bad invocations end with a non-zero status and a message, never a crash.
TEST_F(Regeneration, BadInvocationsFailCleanly) {
    const std::string generators[] = {PLIX_MAKE_BITMAPS, PLIX_MAKE_SONG};
    for (const std::string& tool : generators) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(Run(Command(tool, "2>/dev/null")), 2) << "no output folder";
        EXPECT_EQ(Run(Command(tool, "a b 2>/dev/null")), 2) << "two output folders";
        EXPECT_EQ(Run(Command(tool, "'" + dir_ + "/no/such/folder' 2>/dev/null")), 1) << "missing output folder";
    }
}

}  // namespace
