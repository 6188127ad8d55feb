// The sound library's state in one struct, and the output it mixes into
// (platform/ only).
//   fmod.cpp                 the FSOUND_*/FMUSIC_* calls, the state
//   <device>/device_output.cpp   the sound device of the platform (sdl/, web/,
//                            windows/): the clock follows what the listener hears
//   offline_output.cpp       no device: mixed on request, clock moved by the caller
//   song.cpp, clock.cpp      one song over libopenmpt, the smoothed song clock
//   position_lead.cpp        a device's position read against the system's clock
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

    // Time with no song, ms since the music should have started. A device
    // answers real time since the first such reading (the demo's first
    // frame), so a message box left open at start-up does not eat into
    // the show.
    virtual int TimeWithoutSong();
};

SoundOutput& DeviceOutput();
SoundOutput& OfflineOutput();

constexpr float kInterfaceVersion = 3.2f;  // the FMOD 3 interface implemented here

// Everything the library keeps between calls. Zero state is "never started".
// A device output keeps its own state beside its code, and forgets it when
// it closes.
struct SoundState {
    float reportedVersion = kInterfaceVersion;  // what FSOUND_GetVersion answers
    int lastError = 0;                          // FMOD_ERRORS code of the last failure
    SoundOutput* output = nullptr;              // chosen at first need; none until then
    bool running = false;                       // between a successful FSOUND_Init and FSOUND_Close
    int mixRate = 44100;                        // Hz
    std::set<FMUSIC_MODULE*> songs;             // every loaded song
    FMUSIC_MODULE* playing = nullptr;           // the song the output mixes, if any

    std::int64_t noSongStartNs = 0;             // first device clock reading without a song; 0 = none yet
    std::int64_t offlineClockMs = 0;            // offline output: ms since start-up, moved by the caller
};

// Guards everything the audio callback touches: the songs, the playing song
// and its libopenmpt module, the clocks.
extern std::mutex audioLock;
extern SoundState soundState;

// Monotonic time, ns since an arbitrary origin.
std::int64_t WallNs();
