// Frames on real Mesa GL: where pictures land on screen, which way up
// their textures are, and how overlapping sprites add up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/gl.h"
#include "scene/particle_cloud.h"
#include "scene/plate_effects.h"
#include "scene/star_field.h"
#include "scene/timeline.h"
#include "tests/scene/scene_gl.h"

namespace {

using plixtest::kFrameHeight;
using plixtest::kFrameWidth;
using plixtest::kQuarteredSlot;
using plixtest::Rgb;

int Brightness(const Rgb& c) {
    return c.r + c.g + c.b;
}

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int{actual.r} << ", " << int{actual.g} << ", "
                                         << int{actual.b} << "), expected (" << int{expected.r} << ", "
                                         << int{expected.g} << ", " << int{expected.b} << ") +-" << tolerance;
}

const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};
const Rgb kBlue = {0, 0, 255};

class SceneFrameTest : public plixtest::SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        if (HasFatalFailure()) return;
        // Freshly laid-out stars all lie beyond the far plane (depth 200 and
        // more), so in the first star window they add nothing to the frame.
        InitStarField();
        InitParticleCloud();
    }
};

// At 1.5 s the first caption is half-way in: its left edge at x = 2.5 view
// units, depth 5, which the 45-degree perspective puts near x = 610 px.
TEST_F(SceneFrameTest, FirstCaptionHalfWayInAtOneAndAHalfSeconds) {
    SetSongTime(1500);
    ASSERT_TRUE(DrawFrame());

    double edgeX = 0, bottomY = 0, topY = 0, lowerY = 0, unused = 0;
    Project(2.5, -2.0, -5.0, 0, edgeX, bottomY);
    Project(2.5, 0.0, -5.0, 0, unused, topY);
    Project(2.5, -1.5, -5.0, 0, unused, lowerY);  // inside the red lower quarter
    EXPECT_NEAR(edgeX, 609.7, 0.1);

    const int firstLit = static_cast<int>(std::ceil(edgeX - 0.5));  // first centre inside
    const int row = static_cast<int>(lowerY);
    EXPECT_TRUE(Near(ReadPixel(firstLit - 1, row), kBlack, 0));
    EXPECT_GT(Brightness(ReadPixel(firstLit, row)), 100);
    EXPECT_TRUE(Near(ReadPixel(firstLit + 2, row), kRed, 2));
    EXPECT_TRUE(Near(ReadPixel(kFrameWidth - 1, row), kRed, 2));  // runs off the right edge

    // Bottom at y = -2, top at y = 0 view units.
    const int column = firstLit + 10;
    EXPECT_TRUE(Near(ReadPixel(column, static_cast<int>(std::floor(bottomY)) - 1), kBlack, 0));
    EXPECT_TRUE(Near(ReadPixel(column, static_cast<int>(std::ceil(topY)) + 1), kBlack, 0));
    EXPECT_TRUE(Near(ReadPixel(column, static_cast<int>(std::ceil(topY)) - 3), kBlue, 2));

    // Nothing else in the frame.
    EXPECT_TRUE(Near(ReadPixel(kFrameWidth / 2, kFrameHeight / 2), kBlack, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// At rest (x -2.5..-0.5, y -2..0, depth 5) the caption shows its texture
// the right way up: corner (0,0) of the picture at the lower left.
TEST_F(SceneFrameTest, CaptionAtRestShowsItsPictureUpright) {
    SetSongTime(5000);
    ASSERT_TRUE(DrawFrame());

    struct Sample {
        double x, y;  // view units, a quarter in from the quad's edges
        Rgb expected;
    };
    const Sample samples[] = {
        {-2.0, -1.5, kRed},
        {-1.0, -1.5, kGreen},
        {-2.0, -0.5, kBlue},
        {-1.0, -0.5, kWhite},
        {-3.0, -1.0, kBlack},  // left of it
        {0.0, -1.0, kBlack},   // right of it
    };
    for (const Sample& s : samples) {
        double wx = 0, wy = 0;
        Project(s.x, s.y, -5.0, 0, wx, wy);
        EXPECT_TRUE(Near(ReadPixel(static_cast<int>(wx), static_cast<int>(wy)), s.expected, 2))
            << "at view (" << s.x << ", " << s.y << ")";
    }
}

// Fly-in pair at offset 9 000: the incoming plate at depth -11, turned by
// (9000 + 10000) / 50 = 380 degrees, i.e. 20; the front plate lies nearer
// than the near plane and leaves no trace.
TEST_F(SceneFrameTest, FlyInPlateAtKnownDepthAndTurn) {
    StartFrame();
    DrawFlyInPair({9000});

    double cx = 0, cy = 0;
    Project(0, 0, -11.0, 20.0, cx, cy);
    EXPECT_TRUE(Near(ReadPixel(static_cast<int>(cx), static_cast<int>(cy)), kWhite, 0));

    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        for (double reach : {0.9, 1.1}) {
            double wx = 0, wy = 0;
            Project(corner[0] * reach, corner[1] * reach, -11.0, 20.0, wx, wy);
            const Rgb expected = reach < 1 ? kWhite : kBlack;
            EXPECT_TRUE(Near(ReadPixel(static_cast<int>(wx), static_cast<int>(wy)), expected, 0))
                << "corner (" << corner[0] << ", " << corner[1] << ") x " << reach;
        }
    }
    // An unturned plate would cover this point (0.95, 0.95 before turning
    // lies outside the turned plate).
    double wx = 0, wy = 0;
    Project(0.95, 0.95, -11.0, 0, wx, wy);
    EXPECT_TRUE(Near(ReadPixel(static_cast<int>(wx), static_cast<int>(wy)), kBlack, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Spin-out pair at offset 9 600: the spinning plate has passed the near
// plane and is clipped; the front plate, on the near plane, still fills the
// view at brightness 800 / 9600.
TEST_F(SceneFrameTest, SpinOutFrontPlateFillsTheViewAsItFades) {
    StartFrame();
    DrawSpinOutPair({9600});

    const int grey = static_cast<int>(std::lround(800.0 / 9600 * 255));
    for (const auto& at : {std::pair<int, int>{320, 240}, {2, 2}, {637, 477}}) {
        EXPECT_TRUE(Near(ReadPixel(at.first, at.second), {grey, grey, grey}, 1))
            << "at (" << at.first << ", " << at.second << ")";
    }
}

// Blending adds: two half-transparent sprites overlapping over x = 0..1
// (depth 50) are twice as bright there as either alone.
TEST_F(SceneFrameTest, OverlappingSpritesAddUp) {
    for (Particle& p : particles) p = Particle{};  // all black at the centre: they add nothing
    particles[0] = Particle{0, 0, 0, 0, 0, 0, 0, 60, 100};
    particles[1] = Particle{1, 0, 0, 0, 0, 0, 0, 60, 100};

    StartFrame();
    DrawParticleCloud();

    // Colour x alpha 127/255 per sprite.
    const Rgb one = {0, static_cast<std::uint8_t>(std::lround(60 * 127 / 255.0)),
                     static_cast<std::uint8_t>(std::lround(100 * 127 / 255.0))};
    const Rgb two = {0, static_cast<std::uint8_t>(2 * one.g), static_cast<std::uint8_t>(2 * one.b)};
    struct Sample {
        double x;  // view units
        Rgb expected;
    };
    const Sample samples[] = {{-0.5, one}, {0.5, two}, {1.5, one}, {2.5, kBlack}};
    for (const Sample& s : samples) {
        double wx = 0, wy = 0;
        Project(s.x, 0.0, -50.0, 0, wx, wy);
        EXPECT_TRUE(Near(ReadPixel(static_cast<int>(wx), static_cast<int>(wy)), s.expected, 2))
            << "at x = " << s.x;
    }
}

// The first frame of every plate window hands infinities to GL; Mesa takes
// them without an error, and the rest of the frame is drawn as usual.
TEST_F(SceneFrameTest, OffsetZeroFramesDrawWithoutFault) {
    struct Case {
        int t;          // ms, a plate window's start
        bool checked;   // whether the probe pixel is known
        Rgb probe;      // at (320, 300): above the captions
    };
    const Case cases[] = {
        {10000, false, kBlack},  // zoom plate at -infinity: left to the GL
        {15000, true, kWhite},   // spinning plate at -1.05 fills the view
        {25000, true, kBlack},   // infinitely bright front plate, but clipped
        {80000, false, kBlack},
        {85000, true, kWhite},
        {95000, true, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        SetSongTime(c.t);
        EXPECT_TRUE(DrawFrame());
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (c.checked) {
            EXPECT_TRUE(Near(ReadPixel(320, 300), c.probe, 0));
        }
    }
}

}  // namespace
