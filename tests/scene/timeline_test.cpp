// The timeline: which effects each song time runs, with which offsets, in
// which order, and when the demo ends.
//
// The effects' own output is checked in their tests; here a frame's calls
// are compared with the calls of the effects the schedule names, run by
// hand from the same star and particle state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "music/music.h"
#include "scene/captions.h"
#include "scene/pace.h"
#include "scene/scene_testing.h"
#include "scene/particle_cloud.h"
#include "scene/plate_effects.h"
#include "scene/star_field.h"
#include "scene/timeline.h"
#include "tests/scene/expected_calls.h"
#include "tests/scene/scripted_clock.h"

using plixtest::Append;
using plixtest::BindCall;
using plixtest::ClearCall;
using plixtest::ClearGlCalls;
using plixtest::ColorCall;
using plixtest::ColorUbCall;
using plixtest::GlCalls;
using plixtest::LoadIdentityCall;
using plixtest::PlateCalls;
using plixtest::QuadCalls;
using plixtest::RecordedGlCalls;
using plixtest::RotateCall;
using plixtest::SameCalls;
using plixtest::SetGlRecording;
using plixtest::scriptedSongTime;
using plixtest::songTimeAskedFor;
using plixtest::songTimeReads;

namespace {

enum Effect { kStars, kZoom, kSpinOut, kFlyIn, kParticles };

struct Run {
    Effect effect;
    int offset;  // ms; ignored for the particle cloud
};

struct Case {
    int t;                 // song time, ms
    std::vector<Run> runs;  // in drawing order
    bool goesOn;           // DrawFrame's answer
};

const Case kCases[] = {
    {-500, {}, true},
    {0, {}, true},
    {1000, {}, true},                              // row 1 excludes its start
    {1001, {{kStars, 1}}, true},
    {9999, {{kStars, 8999}}, true},
    {10000, {{kStars, 9000}, {kZoom, 0}}, true},
    {12000, {{kStars, 11000}, {kZoom, 2000}}, true},
    {14999, {{kStars, 13999}, {kZoom, 4999}}, true},
    {15000, {{kSpinOut, 0}}, true},
    {24999, {{kSpinOut, 9999}}, true},
    {25000, {{kFlyIn, 0}}, true},
    {26500, {{kFlyIn, 1500}}, true},
    {35000, {{kParticles, 0}}, true},
    {54999, {{kParticles, 0}}, true},
    {55000, {{kParticles, 0}, {kStars, 10000}}, true},  // stars continue their spin
    {59999, {{kParticles, 0}, {kStars, 14999}}, true},
    {60000, {{kStars, 15000}}, true},
    {79999, {{kStars, 34999}}, true},
    {80000, {{kZoom, 0}}, true},
    {85000, {{kSpinOut, 0}}, true},
    {95000, {{kFlyIn, 0}}, true},
    {104999, {{kFlyIn, 9999}}, true},
    {105000, {{kStars, 0}}, true},
    {125000, {{kStars, 20000}}, true},             // the last song time that goes on
    {125001, {{kStars, 20001}}, false},
    {125999, {{kStars, 20999}}, false},
    {126000, {}, false},
    {200000, {}, false},
};

struct SceneState {
    std::vector<Star> stars;
    std::vector<Particle> particles;
};

SceneState Save() {
    return {std::vector<Star>(stars, stars + kStarCount),
            std::vector<Particle>(particles, particles + kParticleCount)};
}

void Restore(const SceneState& state) {
    std::copy(state.stars.begin(), state.stars.end(), stars);
    std::copy(state.particles.begin(), state.particles.end(), particles);
}

// What the frame should draw: clear, identity, the captions for t, then the
// named effects in order.
GlCalls ExpectedFrame(const Case& c) {
    ClearGlCalls();
    DrawCaptions(c.t);
    for (const Run& run : c.runs) {
        switch (run.effect) {
            case kStars: DrawStarField(run.offset); break;
            case kZoom: DrawZoomPlate({run.offset}); break;
            case kSpinOut: DrawSpinOutPair({run.offset}); break;
            case kFlyIn: DrawFlyInPair({run.offset}); break;
            case kParticles: DrawParticleCloud(); break;
        }
    }
    GlCalls expected = {ClearCall(), LoadIdentityCall()};
    Append(expected, RecordedGlCalls());
    return expected;
}

class DrawFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitStarField();
        InitParticleCloud();
    }
};

TEST_F(DrawFrameTest, ScheduleRowsRunWithTheirOffsets) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.t);
        const SceneState before = Save();
        scriptedSongTime = c.t;
        ClearGlCalls();

        const bool goesOn = DrawFrame();
        const GlCalls actual = RecordedGlCalls();

        Restore(before);
        EXPECT_TRUE(SameCalls(ExpectedFrame(c), actual));
        EXPECT_EQ(goesOn, c.goesOn);
    }
}

TEST_F(DrawFrameTest, EarlyFramesDrawNothingButTheClear) {
    for (int t : {-2147483647 - 1, -1, 0, 500, 1000}) {
        SCOPED_TRACE(t);
        scriptedSongTime = t;
        ClearGlCalls();
        EXPECT_TRUE(DrawFrame());
        EXPECT_TRUE(SameCalls({ClearCall(), LoadIdentityCall()}, RecordedGlCalls()));
    }
}

TEST_F(DrawFrameTest, ReadsTheSongClockOncePerFrame) {
    const int readsBefore = songTimeReads;
    scriptedSongTime = 30000;
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(songTimeReads - readsBefore, 2);
    EXPECT_EQ(songTimeAskedFor, song);
}

// At 12 s the zoom plate is drawn inside the rotation the 501 stars left:
// 501 x 2.2 degrees, then its own 0.4.
TEST_F(DrawFrameTest, ZoomPlateInheritsTheStarFieldsRotation) {
    scriptedSongTime = 12000;
    ClearGlCalls();
    DrawFrame();
    const GlCalls& calls = RecordedGlCalls();

    // Captions first, under the identity: the first caption at rest.
    GlCalls start = {ClearCall(), LoadIdentityCall(), ColorCall(1, 1, 1, 1), BindCall(5)};
    Append(start, QuadCalls(-2.5, -2, -0.5, 0, -5));
    ASSERT_GE(calls.size(), start.size());
    EXPECT_TRUE(SameCalls(start, GlCalls(calls.begin(), calls.begin() + start.size())));

    int starTurns = 0;
    std::size_t i = start.size();
    for (; i < calls.size() && calls[i] != BindCall(0); ++i) {
        EXPECT_NE(calls[i].name, "glLoadIdentity");
        if (calls[i].name == "glRotatef") {
            EXPECT_EQ(calls[i], RotateCall(2.2));
            ++starTurns;
        }
    }
    EXPECT_EQ(starTurns, kStarCount);

    GlCalls zoom = {BindCall(0), ColorUbCall(255, 255, 255, 255), RotateCall(0.4)};
    Append(zoom, PlateCalls(-0.25));
    EXPECT_TRUE(SameCalls(zoom, GlCalls(calls.begin() + i, calls.end())));
}

TEST_F(DrawFrameTest, StarsAndParticlesAdvanceOnlyInTheirRows) {
    const SceneState before = Save();
    scriptedSongTime = 30000;  // fly-in only
    DrawFrame();
    EXPECT_EQ(stars[0].z, before.stars[0].z);
    EXPECT_EQ(particles[0].x, before.particles[0].x);

    scriptedSongTime = 57000;  // both
    DrawFrame();
    EXPECT_EQ(stars[0].z, before.stars[0].z - 1);
    EXPECT_EQ(particles[0].x, before.particles[0].x + before.particles[0].vx / 200);
}

// The demo from a fresh start at `fps` frames per second with song times
// as a capture gives them (floor(k x 1000 / fps) ms) through 125 s, in
// `pace`; answers the calls of the frames drawn at the song times asked for.
std::map<int, GlCalls> RunWholeDemo(Pace pace, int fps, const std::set<int>& grabbed) {
    ResetSceneForTesting();
    InitStarField();
    InitParticleCloud();
    paceState.pace = pace;

    std::map<int, GlCalls> frames;
    for (std::int64_t k = 0;; ++k) {
        scriptedSongTime = static_cast<int>(k * 1000 / fps);
        const bool grab = grabbed.count(scriptedSongTime) != 0;
        SetGlRecording(grab);
        ClearGlCalls();
        const bool goesOn = DrawFrame();
        if (grab) {
            frames[scriptedSongTime] = RecordedGlCalls();
        }
        if (!goesOn) {
            break;
        }
    }
    SetGlRecording(true);
    return frames;
}

// At 60 Hz the 60-Hz pace takes one step per frame and draws at the step,
// so it draws what one step per frame draws, all the way through.
TEST(PaceOfTheDemo, AtSixtyHertzBothPacesDrawTheSameFrames) {
    std::set<int> grabbed;
    for (int k = 0; k <= 7500; k += 37) {
        grabbed.insert(k * 1000 / 60);
    }
    const std::map<int, GlCalls> byFrame = RunWholeDemo(Pace::Frame, 60, grabbed);
    const std::map<int, GlCalls> bySixty = RunWholeDemo(Pace::Sixty, 60, grabbed);

    ASSERT_EQ(byFrame.size(), grabbed.size());
    ASSERT_EQ(bySixty.size(), grabbed.size());
    for (const auto& [t, calls] : byFrame) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(SameCalls(calls, bySixty.at(t)));
    }
}

// At other rates the frames that fall on a 60-Hz tick draw what a 60-Hz run
// draws there: in each stepped row, the overlap and after the cloud.
TEST(PaceOfTheDemo, AtOtherRatesSixtyPaceDrawsWhatSixtyHertzDrawsOnItsTicks) {
    const std::set<int> grabbed = {12000, 50000, 57000, 65000, 110000};
    const std::map<int, GlCalls> reference = RunWholeDemo(Pace::Sixty, 60, grabbed);
    for (const int fps : {30, 25, 144}) {
        SCOPED_TRACE(fps);
        const std::map<int, GlCalls> frames = RunWholeDemo(Pace::Sixty, fps, grabbed);
        ASSERT_EQ(frames.size(), grabbed.size());
        for (const auto& [t, calls] : reference) {
            SCOPED_TRACE(t);
            EXPECT_TRUE(SameCalls(calls, frames.at(t)));
        }
    }
    // The frame pace at 30 fps has taken half the steps by then.
    const std::map<int, GlCalls> halfSpeed = RunWholeDemo(Pace::Frame, 30, grabbed);
    EXPECT_FALSE(SameCalls(reference.at(12000), halfSpeed.at(12000)));
}

}  // namespace
