// The sound library, as the demo uses it: output, tracker-module songs and
// the song clock.
//
// What the demo expects: FSOUND_GetVersion reports the interface version
// (3.2), FSOUND_Init starts output, FSOUND_GetError tells why the last call
// failed (codes below), FMUSIC_LoadSong/FMUSIC_PlaySong/FMUSIC_FreeSong load,
// start and release a song, and FMUSIC_GetTime reports how many milliseconds
// of the song have played. That time is the demo's only clock.
//
// The platform's own on every platform: libopenmpt decodes the module
// (44100 Hz stereo) and the platform's sound device plays it (sound/sdl/,
// sound/web/, sound/windows/; each folder's README.md says how). The clock
// is the time of the audio the listener hears now: smooth between device buffers, never
// going backwards, compensated for output latency. A song loops at its end and the
// clock keeps counting. For no song it reports the real time since the
// music should have started, counted from the first FMUSIC_GetTime without
// a song (the demo's first frame), so a message box left open at start-up
// does not eat into the show. An offline mode (chosen once at start-up
// through platform.h, see sound/offline.h) mixes on request and advances
// the clock only when told.
//
// Failures and their codes: no output device (the sound device cannot
// start or open) 3; a song before FSOUND_Init 2; FSOUND_Init twice 1; no
// such song file 9; a file that is not a module 10; a module cut short or
// broken 11; out of memory 12; a song handle that is not loaded 15.
#pragma once

struct FMUSIC_MODULE;  // a loaded song

// Error codes reported by FSOUND_GetError.
enum FMOD_ERRORS {
    FMOD_ERR_NONE = 0,
    FMOD_ERR_BUSY = 1,            // called after FSOUND_Init where it is not allowed
    FMOD_ERR_UNINITIALIZED = 2,   // FSOUND_Init was not called
    FMOD_ERR_INIT = 3,            // the output device could not be started
    FMOD_ERR_ALLOCATED = 4,       // the output device is in use
    FMOD_ERR_PLAY = 5,
    FMOD_ERR_OUTPUT_FORMAT = 6,
    FMOD_ERR_COOPERATIVELEVEL = 7,
    FMOD_ERR_CREATEBUFFER = 8,
    FMOD_ERR_FILE_NOTFOUND = 9,
    FMOD_ERR_FILE_FORMAT = 10,    // not a module
    FMOD_ERR_FILE_BAD = 11,       // a module cut short or otherwise broken
    FMOD_ERR_MEMORY = 12,
    FMOD_ERR_VERSION = 13,
    FMOD_ERR_MIXER = 14,
    FMOD_ERR_INVALID_PARAM = 15,
    FMOD_ERR_NO_EAX = 16,
    FMOD_ERR_NO_EAX2 = 17,
    FMOD_ERR_CHANNEL_ALLOC = 18,
};

float FSOUND_GetVersion();
bool FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);  // Hz, channels
int FSOUND_GetError();
void FSOUND_Close();

FMUSIC_MODULE* FMUSIC_LoadSong(const char* path);  // none on failure
bool FMUSIC_PlaySong(FMUSIC_MODULE* song);
bool FMUSIC_FreeSong(FMUSIC_MODULE* song);  // accepts none
int FMUSIC_GetTime(FMUSIC_MODULE* song);    // ms since the song started; accepts none
