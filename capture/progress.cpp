/*
 * Redraws one status line on stderr from the frame count it is given, taking speed and time left
 * from the average since construction.
 */
#include "capture/progress.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr int kBarWidth = 30;                      // characters
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
}  // namespace

Progress::Progress(std::int64_t total, double framesPerSecond)
    : enabled_(isatty(STDERR_FILENO) != 0), total_(total), framesPerSecond_(framesPerSecond),
      start_(Clock::now()), lastDrawn_(start_) {}

void Progress::Update(std::int64_t done) {
    if (!enabled_ || total_ <= 0) return;
    const Clock::time_point now = Clock::now();
    // The final count skips the interval check, so the bar ends full even when the last frames
    // come quickly.
    if (done < total_ && now - lastDrawn_ < kRedrawInterval) return;
    lastDrawn_ = now;
    drawn_ = true;

    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;  // frames per second
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0.0;  // s
    // Multiplying before dividing keeps the fraction: 45 of 90 frames gives 30 * 45 / 90 = 15
    // filled cells.
    const int filled = static_cast<int>(kBarWidth * done / total_);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %lld/%lld frames  %.1f fps (%.2fx real time)  %d:%02d left ", bar,
                 static_cast<long long>(done), static_cast<long long>(total_), rate,
                 rate / framesPerSecond_, static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    std::fflush(stderr);
}

void Progress::Finish() {
    // Update leaves the cursor on the bar's line; when no bar was drawn, no blank line is added.
    if (drawn_) std::fputc('\n', stderr);
}
