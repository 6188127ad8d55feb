// The song: its instruments, the arrangement that follows the demo's
// choreography, and the cutting of the arrangement into 5-second patterns.
#pragma once

#include "tools/song/xm_file.h"

namespace plixsong {

constexpr int kBpm = 150;             // with speed 5: one row = 5 x 2.5 / 150 s = 1/12 s
constexpr int kSpeed = 5;             // ticks per row
constexpr int kRowsPerSecond = 12;
constexpr int kRowsPerPattern = 60;   // 5 s: every window of the demo's timeline starts on a pattern
constexpr int kSongSeconds = 130;     // played once before the song loops
constexpr int kRestartOrder = 1;      // the loop continues at 5 s, inside the build-up
constexpr int kChannelCount = 10;

// Composes the module; answers false (after a message on stderr) when the
// score tables hold something the composer cannot read.
bool ComposeSong(Module& out);

}  // namespace plixsong
