// The smoothed song clock, fed with simulated audio callbacks and frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/sound/clock.h"

namespace {

constexpr double kBufferMs = 1024 * 1000.0 / 44100;  // one device buffer, ms
constexpr double kFrameMs = 1000.0 / 60;             // one video frame, ms

std::int64_t Ns(double ms) { return static_cast<std::int64_t>(std::llround(ms * 1e6)); }

// A device that calls back once per buffer, `jitterMs` early or late at
// random, and a program that reads the clock at 60 Hz for `seconds`.
// Answers the readings; `heardAtEndMs` gets what the listener heard last.
std::vector<int> Simulate(double jitterMs, double seconds, double* heardAtEndMs) {
    SongClock clock;
    clock.SetBufferLength(kBufferMs);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-jitterMs, jitterMs);

    std::vector<int> readings;
    int buffers = 0;                              // callbacks so far
    double nextCallbackMs = 0.0;                  // wall time of the next callback
    for (double now = kFrameMs; now < seconds * 1000; now += kFrameMs) {
        while (nextCallbackMs <= now) {
            // This buffer starts one buffer (the latency) after what is heard now.
            clock.Anchor(buffers * kBufferMs - kBufferMs, Ns(nextCallbackMs));
            ++buffers;
            nextCallbackMs = buffers * kBufferMs + jitter(random);
        }
        readings.push_back(clock.Read(Ns(now)));
        *heardAtEndMs = now - kBufferMs;
    }
    return readings;
}

TEST(SongClock, SixtyHertzReadingsAlwaysAdvanceAndNeverGoBack) {
    for (double jitterMs : {0.0, 2.0, 8.0}) {
        double heardMs = 0;
        const std::vector<int> readings = Simulate(jitterMs, 20.0, &heardMs);
        int backSteps = 0, repeats = 0;
        for (std::size_t i = 1; i < readings.size(); ++i) {
            if (readings[i] < readings[i - 1]) ++backSteps;
            // The first frames fall inside the device latency and read 0.
            if (readings[i] == readings[i - 1] && readings[i] > 0) ++repeats;
        }
        EXPECT_EQ(backSteps, 0) << "jitter " << jitterMs << " ms";
        EXPECT_EQ(repeats, 0) << "jitter " << jitterMs << " ms";
        EXPECT_NEAR(readings.back(), heardMs, 5.0) << "jitter " << jitterMs << " ms";
    }
}

TEST(SongClock, StepsStayCloseToTheFrameTimeEvenWithLateCallbacks) {
    double heardMs = 0;
    const std::vector<int> readings = Simulate(8.0, 20.0, &heardMs);
    // Past the start, every step is the frame time within the rounding to
    // whole ms and a small pull toward the audio.
    for (std::size_t i = 60; i < readings.size(); ++i) {
        EXPECT_NEAR(readings[i] - readings[i - 1], kFrameMs, 2.0) << "frame " << i;
    }
}

TEST(SongClock, SubtractsTheLatencyAndIsNeverNegative) {
    SongClock clock;
    clock.SetBufferLength(kBufferMs);
    EXPECT_EQ(clock.Read(Ns(1)), 0);  // nothing heard yet
    clock.Anchor(-kBufferMs, Ns(1000));  // the first buffer is still queued
    EXPECT_EQ(clock.Read(Ns(1000)), 0);
    EXPECT_EQ(clock.Read(Ns(1010)), 0);

    SongClock later;
    later.SetBufferLength(kBufferMs);
    later.Anchor(5000.0 - kBufferMs, Ns(2000));  // 5 s mixed, one buffer still queued
    EXPECT_EQ(later.Read(Ns(2000)), static_cast<int>(std::floor(5000.0 - kBufferMs)));
}

TEST(SongClock, AnAnchorBehindTheClockDoesNotTurnItBack) {
    SongClock clock;
    clock.SetBufferLength(kBufferMs);
    clock.Anchor(1000.0, Ns(0));
    const int first = clock.Read(Ns(0));
    const int second = clock.Read(Ns(20));
    clock.Anchor(990.0, Ns(25));  // a callback says the audio is behind
    const int third = clock.Read(Ns(25));
    EXPECT_EQ(first, 1000);
    EXPECT_GE(second, first + 19);
    EXPECT_GE(third, second);
}

TEST(SongClock, StopsWhenTheDeviceStopsCallingBack) {
    SongClock clock;
    clock.SetBufferLength(kBufferMs);
    clock.Anchor(1000.0, Ns(0));
    int reading = 0;
    for (double now = 0; now < 2000; now += kFrameMs) reading = clock.Read(Ns(now));
    // Two buffers of extrapolation past the anchor, at most one buffer ahead of that.
    EXPECT_LE(reading, 1000.0 + 3 * kBufferMs);
    EXPECT_GE(reading, 1000.0 + 2 * kBufferMs - 1);
}

TEST(SongClock, JumpsForwardWhenFarBehind) {
    SongClock clock;
    clock.SetBufferLength(kBufferMs);
    clock.Anchor(0.0, Ns(0));
    EXPECT_EQ(clock.Read(Ns(0)), 0);
    clock.Anchor(5000.0, Ns(10));  // e.g. output resumed far ahead
    EXPECT_EQ(clock.Read(Ns(10)), 5000);
}

TEST(SongClock, ResetStartsAgainFromZero) {
    SongClock clock;
    clock.SetBufferLength(kBufferMs);
    clock.Anchor(3000.0, Ns(0));
    EXPECT_EQ(clock.Read(Ns(0)), 3000);
    clock.Reset();
    EXPECT_EQ(clock.Read(Ns(10)), 0);
    clock.Anchor(-kBufferMs, Ns(20));
    EXPECT_EQ(clock.Read(Ns(20)), 0);
    clock.Anchor(100.0, Ns(200));
    EXPECT_GT(clock.Read(Ns(200)), 0);
}

}  // namespace
