// The plate effects: exact values handed to GL at chosen offsets, including
// offset 0, where the divisions give IEEE infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/plate_effects.h"
#include "tests/scene/expected_calls.h"

using plixtest::Append;
using plixtest::BindCall;
using plixtest::ClearGlCalls;
using plixtest::ColorCall;
using plixtest::ColorUbCall;
using plixtest::GlCall;
using plixtest::GlCalls;
using plixtest::PlateCalls;
using plixtest::RecordedGlCalls;
using plixtest::RotateCall;
using plixtest::SameCalls;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(DrawZoomPlate, DepthAndTurnFollowTheOffset) {
    struct Case {
        int offset;      // ms
        double turn;     // degrees: offset / 5000
        double depth;    // view units: -500 / offset
    };
    const Case cases[] = {
        {0, 0.0, -kInfinity},  // a window's first frame
        {10, 0.002, -50.0},
        {2000, 0.4, -0.25},
        {4999, 0.9998, -500.0 / 4999},  // about -0.1000, at the near plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ClearGlCalls();
        DrawZoomPlate({c.offset});

        GlCalls expected = {BindCall(0), ColorUbCall(255, 255, 255, 255), RotateCall(c.turn)};
        Append(expected, PlateCalls(c.depth));
        EXPECT_TRUE(SameCalls(expected, RecordedGlCalls()));
    }
}

TEST(DrawSpinOutPair, FrontFadesAndBackPlateSpinsTowardTheViewer) {
    struct Case {
        int offset;         // ms
        double brightness;  // 800 / offset, clamped later by GL
        double frontTurn;   // degrees: offset / 5000
        double spinTurn;    // degrees on top: offset / 50
        double spinDepth;   // view units: offset / 10000 - 1.05
    };
    const Case cases[] = {
        {0, kInfinity, 0.0, 0.0, -1.05},
        {400, 2.0, 0.08, 8.0, -1.01},
        {800, 1.0, 0.16, 16.0, -0.97},
        {8000, 0.1, 1.6, 160.0, -0.25},
        {9999, 800.0 / 9999, 1.9998, 199.98, -0.0501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ClearGlCalls();
        DrawSpinOutPair({c.offset});

        GlCalls expected = {BindCall(0), ColorCall(c.brightness, c.brightness, c.brightness, 1),
                            RotateCall(c.frontTurn)};
        Append(expected, PlateCalls(-0.1));
        Append(expected, {BindCall(2), RotateCall(c.spinTurn), ColorCall(1, 1, 1, 1)});
        Append(expected, PlateCalls(c.spinDepth));
        EXPECT_TRUE(SameCalls(expected, RecordedGlCalls()));
    }
}

TEST(DrawFlyInPair, IncomingPlateFliesInUnderTheFrontPlatesTurn) {
    struct Case {
        int offset;         // ms
        double turn;        // degrees: (offset + 10000) / 50
        double brightness;  // 1000 / offset
        double depth;       // view units: offset * 0.01 - 101
    };
    const Case cases[] = {
        {0, 200.0, kInfinity, -101.0},
        {100, 202.0, 10.0, -100.0},  // crosses the far plane
        {5000, 300.0, 0.2, -51.0},
        {9999, 399.98, 1000.0 / 9999, -1.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ClearGlCalls();
        DrawFlyInPair({c.offset});

        GlCalls expected = {BindCall(2), RotateCall(c.turn),
                            ColorCall(c.brightness, c.brightness, c.brightness, 1)};
        Append(expected, PlateCalls(-0.05));
        Append(expected, {BindCall(3), ColorCall(1, 1, 1, 1)});
        Append(expected, PlateCalls(c.depth));
        EXPECT_TRUE(SameCalls(expected, RecordedGlCalls()));
    }
}

// The first frame of a plate window hands infinities to GL and goes on.
TEST(PlateEffects, OffsetZeroHandsInfinitiesToGl) {
    ClearGlCalls();
    DrawZoomPlate({0});
    DrawSpinOutPair({0});
    DrawFlyInPair({0});

    int infinite = 0;
    for (const GlCall& call : RecordedGlCalls()) {
        for (double value : call.args) {
            EXPECT_FALSE(std::isnan(value)) << call;
            if (std::isinf(value)) ++infinite;
        }
    }
    // Zoom: four corner depths; spin-out and fly-in: three colour channels each.
    EXPECT_EQ(infinite, 4 + 3 + 3);
}

}  // namespace
