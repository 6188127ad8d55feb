// The committed files under Data/ are exactly what the generators write:
// both generators run into a fresh temporary folder and every output is
// compared byte for byte with its committed copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/data_files.h"

namespace {

using plixtest::EntriesOf;
using plixtest::ReadBytes;
using plixtest::RunProgram;

class Regeneration : public ::testing::Test {
protected:
    // Exit status of the generator run with these arguments (no shell).
    static int Run(const std::string& tool, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {tool};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv).exitCode;
    }

    plixtest::TempDir dir_{"plix-data"};
};

std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> names;
    for (const auto& b : plixtest::kBitmaps) names.push_back(b.file);
    names.push_back("m1.xm");
    return names;
}

TEST_F(Regeneration, GeneratorsReproduceTheCommittedFilesByteForByte) {
    ASSERT_EQ(Run(PLIX_MAKE_BITMAPS, {dir_.path().string()}), 0);
    ASSERT_EQ(Run(PLIX_MAKE_SONG, {dir_.path().string()}), 0);
    for (const std::string& name : ExpectedFiles()) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> fresh = ReadBytes(dir_.File(name));
        const std::vector<std::uint8_t> committed = ReadBytes(plixtest::DataPath(name));
        ASSERT_FALSE(fresh.empty()) << "the generator did not write " << name;
        ASSERT_FALSE(committed.empty()) << "Data/" << name << " is missing";
        EXPECT_TRUE(fresh == committed) << "Data/" << name
                                        << " differs from the generator's output; run the `data` target";
    }
}

TEST_F(Regeneration, GeneratorsWriteNothingElse) {
    ASSERT_EQ(Run(PLIX_MAKE_BITMAPS, {dir_.path().string()}), 0);
    ASSERT_EQ(Run(PLIX_MAKE_SONG, {dir_.path().string()}), 0);
    const std::vector<std::string> written = EntriesOf(dir_.path());
    std::vector<std::string> expected = ExpectedFiles();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
}

// Bad invocations end with a non-zero status and a message, never a crash.
TEST_F(Regeneration, BadInvocationsFailCleanly) {
    const std::string generators[] = {PLIX_MAKE_BITMAPS, PLIX_MAKE_SONG};
    for (const std::string& tool : generators) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(Run(tool, {}), 2) << "no output folder";
        EXPECT_EQ(Run(tool, {"a", "b"}), 2) << "two output folders";
        EXPECT_EQ(Run(tool, {dir_.File("no/such/folder")}), 1) << "missing output folder";
    }
}

}  // namespace
