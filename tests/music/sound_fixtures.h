// Songs and helpers shared by the music and sound tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/reference_render.h"

namespace plixtest {

// A small valid XM song made here: 2 channels, one 16-row pattern (speed 6,
// BPM 125: 1.92 s, then it loops), one instrument with one looped 8-bit
// square-wave sample, a note on row 0 and another on row 8.
std::vector<std::uint8_t> TinyXm();
constexpr double kTinyXmSeconds = 1.92;  // length of one pass, s

// Path of a corpus file (relative to the corpus folder), or "" when the
// corpus is not there.
std::string CorpusFile(const std::string& relative);

}  // namespace plixtest
