// The offline output: no device, the song mixed on request, the clock moved
// by the caller (see offline.h).
#include <algorithm>
#include <cstring>

#include "sound/offline.h"
#include "sound/state.h"

namespace {

class Offline final : public SoundOutput {
public:
    bool Open(int) override { return true; }
    void Close() override {}

    void SongStarted(FMUSIC_MODULE* song) override { song->offlineStartMs = soundState.offlineClockMs; }

    int SongTime(FMUSIC_MODULE* song) override {
        if (song != soundState.playing) return 0;
        return static_cast<int>(std::max<std::int64_t>(0, soundState.offlineClockMs - song->offlineStartMs));
    }

    int TimeWithoutSong() override {
        std::lock_guard<std::mutex> hold(audioLock);
        return static_cast<int>(soundState.offlineClockMs);
    }
};

}  // namespace

SoundOutput& OfflineOutput() {
    // Never destroyed: the platform's exit handler may still stop it after
    // the program's static objects are gone.
    static Offline* const offline = new Offline;
    return *offline;
}

// Offline clock forward to `ms`; never back.
void SoundOfflineAdvanceClock(int ms) {
    std::lock_guard<std::mutex> hold(audioLock);
    soundState.offlineClockMs = std::max<std::int64_t>(soundState.offlineClockMs, ms);
}

// The offline clock, ms.
int SoundOfflineClock() {
    std::lock_guard<std::mutex> hold(audioLock);
    return static_cast<int>(soundState.offlineClockMs);
}

// The next frames of the playing song, or silence.
int SoundOfflineMix(std::int16_t* out, int frames) {
    if (out == nullptr || frames <= 0) return 0;
    std::lock_guard<std::mutex> hold(audioLock);
    if (!soundState.running || soundState.output != &OfflineOutput() || soundState.playing == nullptr) {
        std::memset(out, 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(frames));
    } else {
        SoundMixSong(soundState.playing, out, frames);
    }
    return frames;
}
