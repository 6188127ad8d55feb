// libopenmpt's own render of a song, made the way the demo's sound stand-in
// renders: the reference that audio written by the demo is compared with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plixtest {

// The first `frames` stereo frames of `song` (the file's bytes): 44100 Hz
// interleaved int16, no dither, 8-tap interpolation, 100 % stereo
// separation, 0 mB gain, default ramping, endless repeat, asked for in
// blocks of 512 frames. Empty when libopenmpt cannot load the song.
std::vector<std::int16_t> ReferenceRender(const std::vector<std::uint8_t>& song, std::size_t frames);

}  // namespace plixtest
