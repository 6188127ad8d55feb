// A one-line progress bar on stderr, shown only when stderr is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

class Progress {
public:
    // total: frames to write; framesPerSecond: the capture's frame rate.
    Progress(std::int64_t total, double framesPerSecond);
    void Update(std::int64_t done);  // frames written so far
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    std::int64_t total_;
    double framesPerSecond_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
    bool drawn_ = false;
};
