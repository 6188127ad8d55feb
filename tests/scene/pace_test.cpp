// The pace: which settings parse, where the 60-Hz ticks of a schedule row
// lie, and how many steps displays of several rates, a stalled frame and a
// clock that goes back take, and at which fraction they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/pace.h"

namespace {

TEST(ParsePace, TakesFrameAndSixtyOnly) {
    struct Case {
        const char* text;
        bool taken;
        Pace pace;  // when taken
    };
    const Case cases[] = {
        {"frame", true, Pace::Frame}, {"60", true, Pace::Sixty}, {"", false, {}},
        {"Frame", false, {}},         {"60 ", false, {}},        {"30", false, {}},
        {"6", false, {}},             {"600", false, {}},        {"frames", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const Pace before : {Pace::Frame, Pace::Sixty}) {
            Pace pace = before;
            EXPECT_EQ(ParsePace(c.text, &pace), c.taken);
            EXPECT_EQ(pace, c.taken ? c.pace : before);
        }
    }
}

TEST(TicksInside, CountsTheGridTicksOfTheWindow) {
    struct Case {
        int from;  // ms
        bool fromIncluded;
        int until;  // ms
        long firstTick, endTick;
    };
    const Case cases[] = {
        {1000, false, 15000, 61, 900},     // row 1: the tick at 1 000 ms is outside
        {35000, true, 60000, 2100, 3600},  // row 5: 1 500 ticks from its start
        {55000, true, 80000, 3300, 4800},
        {1001, true, 1017, 61, 62},        // one tick, at 1 016.67 ms
        {1017, true, 1033, 62, 62},        // none: 1 033.33 is after the window
        {0, true, 1, 0, 1},
        {0, false, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const TickWindow window = TicksInside(c.from, c.fromIncluded, c.until);
        EXPECT_EQ(window.firstTick, c.firstTick);
        EXPECT_EQ(window.endTick, c.endTick);
        EXPECT_EQ(window.earlierSteps, 0);
    }
}

// Row 5's window, 35 000 to 60 000 ms.
const TickWindow kWindow = TicksInside(35000, true, 60000);

// The song times a display at `hz` shows, the first `phase` ms after the
// window starts, each late by the next of `jitter` (ms, repeated).
std::vector<int> DisplayTimes(double hz, double phase, int frames,
                              const std::vector<double>& jitter = {0.0}) {
    std::vector<int> times;
    for (int k = 0; k < frames; ++k) {
        const double ms = 35000.0 + phase + k * 1000.0 / hz + jitter[k % jitter.size()];
        times.push_back(static_cast<int>(std::floor(ms)));
    }
    return times;
}

std::vector<FrameSteps> Count(StepCounter& counter, const std::vector<int>& times,
                              const TickWindow& window = kWindow) {
    std::vector<FrameSteps> frames;
    for (const int t : times) {
        frames.push_back(CountSteps(counter, window, t));
    }
    return frames;
}

// Where a frame draws, in steps from the start: between step taken - 1 and
// step taken.
double DrawnAt(long taken, const FrameSteps& frame) {
    return static_cast<double>(taken - 1) + frame.fraction;
}

TEST(CountSteps, SixtyHertzTakesOneStepPerFrameAtAnyPhaseAndJitter) {
    const std::vector<double> jitter = {0, 2, -2, 1.5, -1, 2, 2, -2, -2, 0.5, -1.5, 1};
    for (const double phase : {0.0, 2.4, 4.0, 8.3, 12.2, 14.2, 15.0, 16.6}) {
        SCOPED_TRACE(phase);
        StepCounter counter;
        const std::vector<int> times = DisplayTimes(60, phase, 600, jitter);
        const std::vector<FrameSteps> frames = Count(counter, times);
        long taken = 0;
        for (size_t k = 0; k < frames.size(); ++k) {
            taken += frames[k].steps;
            // Drawn where its song time puts it, a step being one tick (the
            // window's first tick is its first step), within the snap to a
            // step (0.15 tick) and the jitter a frame may be counted early or
            // late by (0.2 tick here): never a whole step off.
            const double songPosition = (times[k] - 35000) * 3 / 50.0;  // ticks
            ASSERT_NEAR(DrawnAt(taken, frames[k]), songPosition, 0.35) << "frame " << k;
            if (k < 2) continue;  // from the third frame on the display is known to run at 60 Hz
            ASSERT_EQ(frames[k].steps, 1) << "frame " << k;
            // Frames on the ticks draw at the steps; the others where the
            // song time is between them, within the jitter (2 ms), the
            // snap to a step (2.5 ms) and the clock's whole ms; a frame just
            // before a tick draws at its step.
            if (phase == 0.0 || phase == 16.6) {
                ASSERT_EQ(frames[k].fraction, 0.0) << "frame " << k;
            } else {
                const double off = frames[k].fraction - phase * 0.06;  // ticks, up to a whole tick
                ASSERT_LE(std::fabs(off - std::round(off)), 0.3) << "frame " << k;
            }
        }
        EXPECT_GE(frames[1].steps, 1);
        EXPECT_NEAR(static_cast<double>(counter.taken), 600 + phase * 0.06, 1.0);
    }
}

// A late frame forgets the history: one drawn more than 1.3 ticks (22 ms or
// more) after the frame before is not a 60-Hz display's, so it takes the
// steps and the fraction a first frame at its song time takes, whatever the
// frames before it drew. The web test relies on this to compare such a
// frame with a capture's, whatever the page's frame rate and jitter.
TEST(CountSteps, ALateFrameTakesTheStepsItsSongTimeAloneGives) {
    const std::vector<double> jitter = {0, 3, -4, 1.5, -1, 4, 2, -3, -2, 0.5, -4, 1};
    int checked = 0;
    for (const double hz : {60.0, 59.5, 50.0, 45.0, 30.0}) {
        for (const double phase : {0.0, 3.0, 8.3, 14.2, 16.0}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, phase " << phase);
            StepCounter counter;
            const std::vector<int> times = DisplayTimes(hz, phase, 400, jitter);
            for (size_t k = 0; k < times.size(); ++k) {
                const FrameSteps frame = CountSteps(counter, kWindow, times[k]);
                if (k == 0 || times[k] - times[k - 1] < 22) continue;
                StepCounter fresh;
                const FrameSteps alone = CountSteps(fresh, kWindow, times[k]);
                ASSERT_EQ(counter.taken, fresh.taken) << "frame " << k;
                ASSERT_EQ(frame.fraction, alone.fraction) << "frame " << k;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);  // late frames at every phase against the ticks
}

TEST(CountSteps, SixtyFpsCaptureDrawsAtEveryTickFromTheFirstFrame) {
    // Song times floor(k * 50 / 3): up to 2/3 ms before their ticks.
    StepCounter counter;
    for (int k = 0; k < 300; ++k) {
        const FrameSteps frame = CountSteps(counter, kWindow, 35000 + k * 50 / 3);
        ASSERT_EQ(frame.steps, 1) << "frame " << k;
        ASSERT_EQ(frame.fraction, 0.0) << "frame " << k;
    }
}

TEST(CountSteps, HundredTwentyHertzAlternatesWholeAndHalfTicks) {
    StepCounter counter;
    const std::vector<FrameSteps> frames = Count(counter, DisplayTimes(120, 0, 240));
    for (size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frames[k].steps, k % 2 == 0 ? 1 : 0);
        EXPECT_NEAR(frames[k].fraction, k % 2 == 0 ? 0.0 : 0.5, 0.05);
    }
}

TEST(CountSteps, OtherRatesMoveOnEveryFrameAndDrawTheGridOnItsTicks) {
    for (const double hz : {144.0, 75.0, 50.0, 30.0, 25.0, 20.0}) {
        SCOPED_TRACE(hz);
        StepCounter counter;
        double lastDrawn = -1.0;
        for (int k = 0; k < static_cast<int>(hz) * 5; ++k) {
            const int t = static_cast<int>(std::floor(35000.0 + k * 1000.0 / hz));
            const FrameSteps frame = CountSteps(counter, kWindow, t);
            const double drawn = DrawnAt(counter.taken, frame);
            ASSERT_GT(drawn, lastDrawn) << "frame " << k;
            lastDrawn = drawn;
            // A frame on a tick draws what a 60-Hz run draws there.
            if ((t - 35000) * 3 % 50 == 0) {
                ASSERT_EQ(frame.fraction, 0.0) << "frame " << k;
                ASSERT_EQ(counter.taken, (t - 35000) * 3 / 50 + 1) << "frame " << k;
            }
        }
    }
}

TEST(CountSteps, StalledFrameTakesEveryTickItMissed) {
    StepCounter counter;
    std::vector<int> times = DisplayTimes(60, 0.0, 30);
    const int stalledAt = times.back() + 100;  // six ticks late
    times.push_back(stalledAt);
    for (int k = 1; k <= 30; ++k) {
        times.push_back(stalledAt + k * 50 / 3);
    }
    const std::vector<FrameSteps> frames = Count(counter, times);
    EXPECT_EQ(frames[30].steps, 6);
    EXPECT_EQ(frames[30].fraction, 0.0);
    for (size_t k = 31; k < frames.size(); ++k) {
        EXPECT_EQ(frames[k].steps, 1) << "frame " << k;
    }
}

TEST(CountSteps, ClockGoingBackHoldsStill) {
    StepCounter counter;
    Count(counter, DisplayTimes(144, 0, 100));
    const long taken = counter.taken;
    const FrameSteps last = CountSteps(counter, kWindow, 35680);
    const FrameSteps back = CountSteps(counter, kWindow, 35600);
    EXPECT_EQ(back.steps, 0);
    EXPECT_EQ(back.fraction, last.fraction);
    EXPECT_EQ(counter.taken, taken + last.steps);
}

TEST(CountSteps, StaysInsideTheWindowAndContinuesInTheNext) {
    // Row 1 (839 ticks), then the same effect's row 6 continuing from there.
    TickWindow first = TicksInside(1000, false, 15000);
    TickWindow second = TicksInside(55000, true, 80000);
    second.earlierSteps = first.endTick - first.firstTick;

    StepCounter counter;
    for (int t = 1001; t < 15000; t += 7) {  // 143 Hz
        CountSteps(counter, first, t);
    }
    EXPECT_EQ(counter.taken, 839);
    EXPECT_EQ(CountSteps(counter, first, 14999).steps, 0);  // no tick left

    const FrameSteps start = CountSteps(counter, second, 55000);
    EXPECT_EQ(start.steps, 1);
    EXPECT_EQ(counter.taken, 840);

    // A first frame a second into a window catches up with the grid at once.
    StepCounter late;
    const FrameSteps caughtUp = CountSteps(late, second, 56000);
    EXPECT_EQ(caughtUp.steps, 839 + 61);
    EXPECT_EQ(caughtUp.fraction, 0.0);
}

}  // namespace
