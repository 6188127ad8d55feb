// A sound device's position read against the system's clock (platform/
// only): what the device output makes of the position a device reports.
//
// While a device plays, the frame it says is heard now and the system's
// monotonic timer advance together, so their difference, the lead
// (position ms - system ms), holds still. What moves a reading off it:
//  1. A reading taken late (the mixer woken late) falls short. The best
//     reading of the last kRecentMs stands for the lead.
//  2. A device clock may run slower than the system's: the lead may sink
//     by itself, as fast as kSlowerDevice allows.
//  3. A device may lose count of what it played. Wine's position is its own
//     count of the periods it handed PulseAudio, and each time PulseAudio
//     runs short it starts that count again a period or two behind the
//     sound, which plays on. A fall of the best reading below where the
//     lead stands, of more than kUnevenMs and at most kMostLostMs, is such
//     a lost count: it is counted back, for good. A smaller fall is taken
//     as read: the readings' own unevenness.
//  4. A reading more than kMostLostMs below is the device standing still,
//     its sound too: the position is right, and the lead starts again
//     from it.
//
// Pure arithmetic on the times it is given: no locks, no timer of its own.
#pragma once

#include <deque>
#include <utility>

class PositionLead {
public:
    // The engine's period, ms: Windows' and Wine's shared-mode default,
    // the step in which Wine's position moves and counts are lost.
    static constexpr double kPeriodMs = 10.0;
    // Under half a period: how uneven readings of a device that keeps
    // count are.
    static constexpr double kUnevenMs = 0.4 * kPeriodMs;
    // Two periods and a half: the most a count lost at once is (one or two
    // periods); more is a device standing still.
    static constexpr double kMostLostMs = 2.5 * kPeriodMs;
    // Thirty periods: a busy machine wakes the mixer on time at least once
    // in so many.
    static constexpr double kRecentMs = 30 * kPeriodMs;
    // A device clock up to 500 ppm slower than the system's, ms per ms.
    static constexpr double kSlowerDevice = 0.0005;

    // Forgets every reading: the next one is where the lead stands.
    void Reset();

    // The lead, ms, for a position of `positionMs` read at system time
    // `atMs`; lost counts added back. Successive calls must pass
    // non-decreasing atMs.
    double Read(double positionMs, double atMs);

private:
    std::deque<std::pair<double, double>> recent;  // (system ms, lead as read) of the last kRecentMs
    double lastAtMs = 0.0;                         // system ms of the last reading
    double levelMs = 0.0;                          // where the lead stands, lost counts added, ms
    double lostMs = 0.0;                           // counted back so far, ms
};
