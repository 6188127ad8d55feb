// Songs of the sound library stand-in (platform/ only): loading a tracker
// module from a file and mixing it.
//
// libopenmpt decodes the module. Render parameters, fixed for every song:
// 44100 Hz (or the rate FSOUND_Init was given), interleaved stereo int16,
// no dither, libopenmpt's default 8-tap windowed-sinc interpolation,
// 100 % stereo separation, 0 mB master gain, default volume ramping, and
// endless repeat (the song loops at its end, as the old library's modules
// did). libopenmpt is always asked for blocks of kRenderBlockFrames frames,
// whatever the caller wants, because its output depends slightly on how the
// render is cut into calls; so the same song always gives the same samples.
// A song is not thread-safe: its owner guards it.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/clock.h"

struct openmpt_module;

constexpr int kRenderBlockFrames = 512;  // frames per libopenmpt call

struct FMUSIC_MODULE {
    openmpt_module* module = nullptr;
    int rate = 44100;                    // Hz
    std::vector<std::int16_t> block;     // last rendered block, interleaved stereo
    int blockFrames = 0;                 // frames in block
    int blockUsed = 0;                   // frames of block already handed out
    std::int64_t framesMixed = 0;        // frames handed out since the song started
    SongClock clock;                     // device mode: what the listener hears
    std::int64_t offlineStartMs = 0;     // offline mode: clock value at PlaySong, ms
};

// Loads `path` as a song rendered at `rate` Hz. Answers an FMOD_ERRORS
// code: 0 with *song set, or 9 (no such file), 10 (not a module),
// 11 (a module cut short or broken), 12 (out of memory).
int SoundLoadSong(const char* path, int rate, FMUSIC_MODULE** song);

// Releases a song from SoundLoadSong.
void SoundFreeSong(FMUSIC_MODULE* song);

// Back to the start of the song: position 0, nothing mixed yet.
void SoundRewindSong(FMUSIC_MODULE* song);

// Writes the next `frames` stereo frames (interleaved int16) of the song.
// A song with nothing to play gives silence.
void SoundMixSong(FMUSIC_MODULE* song, std::int16_t* out, int frames);
