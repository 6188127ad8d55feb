// FSOUND_*/FMUSIC_* over libopenmpt (songs) and SDL2 audio (output).
//
// One output at a time, device or offline as PlatformConfig chose at
// start-up. One song plays at a time: FMUSIC_PlaySong makes its song the
// one the output mixes. The audio callback runs on SDL's audio thread;
// `audioLock` guards everything it touches (the song list, the playing
// song and its libopenmpt module, the clocks).
#include "platform/fmod.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/platform.h"
#include "platform/sound_offline.h"
#include "platform/sound_song.h"
#include "platform/sound_testing.h"

namespace {

constexpr float kInterfaceVersion = 3.2f;   // the FMOD 3 interface implemented here
constexpr int kDeviceBufferFrames = 1024;   // frames per audio callback asked of SDL

float reportedVersion = kInterfaceVersion;
int lastError = FMOD_ERR_NONE;              // FMOD_ERRORS code of the last failure

std::mutex audioLock;
bool running = false;                       // between a successful FSOUND_Init and FSOUND_Close
bool offline = false;                       // output is the offline mixer, not a device
int mixRate = 44100;                        // Hz
SDL_AudioDeviceID device = 0;               // 0 = no device open
// Output latency, ms. SDL 2 reports the device's buffer size and no other
// latency figure: one buffer is playing while the callback fills the next.
double deviceLatencyMs = 0.0;
std::set<FMUSIC_MODULE*> songs;             // every loaded song
FMUSIC_MODULE* playing = nullptr;           // the song the output mixes, if any
std::int64_t offlineClockMs = 0;            // offline mode: ms since start-up, moved by the caller

// Monotonic time, ns since an arbitrary origin.
std::int64_t WallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// True when start-up chose the offline mixer.
bool OfflineChosen() { return PlatformCurrentConfig().sound == PlatformConfig::Sound::Offline; }

// Records a failure's code and answers `answer`.
template <typename T>
T Fail(int code, T answer) {
    lastError = code;
    return answer;
}

// SDL's audio thread: the buffer about to be queued gets the next frames of
// the playing song. Its first frame is heard one device buffer from now.
void FillDeviceBuffer(void*, Uint8* stream, int bytes) {
    const std::int64_t nowNs = WallNs();
    const int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
    std::lock_guard<std::mutex> hold(audioLock);
    if (playing == nullptr) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    const double heardMs = playing->framesMixed * 1000.0 / mixRate - deviceLatencyMs;
    playing->clock.Anchor(heardMs, nowNs);
    SoundMixSong(playing, reinterpret_cast<std::int16_t*>(stream), frames);
}

// Opens and starts the default SDL audio device, 16-bit stereo.
bool OpenDevice(int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = FillDeviceBuffer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceLatencyMs = obtained.samples * 1000.0 / obtained.freq;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// Real time since the first reading of the clock without a song.
int TimeWithoutSong() {
    if (offline || OfflineChosen()) {
        std::lock_guard<std::mutex> hold(audioLock);
        return static_cast<int>(offlineClockMs);
    }
    static const std::int64_t startNs = WallNs();
    return static_cast<int>((WallNs() - startNs) / 1000000);
}

}  // namespace

// Test hook: the version FSOUND_GetVersion answers from now on.
void SoundReportVersionForTesting(float version) { reportedVersion = version; }

// The interface version, 3.2 (or what a test asked for).
float FSOUND_GetVersion() { return reportedVersion; }

// Starts output: the offline mixer, or an SDL audio device at `rate` Hz.
bool FSOUND_Init(int rate, int maxSoftwareChannels, unsigned int) {
    if (running) return Fail(FMOD_ERR_BUSY, false);
    if (rate <= 0 || maxSoftwareChannels < 0) return Fail(FMOD_ERR_INVALID_PARAM, false);
    mixRate = rate;
    offline = OfflineChosen();
    if (!offline && !OpenDevice(rate)) return Fail(FMOD_ERR_INIT, false);
    running = true;
    return true;
}

// The code of the last failure.
int FSOUND_GetError() { return lastError; }

// Stops output and frees every song still loaded; fine when output never ran.
void FSOUND_Close() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);  // waits for a running callback; never under audioLock
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::set<FMUSIC_MODULE*> released;
    {
        std::lock_guard<std::mutex> hold(audioLock);
        released.swap(songs);
        playing = nullptr;
        running = false;
    }
    for (FMUSIC_MODULE* song : released) SoundFreeSong(song);
}

// Loads a song; none on failure, with the reason in FSOUND_GetError.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* path) {
    if (!running) return Fail(FMOD_ERR_UNINITIALIZED, static_cast<FMUSIC_MODULE*>(nullptr));
    FMUSIC_MODULE* song = nullptr;
    if (const int error = SoundLoadSong(path, mixRate, &song)) return Fail(error, song);
    std::lock_guard<std::mutex> hold(audioLock);
    songs.insert(song);
    return song;
}

// Makes `song` the one the output mixes, from its beginning, clock at 0.
bool FMUSIC_PlaySong(FMUSIC_MODULE* song) {
    if (!running) return Fail(FMOD_ERR_UNINITIALIZED, false);
    std::lock_guard<std::mutex> hold(audioLock);
    if (songs.count(song) == 0) return Fail(FMOD_ERR_INVALID_PARAM, false);
    SoundRewindSong(song);
    song->clock.Reset();
    song->clock.SetBufferLength(deviceLatencyMs);
    song->offlineStartMs = offlineClockMs;
    playing = song;
    return true;
}

// Stops and releases a loaded song; false for none or an unknown handle.
bool FMUSIC_FreeSong(FMUSIC_MODULE* song) {
    {
        std::lock_guard<std::mutex> hold(audioLock);
        if (song == nullptr || songs.erase(song) == 0) return Fail(FMOD_ERR_INVALID_PARAM, false);
        if (playing == song) playing = nullptr;
    }
    SoundFreeSong(song);
    return true;
}

// Song time, ms: what the listener hears now (device), the offline clock
// since PlaySong (offline), or real time for no song.
int FMUSIC_GetTime(FMUSIC_MODULE* song) {
    if (song == nullptr) return TimeWithoutSong();
    std::lock_guard<std::mutex> hold(audioLock);
    if (songs.count(song) == 0) return Fail(FMOD_ERR_INVALID_PARAM, 0);
    if (offline) {
        if (song != playing) return 0;
        return static_cast<int>(std::max<std::int64_t>(0, offlineClockMs - song->offlineStartMs));
    }
    return song->clock.Read(WallNs());
}

// ---- Offline mode -----------------------------------------------------------

// Offline clock forward to `ms`; never back.
void SoundOfflineAdvanceClock(int ms) {
    std::lock_guard<std::mutex> hold(audioLock);
    offlineClockMs = std::max<std::int64_t>(offlineClockMs, ms);
}

// The offline clock, ms.
int SoundOfflineClock() {
    std::lock_guard<std::mutex> hold(audioLock);
    return static_cast<int>(offlineClockMs);
}

// The next frames of the playing song, or silence.
int SoundOfflineMix(std::int16_t* out, int frames) {
    if (out == nullptr || frames <= 0) return 0;
    std::lock_guard<std::mutex> hold(audioLock);
    if (!running || !offline || playing == nullptr) {
        std::memset(out, 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(frames));
    } else {
        SoundMixSong(playing, out, frames);
    }
    return frames;
}
