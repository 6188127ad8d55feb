// The star field: its start-up layout from the generator, the stream of
// calls one frame makes, and the wrap from the viewer back to the far plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene/star_field.h"
#include "tests/scene/expected_calls.h"
#include "tests/scene/reference_generator.h"

using plixtest::Append;
using plixtest::BindCall;
using plixtest::ClearGlCalls;
using plixtest::ColorUbCall;
using plixtest::GlCall;
using plixtest::GlCalls;
using plixtest::QuadCalls;
using plixtest::RecordedGlCalls;
using plixtest::ReferenceGenerator;
using plixtest::RotateCall;
using plixtest::SameCalls;

namespace {

std::vector<Star> StarsNow() {
    return std::vector<Star>(stars, stars + kStarCount);
}

// One frame of the star field, from its definition: the texture once, then
// per star a rotation of offset / 5000 degrees, its colour, and a quad of
// half-size 1 around (x / 10, y / 10) at depth -z.
GlCalls ExpectedStarField(int offset, const std::vector<Star>& before) {
    GlCalls calls = {BindCall(1)};
    for (const Star& s : before) {
        calls.push_back(RotateCall(offset / 5000.0));
        calls.push_back(ColorUbCall(s.r, s.g, s.b, 255));
        const double cx = s.x / 10.0, cy = s.y / 10.0;
        Append(calls, QuadCalls(cx - 1, cy - 1, cx + 1, cy + 1, -s.z));
    }
    return calls;
}

TEST(InitStarField, FirstThreeStarsFollowTheGenerator) {
    InitStarField();

    ReferenceGenerator generator;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stars[i].x, generator.Below(400) - 200);
        EXPECT_EQ(stars[i].y, generator.Below(400) - 200);
        EXPECT_EQ(stars[i].z, generator.Below(250) + 200);
        EXPECT_EQ(int{stars[i].r}, generator.Below(255));
        EXPECT_EQ(int{stars[i].g}, generator.Below(255));
        EXPECT_EQ(int{stars[i].b}, generator.Below(255));
    }
}

TEST(InitStarField, EveryStarStartsInItsRanges) {
    InitStarField();
    for (const Star& s : stars) {
        EXPECT_GE(s.x, -200);
        EXPECT_LE(s.x, 199);
        EXPECT_GE(s.y, -200);
        EXPECT_LE(s.y, 199);
        EXPECT_GE(s.z, 200);
        EXPECT_LE(s.z, 449);
        EXPECT_LE(s.r, 254);
        EXPECT_LE(s.g, 254);
        EXPECT_LE(s.b, 254);
    }
}

TEST(DrawStarField, OneFrameAtEachOffset) {
    struct Case {
        int offset;          // ms
        double perStarTurn;  // degrees, worked out by hand
    };
    const Case cases[] = {
        {0, 0.0},        // offset 0: no turn at all
        {1, 0.0002},     // first frame of row 1
        {11000, 2.2},    // t = 12 000 in row 1
        {34999, 6.9998}, // last frame of row 6
    };
    InitStarField();  // the run's layout: the generator is never reseeded
    const std::vector<Star> before = StarsNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::copy(before.begin(), before.end(), stars);
        ClearGlCalls();

        DrawStarField(c.offset);

        const GlCalls& calls = RecordedGlCalls();
        EXPECT_TRUE(SameCalls(ExpectedStarField(c.offset, before), calls));
        // The first star of the run sits at (-200, -188, 415) (see the
        // generator test): quad -21..-19 by -19.8..-17.8 at depth -415.
        ASSERT_GE(calls.size(), 14u);
        EXPECT_EQ(calls[1], RotateCall(c.perStarTurn));
        EXPECT_EQ(calls[2], ColorUbCall(51, 69, 171, 255));
        EXPECT_TRUE(SameCalls(QuadCalls(-21, -19.8, -19, -17.8, -415),
                              GlCalls(calls.begin() + 3, calls.begin() + 14)));
        for (int i = 0; i < kStarCount; ++i) {
            EXPECT_EQ(stars[i].z, before[i].z - 1) << "star " << i;
        }
    }
}

TEST(DrawStarField, StarsMoveOneUnitAndWrapFromTheViewerToTheFarPlane) {
    struct Case {
        int zBefore;       // view units
        double drawnAt;    // depth of the quad
        int zAfter;        // view units
    };
    const Case cases[] = {
        {1, -1.0, 100},  // reaches the viewer: back to the far plane
        {2, -2.0, 1},
        {100, -100.0, 99},
        {449, -449.0, 448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zBefore);
        stars[0] = Star{30, -40, c.zBefore, 1, 2, 3};
        ClearGlCalls();

        DrawStarField(5000);

        const GlCalls& calls = RecordedGlCalls();
        ASSERT_GE(calls.size(), 14u);
        EXPECT_TRUE(SameCalls(QuadCalls(2, -5, 4, -3, c.drawnAt),
                              GlCalls(calls.begin() + 3, calls.begin() + 14)));
        EXPECT_EQ(stars[0].z, c.zAfter);
    }
}

TEST(DrawStarField, RotationsAccumulateWithoutReset) {
    InitStarField();
    ClearGlCalls();
    DrawStarField(2500);

    int rotations = 0;
    for (const GlCall& call : RecordedGlCalls()) {
        EXPECT_NE(call.name, "glLoadIdentity");
        if (call.name == "glRotatef") {
            EXPECT_EQ(call, RotateCall(0.5));
            ++rotations;
        }
    }
    EXPECT_EQ(rotations, kStarCount);
}

// The 60-Hz pace: several steps or none in a frame, drawn between the depth
// before the last step and the depth now, a wrapped star at one end.
TEST(DrawStarField, StepsThenDrawsBetweenTheLastTwoDepths) {
    struct Case {
        int zBefore;        // view units, the depth before the last step
        int z;              // view units, now
        FrameSteps steps;
        double drawnAt;     // depth of the quad
        int zAfter;         // view units
    };
    const Case cases[] = {
        {51, 50, {0, 0.5}, -50.5, 50},    // no step: halfway through the last one
        {51, 50, {1, 0.25}, -49.75, 49},  // a quarter of the way through a new one
        {51, 50, {3, 0.0}, -48.0, 47},    // three steps, drawn before the third
        {51, 50, {1, 1.0}, -49.0, 49},    // all the way
        {5, 1, {1, 0.4}, -1.0, 100},      // wrapped, nearer the viewer: drawn there
        {5, 1, {1, 0.6}, -100.0, 100},    // wrapped, nearer the far plane: drawn there
        {1, 100, {0, 0.7}, -100.0, 100},  // wrapped in an earlier frame
        {3, 2, {3, 0.0}, -100.0, 99},     // 2, 1, 100, 99
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawnAt);
        stars[0] = Star{30, -40, c.z, 1, 2, 3};
        depthsBeforeStep[0] = c.zBefore;
        ClearGlCalls();

        DrawStarField({5000, c.steps});

        const GlCalls& calls = RecordedGlCalls();
        ASSERT_GE(calls.size(), 14u);
        EXPECT_TRUE(SameCalls(QuadCalls(2, -5, 4, -3, c.drawnAt),
                              GlCalls(calls.begin() + 3, calls.begin() + 14)));
        EXPECT_EQ(stars[0].z, c.zAfter);
    }
}

}  // namespace
