// A tiny XM song made in memory, for the music and sound tests.
#pragma once

#include <cstdint>
#include <vector>

namespace plixtest {

// A small valid XM song made here: 2 channels, one 16-row pattern (speed 6,
// BPM 125: 1.92 s, then it loops), one instrument with one looped 8-bit
// square-wave sample, a note on row 0 and another on row 8.
std::vector<std::uint8_t> TinyXm();
constexpr double kTinyXmSeconds = 1.92;  // length of one pass, s

}  // namespace plixtest
