// The song clock of the sound library stand-in (platform/ only).
//
// The audio callback says, once per buffer, which song position the
// listener hears at that moment (Anchor). Between callbacks the clock runs
// on the caller's monotonic timer, so readings at 60 Hz advance by about
// 16.7 ms each instead of jumping one buffer (about 23 ms) at a time. The
// reading is pulled gently toward the audio's own position, so a callback
// that arrives late or early bends the rate a little instead of stepping
// the time; only a gap of more than kJumpBehindMs jumps forward. Readings never
// go backwards and are never negative.
//
// Pure arithmetic on the times it is given: no locks, no timer of its own.
#pragma once

#include <cstdint>

class SongClock {
public:
    // A song starts (again) from its beginning: no position known yet.
    void Reset();

    // The listener hears song position `positionMs` (ms since the song
    // started, may be negative while the first buffers are still queued)
    // at monotonic time `wallNs` (ns, any fixed origin).
    void Anchor(double positionMs, std::int64_t wallNs);

    // The device's buffer length, ms. The timer carries the clock at most
    // two buffers past an anchor, and the clock runs at most one buffer
    // ahead of the audio, so when the device stops calling back the clock
    // stops too, within three buffers of what was last heard.
    void SetBufferLength(double ms);

    // The song time at monotonic time `wallNs`, whole ms, >= 0. Successive
    // calls must pass non-decreasing wallNs.
    int Read(std::int64_t wallNs);

    // Further than this behind the audio, the clock jumps instead of
    // catching up smoothly, ms.
    static constexpr double kJumpBehindMs = 100.0;
    // Time constant of the pull toward the audio position, ms.
    static constexpr double kPullMs = 250.0;

private:
    bool anchored = false;         // an Anchor arrived since Reset
    double anchorMs = 0.0;         // song position heard at anchorWallNs, ms
    std::int64_t anchorWallNs = 0;
    double bufferMs = 25.0;        // device buffer length, ms

    bool running = false;          // smoothing has started
    double smoothMs = 0.0;         // smoothed song time, ms
    std::int64_t lastReadNs = 0;   // wallNs of the previous Read
    int reportedMs = 0;            // last answer, ms
};
