// FSOUND_*/FMUSIC_* over libopenmpt (songs) and an output (state.h).
//
// One output at a time, the device or the offline mixer as PlatformConfig
// chose at start-up. One song plays at a time: FMUSIC_PlaySong makes its
// song the one the output mixes. A device mixes where its platform plays
// sound (SDL's audio thread, the page's main thread, a Windows mixer
// thread); `audioLock` guards everything that mixing touches.
#include "platform/fmod.h"

#include <chrono>

#include "platform/platform.h"
#include "sound/sound_system.h"
#include "sound/state.h"
#include "sound/testing.h"

std::mutex audioLock;
SoundState soundState;

std::int64_t WallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int SoundOutput::TimeWithoutSong() {
    const std::int64_t nowNs = WallNs();
    if (soundState.noSongStartNs == 0) soundState.noSongStartNs = nowNs;
    return static_cast<int>((nowNs - soundState.noSongStartNs) / 1000000);
}

namespace {

// The output start-up chose, fixed from the first time it is needed until
// the platform stops: the one place the sound library looks at the choice.
SoundOutput& Output() {
    if (soundState.output == nullptr) {
        soundState.output = PlatformCurrentConfig().sound == PlatformConfig::Sound::Offline
                                ? &OfflineOutput()
                                : &DeviceOutput();
    }
    return *soundState.output;
}

// Records a failure's code and answers `answer`.
template <typename T>
T Fail(int code, T answer) {
    soundState.lastError = code;
    return answer;
}

}  // namespace

// Test hook: the version FSOUND_GetVersion answers until the platform stops.
void SoundReportVersionForTesting(float version) { soundState.reportedVersion = version; }

void SoundSystemStop() {
    FSOUND_Close();
    soundState = SoundState{};
}

// The interface version, 3.2 (or what a test asked for).
float FSOUND_GetVersion() { return soundState.reportedVersion; }

// Starts output at `rate` Hz: the offline mixer, or the platform's sound device.
bool FSOUND_Init(int rate, int maxSoftwareChannels, unsigned int) {
    if (soundState.running) return Fail(FMOD_ERR_BUSY, false);
    if (rate <= 0 || maxSoftwareChannels < 0) return Fail(FMOD_ERR_INVALID_PARAM, false);
    soundState.mixRate = rate;
    if (!Output().Open(rate)) return Fail(FMOD_ERR_INIT, false);
    soundState.running = true;
    return true;
}

// The code of the last failure.
int FSOUND_GetError() { return soundState.lastError; }

// Stops output and frees every song still loaded; fine when output never ran.
void FSOUND_Close() {
    if (soundState.output != nullptr) soundState.output->Close();  // never under audioLock
    std::set<FMUSIC_MODULE*> released;
    {
        std::lock_guard<std::mutex> hold(audioLock);
        released.swap(soundState.songs);
        soundState.playing = nullptr;
        soundState.running = false;
    }
    for (FMUSIC_MODULE* song : released) SoundFreeSong(song);
}

// Loads a song; none on failure, with the reason in FSOUND_GetError.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* path) {
    if (!soundState.running) return Fail(FMOD_ERR_UNINITIALIZED, static_cast<FMUSIC_MODULE*>(nullptr));
    FMUSIC_MODULE* song = nullptr;
    if (const int error = SoundLoadSong(path, soundState.mixRate, &song)) return Fail(error, song);
    std::lock_guard<std::mutex> hold(audioLock);
    soundState.songs.insert(song);
    return song;
}

// Makes `song` the one the output mixes, from its beginning, clock at 0.
bool FMUSIC_PlaySong(FMUSIC_MODULE* song) {
    if (!soundState.running) return Fail(FMOD_ERR_UNINITIALIZED, false);
    std::lock_guard<std::mutex> hold(audioLock);
    if (soundState.songs.count(song) == 0) return Fail(FMOD_ERR_INVALID_PARAM, false);
    SoundRewindSong(song);
    Output().SongStarted(song);
    soundState.playing = song;
    return true;
}

// Stops and releases a loaded song; false for none or an unknown handle.
bool FMUSIC_FreeSong(FMUSIC_MODULE* song) {
    {
        std::lock_guard<std::mutex> hold(audioLock);
        if (song == nullptr || soundState.songs.erase(song) == 0) return Fail(FMOD_ERR_INVALID_PARAM, false);
        if (soundState.playing == song) soundState.playing = nullptr;
    }
    SoundFreeSong(song);
    return true;
}

// Song time, ms: what the output says of the song, or the time since the
// music should have started for no song.
int FMUSIC_GetTime(FMUSIC_MODULE* song) {
    if (song == nullptr) return Output().TimeWithoutSong();
    std::lock_guard<std::mutex> hold(audioLock);
    if (soundState.songs.count(song) == 0) return Fail(FMOD_ERR_INVALID_PARAM, 0);
    return Output().SongTime(song);
}
