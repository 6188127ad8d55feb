// The demo's frame on real Mesa GL, for pixel tests of the scene.
//
// The fixture starts the platform the way the capture does (offscreen
// surface, offline song clock) through the real PlatformStart, makes a
// 640 x 480 WGL context through win32.h, then runs the real
// SetProjection(640, 480) and PrepareRenderState(), whose LoadTextureSet
// reads fixture bitmaps from Data/ in a scratch working folder. No song is
// loaded, so the scene's clock, FMUSIC_GetTime(song), is the offline clock
// itself, which SetSongTime moves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "tests/support/bmp_writer.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"

namespace plixtest {

constexpr int kFrameWidth = 640;   // px
constexpr int kFrameHeight = 480;  // px

// Fixture pictures, 64 x 64 px each: every slot is plain white except slot
// 5 (first caption), whose quarters are red at texture corner (0,0), green
// at (1,0), blue at (0,1) and white at (1,1).
constexpr int kQuarteredSlot = 5;

class SceneGlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the song clock to `ms`; it never goes back, so a test sets
    // rising times only.
    static void SetSongTime(int ms);

    // The pixel at window position (x, y), px from the lower left.
    static Rgb ReadPixel(int x, int y);

    // Window position (px from the lower left, fractional) of view point
    // (x, y, z) after a rotation about the z axis by `degrees`, through the
    // projection the demo sets for 640 x 480.
    static void Project(double x, double y, double z, double degrees, double& wx, double& wy);

    // Clears the frame and resets the model-view matrix, as a frame starts.
    static void StartFrame();

private:
    const std::filesystem::path startDir_ = std::filesystem::current_path();
    std::optional<TempDir> folder_;
    std::unique_ptr<OffscreenGl> gl_;
};

}  // namespace plixtest
