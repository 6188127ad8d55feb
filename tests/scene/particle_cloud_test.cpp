// The particle cloud: its start-up state from the generator (after the
// star field's draws), one integration step, and the long-run orbit.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/particle_cloud.h"
#include "scene/star_field.h"
#include "tests/scene/expected_calls.h"
#include "tests/scene/reference_generator.h"

using plixtest::Append;
using plixtest::BindCall;
using plixtest::ClearGlCalls;
using plixtest::ColorUbCall;
using plixtest::GlCalls;
using plixtest::QuadCalls;
using plixtest::RecordedGlCalls;
using plixtest::ReferenceGenerator;
using plixtest::SameCalls;
using plixtest::SetGlRecording;

namespace {

// Every particle at rest in the centre, black, except particle 0.
void ResetCloud(const Particle& first) {
    for (Particle& p : particles) p = Particle{};
    particles[0] = first;
}

TEST(InitParticleCloud, FirstThreeParticlesFollowTheStarFieldsDraws) {
    InitStarField();
    InitParticleCloud();

    ReferenceGenerator generator;
    for (int i = 0; i < kStarCount * 6; ++i) generator.Below(1);  // the stars' draws
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(particles[i].x, generator.Below(20) - 10);
        EXPECT_EQ(particles[i].y, generator.Below(20) - 10);
        EXPECT_EQ(particles[i].z, generator.Below(20) - 10);
        EXPECT_EQ(particles[i].vx, generator.Below(20) - 10);
        EXPECT_EQ(particles[i].vy, generator.Below(20) - 10);
        EXPECT_EQ(particles[i].vz, generator.Below(20) - 10);
        EXPECT_EQ(int{particles[i].r}, 0);
        EXPECT_EQ(int{particles[i].g}, generator.Below(100));
        EXPECT_EQ(int{particles[i].b}, generator.Below(255));
    }
}

TEST(InitParticleCloud, EveryParticleStartsInItsRanges) {
    InitStarField();
    InitParticleCloud();
    for (const Particle& p : particles) {
        for (double v : {p.x, p.y, p.z, p.vx, p.vy, p.vz}) {
            EXPECT_GE(v, -10.0);
            EXPECT_LE(v, 9.0);
            EXPECT_EQ(v, std::floor(v));
        }
        EXPECT_EQ(int{p.r}, 0);
        EXPECT_LE(int{p.g}, 99);
        EXPECT_LE(int{p.b}, 254);
    }
}

TEST(DrawParticleCloud, OneStepDrawsWhereTheParticleIsThenMovesIt) {
    struct Case {
        Particle before;
        double x0, y0, x1, y1, depth;  // the quad drawn, view units
        Particle after;                // position and velocity after the step
    };
    const Case cases[] = {
        // At rest in the centre: drawn at depth -50 and never moves.
        {{0, 0, 0, 0, 0, 0, 0, 40, 80}, -1, -1, 1, 1, -50, {0, 0, 0, 0, 0, 0, 0, 40, 80}},
        // The velocity is pulled by the old position (3, -2, 5), not the new one.
        {{3, -2, 5, 1, 2, -4, 0, 99, 254}, 2, -3, 4, -1, -45,
         {3.005, -1.99, 4.98, 0.985, 2.01, -4.025, 0, 99, 254}},
        {{-10, 9, -10, 9, -10, 0, 0, 0, 1}, -11, 8, -9, 10, -60,
         {-9.955, 8.95, -10.0, 9.05, -10.045, 0.05, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.x);
        ResetCloud(c.before);
        ClearGlCalls();

        DrawParticleCloud();

        GlCalls expectedStart = {BindCall(4),
                                 ColorUbCall(c.before.r, c.before.g, c.before.b, 127)};
        Append(expectedStart, QuadCalls(c.x0, c.y0, c.x1, c.y1, c.depth));
        const GlCalls& calls = RecordedGlCalls();
        ASSERT_GE(calls.size(), expectedStart.size());
        EXPECT_TRUE(SameCalls(expectedStart, GlCalls(calls.begin(), calls.begin() + 13)));
        EXPECT_EQ(calls.size(), 1 + 12u * kParticleCount);

        const Particle& p = particles[0];
        EXPECT_DOUBLE_EQ(p.x, c.after.x);
        EXPECT_DOUBLE_EQ(p.y, c.after.y);
        EXPECT_DOUBLE_EQ(p.z, c.after.z);
        EXPECT_DOUBLE_EQ(p.vx, c.after.vx);
        EXPECT_DOUBLE_EQ(p.vy, c.after.vy);
        EXPECT_DOUBLE_EQ(p.vz, c.after.vz);
    }
}

// The step maps (x, v) to (x + v/200, v - x/200), which multiplies
// w = x - i v by (1 + i/200). So from x = 9, v = 0 the position after n
// steps is 9 * |1 + i/200|^n * cos(n * atan(1/200)): a quarter orbit takes
// about 314 steps and a half orbit about 628, the amplitude slowly growing.
double OrbitX(int steps) {
    const double growth = std::pow(1.0 + 1.0 / 40000.0, steps / 2.0);
    return 9.0 * growth * std::cos(steps * std::atan(1.0 / 200.0));
}

TEST(DrawParticleCloud, ParticleSwingsThroughTheCentreOnItsSpring) {
    struct Check {
        int steps;
        bool positive;  // which side of the centre it is on
    };
    const Check checks[] = {
        {314, true},   // just before the centre (a quarter orbit is 314.16 steps)
        {315, false},  // just past it
        {628, false},  // about the far side, a little beyond -9
    };
    ResetCloud(Particle{9, 0, 0, 0, 0, 0, 0, 50, 50});
    SetGlRecording(false);
    int steps = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.steps);
        for (; steps < c.steps; ++steps) DrawParticleCloud();

        EXPECT_NEAR(particles[0].x, OrbitX(c.steps), 1e-9);
        EXPECT_EQ(particles[0].x > 0, c.positive) << particles[0].x;
        EXPECT_EQ(particles[0].y, 0.0);
        EXPECT_EQ(particles[0].z, 0.0);
    }
    SetGlRecording(true);
    // After 628 steps the particle has swung out just past -9.
    EXPECT_LT(particles[0].x, -9.0);
    EXPECT_GT(particles[0].x, -9.2);

    // The next frame draws it where it is now.
    const double x = particles[0].x;
    ClearGlCalls();
    DrawParticleCloud();
    const GlCalls& calls = RecordedGlCalls();
    ASSERT_GE(calls.size(), 13u);
    EXPECT_TRUE(SameCalls(QuadCalls(x - 1, -1, x + 1, 1, -50),
                          GlCalls(calls.begin() + 2, calls.begin() + 13)));
}

// The 60-Hz pace: the particle takes every step it is given and is drawn
// between its position before the last one and its position now.
TEST(DrawParticleCloud, StepsThenDrawsBetweenTheLastTwoPositions) {
    struct Case {
        FrameSteps steps;
        double drawnX;  // view units, worked out by hand
        double x;       // view units, after the frame
    };
    // From x = 8, v = 200: 8 -> 9 -> 9.9998 (the velocity pulled to 199.96).
    const Case cases[] = {
        {{1, 0.0}, 8.0, 9.0},
        {{1, 0.5}, 8.5, 9.0},
        {{2, 0.0}, 9.0, 9.9998},
        {{2, 0.25}, 9.24995, 9.9998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawnX);
        ResetCloud(Particle{8, 0, 0, 200, 0, 0, 0, 50, 50});
        ClearGlCalls();

        DrawParticleCloud({0, c.steps});

        const GlCalls& calls = RecordedGlCalls();
        ASSERT_GE(calls.size(), 13u);
        EXPECT_TRUE(SameCalls(QuadCalls(c.drawnX - 1, -1, c.drawnX + 1, 1, -50),
                              GlCalls(calls.begin() + 2, calls.begin() + 13)));
        EXPECT_DOUBLE_EQ(particles[0].x, c.x);

        // A frame without a step stays between the same two positions.
        ClearGlCalls();
        DrawParticleCloud({0, FrameSteps{0, 0.75}});
        const double lastStepFrom = c.steps.steps == 1 ? 8.0 : 9.0;
        const double drawnX = lastStepFrom + 0.75 * (c.x - lastStepFrom);
        EXPECT_TRUE(SameCalls(QuadCalls(drawnX - 1, -1, drawnX + 1, 1, -50),
                              GlCalls(RecordedGlCalls().begin() + 2,
                                      RecordedGlCalls().begin() + 13)));
        EXPECT_DOUBLE_EQ(particles[0].x, c.x);
    }
}

}  // namespace
