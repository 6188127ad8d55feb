// plix-capture --pace 60 with the demo's own data: at 60 fps every frame is
// the default capture's; at other rates the frames on a 60-Hz tick are the
// 60-fps frames at the same song time, and the frames between move on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/picture_compare.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using plixtest::Picture;

class CapturePaceTest : public ::testing::Test {
protected:
    // Captures PNG frames without sound into a new folder `name`; answers it.
    fs::path Capture(const std::string& name, const std::vector<std::string>& args) const {
        const fs::path out = scratch.path() / name;
        std::vector<std::string> argv = {PLIX_CAPTURE, "--data", PLIX_SOURCE_DIR, "--no-audio"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(out.string());
        const plixtest::ProgramResult run = plixtest::RunProgram(argv, plixtest::ProgramOptions{});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return out;
    }

    static Picture FrameAt(const fs::path& dir, std::int64_t k) {
        const fs::path file = dir / plixtest::CaptureFrameName(k);
        Picture picture;
        std::string error;
        EXPECT_TRUE(plixtest::ReadPng(file.string(), &picture, &error)) << file << ": " << error;
        return picture;
    }

    plixtest::TempDir scratch{"plix-capture-pace"};
};

TEST_F(CapturePaceTest, AtSixtyFpsEveryFrameIsTheDefaultCapturesFrame) {
    const fs::path byFrame = Capture("frame", {"--size", "64x48"});
    const fs::path bySixty = Capture("sixty", {"--size", "64x48", "--pace", "60"});

    const std::vector<std::string> frames = plixtest::EntriesOf(byFrame);
    ASSERT_EQ(frames.size(), 7501u);  // 0 to 125 000 ms at 60 fps
    ASSERT_EQ(plixtest::EntriesOf(bySixty), frames);
    for (const std::string& name : frames) {
        ASSERT_EQ(plixtest::ReadBytes(byFrame / name), plixtest::ReadBytes(bySixty / name)) << name;
    }
}

TEST_F(CapturePaceTest, AtOtherRatesFramesOnTheTicksAreTheSixtyFpsFrames) {
    // From the particle cloud (stars from 55 s) through the overlap.
    const std::vector<std::string> stretch = {"--size", "320x240", "--from", "49900", "--to", "57000",
                                              "--pace", "60"};
    auto at = [&](const std::string& fps) {
        std::vector<std::string> args = stretch;
        args.insert(args.end(), {"--fps", fps});
        return Capture("fps" + fps, args);
    };
    const fs::path reference = at("60");
    for (const int fps : {30, 25, 144}) {
        SCOPED_TRACE(fps);
        const fs::path frames = at(std::to_string(fps));
        for (const std::int64_t ms : {50000, 57000}) {
            const double db = plixtest::Psnr(FrameAt(reference, ms * 60 / 1000), FrameAt(frames, ms * fps / 1000));
            EXPECT_GE(db, 45.0) << "at " << ms << " ms";
        }
        if (fps == 144) {
            // 49.9 to 50 s: the cloud moves on at every frame.
            for (std::int64_t k = 49900 * 144 / 1000 + 1; k < 50000 * 144 / 1000; ++k) {
                EXPECT_LT(plixtest::Psnr(FrameAt(frames, k), FrameAt(frames, k + 1)), 99.0) << "frame " << k;
            }
        }
    }

    // The frame pace at 30 fps has taken half the steps by then: far from it.
    const fs::path halfSpeed = Capture("frame30", {"--size", "320x240", "--from", "50000", "--to", "50000",
                                                   "--fps", "30"});
    EXPECT_LT(plixtest::Psnr(FrameAt(reference, 3000), FrameAt(halfSpeed, 1500)), 30.0);
}

}  // namespace
