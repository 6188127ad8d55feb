// The soundtrack: start-up of the sound library, the song, and its error texts.
#pragma once

#include "platform/fmod.h"

// Output rate asked of the sound library, Hz (stereo frames per second).
constexpr int kMixRate = 44100;

// The loaded song; none before StartMusic and whenever loading failed.
// FMUSIC_GetTime(song) is the demo's clock.
extern FMUSIC_MODULE* song;

// Checks the library version, starts output and plays "Data/m1.xm".
// Each failure shows one message box; the demo then runs without sound.
void StartMusic();

// Releases the song and shuts output down; safe after any failed start.
void StopMusic();

// The message text for a sound-library error code (low seven bits used).
const char* SoundErrorText(int code);
