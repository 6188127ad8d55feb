// Output to the default SDL audio device, 16-bit stereo.
#include <SDL.h>

#include <cstring>

#include "sound/state.h"

namespace {

constexpr int kDeviceBufferFrames = 1024;  // frames per audio callback asked of SDL

// The open device; zero when none is.
struct SdlSoundDevice {
    SDL_AudioDeviceID id = 0;
    // Output latency, ms. SDL 2 reports the device's buffer size and no other
    // latency figure: one buffer is playing while the callback fills the next.
    double latencyMs = 0.0;
};
SdlSoundDevice device;

// SDL's audio thread: the buffer about to be queued gets the next frames of
// the playing song. Its first frame is heard one device buffer from now.
void FillDeviceBuffer(void*, Uint8* stream, int bytes) {
    const std::int64_t nowNs = WallNs();
    const int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
    std::lock_guard<std::mutex> hold(audioLock);
    FMUSIC_MODULE* playing = soundState.playing;
    if (playing == nullptr) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    const double heardMs = playing->framesMixed * 1000.0 / soundState.mixRate - device.latencyMs;
    playing->clock.Anchor(heardMs, nowNs);
    SoundMixSong(playing, reinterpret_cast<std::int16_t*>(stream), frames);
}

class Device final : public SoundOutput {
public:
    bool Open(int rate) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = kDeviceBufferFrames;
        wanted.callback = FillDeviceBuffer;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the device really takes.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (id == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        device.id = id;
        device.latencyMs = obtained.samples * 1000.0 / obtained.freq;
        SDL_PauseAudioDevice(id, 0);
        return true;
    }

    void Close() override {
        if (device.id == 0) return;
        SDL_CloseAudioDevice(device.id);  // waits for a running callback
        device = SdlSoundDevice{};
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void SongStarted(FMUSIC_MODULE* song) override {
        song->clock.Reset();
        song->clock.SetBufferLength(device.latencyMs);
    }

    int SongTime(FMUSIC_MODULE* song) override { return song->clock.Read(WallNs()); }
};

}  // namespace

SoundOutput& DeviceOutput() {
    // Never destroyed: the platform's exit handler may still stop it after
    // the program's static objects are gone.
    static Device* const output = new Device;
    return *output;
}
