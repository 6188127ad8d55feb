// The sound library's state in one struct, and the output it mixes into
// (platform/ only).
//   fmod.cpp                 the FSOUND_*/FMUSIC_* calls, the state
//   sdl/device_output.cpp    SDL audio: the clock follows what the listener hears
//   offline_output.cpp       no device: mixed on request, clock moved by the caller
//   song.cpp, clock.cpp      one song over libopenmpt, the smoothed song clock
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "sound/song.h"

// Where the playing song goes. One output per start, chosen from
// PlatformConfig::Sound the first time the library needs one.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Starts output at `rate` Hz; false when there is no device to start.
    virtual bool Open(int rate) = 0;

    // Stops output; fine when it never opened. Not under audioLock: a
    // device waits for its running callback, which takes the lock.
    virtual void Close() = 0;

    // Under audioLock: `song` starts from its beginning.
    virtual void SongStarted(FMUSIC_MODULE* song) = 0;

    // Under audioLock: ms of `song` heard so far (a loaded song that is not
    // the one playing may answer 0).
    virtual int SongTime(FMUSIC_MODULE* song) = 0;

    // Time with no song, ms since the music should have started.
    virtual int TimeWithoutSong() = 0;
};

SoundOutput& DeviceOutput();
SoundOutput& OfflineOutput();

constexpr float kInterfaceVersion = 3.2f;  // the FMOD 3 interface implemented here

// Everything the library keeps between calls. Zero state is "never started".
struct SoundState {
    float reportedVersion = kInterfaceVersion;  // what FSOUND_GetVersion answers
    int lastError = 0;                          // FMOD_ERRORS code of the last failure
    SoundOutput* output = nullptr;              // chosen at first need; none until then
    bool running = false;                       // between a successful FSOUND_Init and FSOUND_Close
    int mixRate = 44100;                        // Hz
    std::set<FMUSIC_MODULE*> songs;             // every loaded song
    FMUSIC_MODULE* playing = nullptr;           // the song the output mixes, if any

    // Device output.
    unsigned deviceId = 0;                      // SDL audio device; 0 = none open
    // Output latency, ms. SDL 2 reports the device's buffer size and no other
    // latency figure: one buffer is playing while the callback fills the next.
    double deviceLatencyMs = 0.0;
    std::int64_t noSongStartNs = 0;             // first clock reading without a song; 0 = none yet

    // Offline output.
    std::int64_t offlineClockMs = 0;            // ms since start-up, moved by the caller
};

// Guards everything the audio callback touches: the songs, the playing song
// and its libopenmpt module, the clocks.
extern std::mutex audioLock;
extern SoundState soundState;

// Monotonic time, ns since an arbitrary origin.
std::int64_t WallNs();
