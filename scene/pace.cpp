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

// A frame up to this far before a tick counts it, and one this close to a
// step draws at the step (ticks; 2.5 ms): the song clock answers whole ms,
// so a 60-fps capture draws up to 2/3 ms before its ticks, and a display's
// clock jitters.
constexpr double kSnap = 0.15;

// A 60-Hz display: frames this close to one tick apart (ticks; 5 ms).
constexpr double kSixtyHertzTolerance = 0.3;

// How far (ticks; 4 ms) a 60-Hz display's frame may be from where the count
// changes for its jitter to be what put it on the other side.
constexpr double kJitter = 0.25;

// Smallest k with kMsPerUnit * k >= kTicksPerUnit * ms (ms >= 0 or not).
long FirstTickAtOrAfter(long ms) {
    const long scaled = kTicksPerUnit * ms;
    const long k = scaled / kMsPerUnit;
    return k * kMsPerUnit >= scaled ? k : k + 1;
}

bool NearOne(double ticks) {
    return std::fabs(ticks - 1.0) <= kSixtyHertzTolerance;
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

    // The steps the song time has reached on the grid, inside the window.
    long target = std::min(static_cast<long>(std::floor(position + kSnap)), lastStep);

    // A 60-Hz display whose frames fall where the count changes: its clock's
    // jitter alone would make them alternate between 0 and 2 steps. Two
    // intervals of about one tick, a frame within the jitter of the change:
    // one step, drawn at most the jitter and the snap away from where the
    // grid has it.
    const bool sixtyHertz =
        counter.drawn && NearOne(interval) && NearOne(interval + counter.lastInterval - 1.0);
    const double change = position + kSnap;
    const bool nearChange = std::fabs(change - std::round(change)) <= kJitter;
    if (sixtyHertz && nearChange && std::labs(target - (counter.taken + 1)) == 1) {
        target = std::min(counter.taken + 1, lastStep);
    }

    FrameSteps result{0, 0.0};
    result.steps = static_cast<int>(std::max(0L, target - counter.taken));
    const double fraction = position - static_cast<double>(counter.taken + result.steps);
    result.fraction = fraction <= kSnap ? 0.0 : std::min(fraction, 1.0);

    counter.taken += result.steps;
    counter.drawn = true;
    counter.lastInterval = interval;
    counter.lastPosition = position;
    counter.lastFraction = result.fraction;
    return result;
}
