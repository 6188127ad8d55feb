#include "scene/pace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PaceState paceState;

namespace {
// The 60-Hz grid: tick k at k * 50 / 3 ms, so every whole second of song
// time is a tick (every schedule row starts on one).
constexpr long kTicksPerUnit = 3;   // ticks ...
constexpr long kMsPerUnit = 50;     // ... per this many ms

// A frame up to this far before a tick counts it (ticks; 2.5 ms): the song
// clock answers whole ms, so a 60-fps capture draws up to 2/3 ms before
// its ticks, and a display's clock jitters.
constexpr double kSnap = 0.15;

// A 60-Hz display is followed frame by frame while its frames come one tick
// apart and stay this close (ticks; 5 ms) to the phase it was locked at.
constexpr double kLockTolerance = 0.3;

// Smallest k with kMsPerUnit * k >= kTicksPerUnit * ms (ms >= 0 or not).
long FirstTickAtOrAfter(long ms) {
    const long scaled = kTicksPerUnit * ms;
    const long k = scaled / kMsPerUnit;
    return k * kMsPerUnit >= scaled ? k : k + 1;
}

bool NearOne(double ticks) {
    return std::fabs(ticks - 1.0) <= kLockTolerance;
}
}  // namespace

bool ParsePace(const char* text, Pace* pace) {
    if (std::strcmp(text, "frame") == 0) {
        *pace = Pace::Frame;
        return true;
    }
    if (std::strcmp(text, "60") == 0) {
        *pace = Pace::Sixty;
        return true;
    }
    return false;
}

TickWindow TicksInside(int from, bool fromIncluded, int until) {
    TickWindow window{};
    window.firstTick = FirstTickAtOrAfter(from);
    if (!fromIncluded && window.firstTick * kMsPerUnit == kTicksPerUnit * long{from}) {
        ++window.firstTick;  // the tick at `from` itself is outside
    }
    window.endTick = FirstTickAtOrAfter(until);
    return window;
}

FrameSteps CountSteps(StepCounter& counter, const TickWindow& window, int songTime) {
    // Ticks into the effect's rows: the window's first tick is reached at
    // earlierSteps + 1, when the effect takes the window's first step.
    const double position =
        static_cast<double>(window.earlierSteps + 1) +
        static_cast<double>(kTicksPerUnit * long{songTime} - kMsPerUnit * window.firstTick) /
            static_cast<double>(kMsPerUnit);
    const long lastStep = window.earlierSteps + (window.endTick - window.firstTick);

    if (counter.drawn && position < counter.lastPosition) {
        return FrameSteps{0, counter.lastFraction};  // the clock went back: hold still
    }
    const double interval = counter.drawn ? position - counter.lastPosition : 0.0;

    // A 60-Hz display: two intervals of about one tick, and the frame close
    // to the next step in the phase the display was locked at (or, when not
    // locked yet, its next step within a tick of the grid's).
    const bool sixtyHertz = counter.drawn && NearOne(interval) &&
                            NearOne(interval + counter.lastInterval - 1.0) &&
                            counter.taken < lastStep;
    bool locked = false;
    if (sixtyHertz) {
        const double lag = position - static_cast<double>(counter.taken + 1);
        if (counter.locked) {
            locked = std::fabs(lag - counter.lag) <= kLockTolerance;
        } else if (lag > -1.0 && lag < 1.0) {
            counter.lag = lag;
            locked = true;
        }
    }
    counter.locked = locked;

    FrameSteps result{0, 0.0};
    if (locked) {
        result.steps = 1;
    } else {
        const double onGrid = position - counter.lag;  // ticks, in the display's phase
        const long target = std::min(static_cast<long>(std::floor(onGrid + kSnap)), lastStep);
        result.steps = static_cast<int>(std::max(0L, target - counter.taken));
        const double fraction = onGrid - static_cast<double>(counter.taken + result.steps);
        result.fraction = std::clamp(fraction, 0.0, 1.0);
    }

    counter.taken += result.steps;
    counter.drawn = true;
    counter.lastInterval = interval;
    counter.lastPosition = position;
    counter.lastFraction = result.fraction;
    return result;
}
