// Smoothed, monotonic song clock.
#include "sound/clock.h"

#include <algorithm>
#include <cmath>

// Read uses the anchor only once anchored is set and lastReadNs only once running is set, so both
// may stay stale here; bufferMs carries over to the next song.
void SongClock::Reset() {
    anchored = false;
    running = false;
    smoothMs = 0.0;
    reportedMs = 0;
}

void SongClock::Anchor(double positionMs, std::int64_t wallNs) {
    anchored = true;
    anchorMs = positionMs;
    anchorWallNs = wallNs;
}

void SongClock::SetBufferLength(double ms) { bufferMs = ms; }

int SongClock::Read(std::int64_t wallNs) {
    if (!anchored) return reportedMs;  // nothing heard yet

    const double sinceAnchorMs = std::max(0.0, (wallNs - anchorWallNs) / 1e6);
    const double audioMs = anchorMs + std::min(sinceAnchorMs, 2.0 * bufferMs);
    if (!running && audioMs <= 0.0) return reportedMs;  // the first buffer is not heard yet

    if (!running) {
        running = true;
        smoothMs = audioMs;
    } else {
        const double stepMs = std::max(0.0, (wallNs - lastReadNs) / 1e6);
        double nextMs = smoothMs + stepMs;  // where the timer alone would be
        const double behindMs = audioMs - nextMs;
        if (behindMs > kJumpBehindMs) {
            nextMs = audioMs;
        } else {
            // A 16.7 ms step gives a pull of about 0.065, so 10 ms behind adds some 0.65 ms; a
            // negative behindMs slows the clock.
            const double pull = 1.0 - std::exp(-stepMs / kPullMs);  // 0..1
            nextMs += pull * behindMs;
        }
        nextMs = std::min(nextMs, audioMs + bufferMs);
        // Comes after the cap, which can put nextMs below the last value: the clock then holds
        // still.
        smoothMs = std::max(smoothMs, nextMs);
    }
    lastReadNs = wallNs;
    // Capped before the cast, as converting a double beyond int's range is undefined.
    reportedMs = std::max(reportedMs, static_cast<int>(std::floor(std::min(smoothMs, 2147483647.0))));
    return reportedMs;
}
