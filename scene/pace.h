// The pace of the stepped effects (the star field and the particle cloud).
//
// Each of them takes discrete steps: a star moves one view unit closer, the
// cloud's springs take one step of x'' = -x / 40000. The choreography was
// made for one step per drawn frame on a 60-Hz display. Two paces:
//
//   Pace::Frame  one step per drawn frame, whatever the frame rate (the
//                original behaviour, the native programs' default);
//   Pace::Sixty  the steps follow the song clock at 60 per second: a frame
//                takes as many steps as 60-Hz ticks the song time has passed
//                since the last drawn frame, and the sprites are drawn
//                between their last two steps by the fraction of the tick.
//
// The ticks sit on the song's own 60-Hz grid, tick k at k * 50 / 3 ms, and
// an effect counts only the ticks inside the windows of its own schedule
// rows, so every window starts and continues where a 60-Hz run leaves it,
// and a frame drawn at a tick's song time shows what a 60-Hz run shows
// there, whatever the frame rate. A 60-Hz display takes exactly one step per
// frame, its song clock jittering by a few ms or not; one whose frames fall
// on the ticks draws at the steps themselves, as Pace::Frame does.
//
// The effects never read a clock: the timeline counts the steps once per
// frame (CountSteps) and hands them the result as data (FrameSteps); each
// stepped effect keeps its own StepCounter, which its schedule rows share.
#pragma once

enum class Pace {
    Frame,  // one step per drawn frame
    Sixty,  // 60 steps per second of song time
};

// "frame" or "60"; false (and *pace untouched) for anything else.
bool ParsePace(const char* text, Pace* pace);

// What one stepped effect does in one drawn frame.
struct FrameSteps {
    int steps;        // steps to take before drawing, >= 0
    double fraction;  // 0..1: where to draw between the position before the
                      // last step (0) and after it (1)
};

// Pace::Frame: one step, drawn where it started (before the step).
constexpr FrameSteps kOneStepPerFrame{1, 0.0};

// A value drawn `fraction` of the way from `before` (the last step's start)
// to `now`; exactly `before` at fraction 0, as one step per frame draws.
inline double BetweenSteps(double before, double now, double fraction) {
    return fraction == 0.0 ? before : before + fraction * (now - before);
}

// The ticks of one schedule row's window, as indices on the 60-Hz grid,
// and the steps the effect's earlier rows hold.
struct TickWindow {
    long firstTick;    // the first tick inside the window
    long endTick;      // the first tick after the window
    long earlierSteps; // ticks inside the same effect's earlier rows
};

// The window of song times [from, until) (from excluded when !fromIncluded),
// ms, on the tick grid; earlierSteps is left 0.
TickWindow TicksInside(int from, bool fromIncluded, int until);

// What one stepped effect remembers between drawn frames.
struct StepCounter {
    long taken = 0;             // steps taken so far, in all its rows
    bool counting = false;      // a frame has been counted since the start
    double lastPosition = 0.0;  // ticks into its rows at the last drawn frame
    double lastInterval = 0.0;  // ticks between the last two drawn frames
    double lastFraction = 0.0;  // the fraction handed out last
};

// The steps one drawn frame at song time songTime (ms, inside the window)
// takes, and the fraction to draw at, by the rule stated in pace.cpp.
// Never steps back when the clock does.
FrameSteps CountSteps(StepCounter& counter, const TickWindow& window, int songTime);

struct PaceState {
    Pace pace = Pace::Frame;
};

// Chosen once at start-up, before the first frame; read by the timeline.
extern PaceState paceState;
