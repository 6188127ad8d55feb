// The caption track: which picture each song time shows, and where.
#include <gtest/gtest.h>

#include "scene/captions.h"
#include "tests/scene/expected_calls.h"

using plixtest::Append;
using plixtest::BindCall;
using plixtest::ClearGlCalls;
using plixtest::ColorCall;
using plixtest::GlCalls;
using plixtest::QuadCalls;
using plixtest::RecordedGlCalls;
using plixtest::SameCalls;

namespace {

constexpr int kNothing = -1;  // no picture in this frame

struct Case {
    int t;          // song time, ms
    int slot;       // texture slot shown, or kNothing
    double x0, x1;  // view units
};

// Captions at slide position s sit at 7.5 - s .. 9.5 - s; at rest s = 10.
constexpr double kRestX0 = -2.5, kRestX1 = -0.5;

const Case kCases[] = {
    {-1, kNothing, 0, 0},
    {0, kNothing, 0, 0},
    {1000, kNothing, 0, 0},              // the first window excludes its start
    {1001, 5, 7.5 - 0.01, 9.5 - 0.01},   // s = 0.01
    {1500, 5, 2.5, 4.5},                 // half-way in
    {1999, 5, 7.5 - 9.99, 9.5 - 9.99},
    {2000, 5, kRestX0, kRestX1},
    {19999, 5, kRestX0, kRestX1},
    {20000, 5, kRestX0, kRestX1},        // slide out starts at s = 10
    {20999, 5, 7.5 - (10 - 9.99), 9.5 - (10 - 9.99)},  // about 7.49: almost out
    {21000, kNothing, 0, 0},
    {24999, kNothing, 0, 0},
    {25000, 6, 7.5, 9.5},                // this window includes its start
    {26500, 6, kRestX0, kRestX1},
    {35500, 6, 2.5, 4.5},                // half-way out
    {36000, kNothing, 0, 0},
    {39999, kNothing, 0, 0},
    {40000, 7, -1, 1},   // 40000 mod 960 = 640: late half
    {40320, 8, -1, 1},   // mod 960 = 0: early half
    {40800, 8, -1, 1},   // mod 960 = 480: still early
    {40801, 7, -1, 1},   // mod 960 = 481
    {99999, 8, -1, 1},   // mod 960 = 159
    {100000, kNothing, 0, 0},            // excluded start
    {100001, 9, 7.5 - 0.01, 9.5 - 0.01},
    {104000, 9, kRestX0, kRestX1},
    {107999, 9, 7.5 - (10 - 9.99), 9.5 - (10 - 9.99)},
    {108000, kNothing, 0, 0},            // excluded start
    {108500, 10, 2.5, 4.5},
    {120000, 10, kRestX0, kRestX1},
    {124999, 10, 7.5 - (10 - 9.99), 9.5 - (10 - 9.99)},
    {125000, kNothing, 0, 0},
    {130000, kNothing, 0, 0},
};

TEST(DrawCaptions, EachSongTimeShowsItsPictureInPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.t);
        ClearGlCalls();
        DrawCaptions(c.t);

        GlCalls expected;
        if (c.slot != kNothing) {
            expected = {ColorCall(1, 1, 1, 1), BindCall(c.slot)};
            Append(expected, QuadCalls(c.x0, -2, c.x1, 0, -5));
        }
        EXPECT_TRUE(SameCalls(expected, RecordedGlCalls()));
    }
}

}  // namespace
