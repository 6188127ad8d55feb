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

// How far before a tick a frame may fall and still have reached it, and
// how near its step a frame draws at the step itself: 0.15 ticks (2.5 ms).
// The song clock answers whole ms, so a 60-fps capture draws up to 2/3 ms
// before its ticks, and a display's clock jitters by a few ms.
constexpr double kTickReach = 0.15;

// The 60-Hz display rule (see CountSteps): its frames are one tick apart
// within this much (0.3 ticks, 5 ms) ...
constexpr double kSixtyHertzSlack = 0.3;
// ... and one whose song time lies within this much (0.25 ticks, 4 ms) of
// where the count of reached ticks changes may have been put on either
// side of it by its clock's jitter alone.
constexpr double kJitter = 0.25;

// Smallest k with kMsPerUnit * k >= kTicksPerUnit * ms (ms >= 0 or not).
long FirstTickAtOrAfter(long ms) {
    const long scaled = kTicksPerUnit * ms;
    const long k = scaled / kMsPerUnit;
    return k * kMsPerUnit >= scaled ? k : k + 1;
}

// Whether `interval` is `ticks` within the 60-Hz display's slack.
bool About(double interval, double ticks) {
    return std::fabs(interval - ticks) <= kSixtyHertzSlack;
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

// The rule, for a frame `position` ticks into its effect's rows:
//  1. It takes the steps of every tick it has reached, up to kTickReach
//     early, and never more than its rows hold; never one back.
//  2. A 60-Hz display takes exactly one step a frame: when its last two
//     frames came one tick apart each and this one falls within kJitter of
//     where the count changes, a count of none or two (jitter's doing)
//     becomes one.
//  3. It draws between its last two steps by how far it is past the last
//     one, at the step itself within kTickReach.
// A clock that goes back holds the frame where the last one drew.
FrameSteps CountSteps(StepCounter& counter, const TickWindow& window, int songTime) {
    // Ticks into the effect's rows: the window's first tick is reached at
    // earlierSteps + 1, when the effect takes the window's first step.
    const double position =
        static_cast<double>(window.earlierSteps + 1) +
        static_cast<double>(kTicksPerUnit * long{songTime} - kMsPerUnit * window.firstTick) /
            static_cast<double>(kMsPerUnit);
    const long lastStep = window.earlierSteps + (window.endTick - window.firstTick);

    if (counter.counting && position < counter.lastPosition) {
        return FrameSteps{0, counter.lastFraction};  // the clock went back: hold still
    }
    const double interval = counter.counting ? position - counter.lastPosition : 0.0;

    // 1. The ticks reached, inside the rows.
    long target = std::min(static_cast<long>(std::floor(position + kTickReach)), lastStep);

    // 2. A 60-Hz display near a change of the count.
    const bool sixtyHertz =
        counter.counting && About(interval, 1.0) && About(interval + counter.lastInterval, 2.0);
    const double change = position + kTickReach;
    const bool nearChange = std::fabs(change - std::round(change)) <= kJitter;
    const long stepsReached = target - counter.taken;
    if (sixtyHertz && nearChange && (stepsReached == 0 || stepsReached == 2)) {
        target = std::min(counter.taken + 1, lastStep);
    }

    // 3. Where it draws.
    FrameSteps result{0, 0.0};
    result.steps = static_cast<int>(std::max(0L, target - counter.taken));
    const double fraction = position - static_cast<double>(counter.taken + result.steps);
    result.fraction = fraction <= kTickReach ? 0.0 : std::min(fraction, 1.0);

    counter.taken += result.steps;
    counter.counting = true;
    counter.lastInterval = interval;
    counter.lastPosition = position;
    counter.lastFraction = result.fraction;
    return result;
}
