// plix-capture at sizes that are not 4:3: the picture is the 4:3 one, whole
// pixels of it as a 4:3 capture of the box's size draws them, centred
// between black bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/picture_compare.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using plixtest::Picture;

// The frame of song time 5 000 ms (the star field) at `size`, captured into
// a new folder of `scratch`.
Picture FrameAtFiveSeconds(const plixtest::TempDir& scratch, const std::string& size) {
    const fs::path out = scratch.path() / size;
    const plixtest::ProgramResult run = plixtest::RunProgram(
        {PLIX_CAPTURE, "--data", PLIX_SOURCE_DIR, "--no-audio", "--size", size, "--from", "5000", "--to", "5000",
         out.string()},
        plixtest::ProgramOptions{});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Picture picture;
    std::string error;
    EXPECT_TRUE(plixtest::ReadPng((out / plixtest::CaptureFrameName(300)).string(), &picture, &error)) << error;
    return picture;
}

TEST(CaptureFramingTest, AnySizeShowsTheFourByThreePictureCentredBetweenBlackBars) {
    const plixtest::TempDir scratch{"plix-capture-framing"};
    const Picture box = FrameAtFiveSeconds(scratch, "48x36");
    ASSERT_EQ(box.width, 48);
    struct Case {
        const char* size;
        int left, top;  // px: where the 48 x 36 box lies in the frame
    } cases[] = {
        {"64x36", 8, 0},   // wider: bars beside
        {"48x64", 0, 14},  // taller: bars above and below
    };
    for (const Case& c : cases) {
        const Picture frame = FrameAtFiveSeconds(scratch, c.size);
        ASSERT_FALSE(frame.pixels.empty()) << c.size;
        int lit = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const bool inBox = x >= c.left && x < c.left + box.width && y >= c.top && y < c.top + box.height;
                const plixtest::Rgb expected = inBox ? box.At(x - c.left, y - c.top) : plixtest::Rgb{0, 0, 0};
                ASSERT_EQ(frame.At(x, y), expected) << c.size << " at " << x << "," << y << (inBox ? "" : " (a bar)");
                lit += inBox && !(expected == plixtest::Rgb{0, 0, 0});
            }
        }
        EXPECT_GT(lit, 0) << c.size << ": the box shows nothing to compare";
    }
}

}  // namespace
