// Offline mode of the sound library stand-in, for rendering a capture.
//
// Chosen once at start-up with PlatformConfig::Sound::Offline. Then no audio
// device is opened: FSOUND_Init always succeeds, the playing song is mixed
// only when SoundOfflineMix asks for it, and the song clock moves only when
// SoundOfflineAdvanceClock moves it. FMUSIC_GetTime(song) answers the clock
// minus its value when FMUSIC_PlaySong started the song; FMUSIC_GetTime of
// no song answers the clock itself. The clock starts at 0 ms.
//
// The samples are those of libopenmpt's own render of the song with the
// parameters listed in song.h (44100 Hz, stereo int16, no dither,
// default interpolation and stereo separation, endless repeat, rendered in
// blocks of 512 frames), sample for sample.
#pragma once

#include <cstdint>

// Moves the offline clock to `ms` (ms since start-up). A value below the
// current one is ignored: the clock never goes back.
void SoundOfflineAdvanceClock(int ms);

// The offline clock, ms since start-up.
int SoundOfflineClock();

// Writes the next `frames` stereo frames (interleaved int16, left first) of
// the playing song to `out` (2 x frames values) and answers `frames`.
// Silence when no song plays or offline output is not running. Mixing does
// not move the clock: the caller keeps audio and clock in step (frame n of
// the song belongs to n x 1000 / 44100 ms).
int SoundOfflineMix(std::int16_t* out, int frames);
