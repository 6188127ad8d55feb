// Output to the default SDL audio device, 16-bit stereo.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "sound/state.h"

namespace {

constexpr int kDeviceBufferFrames = 1024;  // frames per audio callback asked of SDL

// How long closing the device may take, ms. SDL closes a device by waiting
// for its audio thread, which a device that has stopped taking sound (a
// suspended PulseAudio sink) keeps waiting for room for good; past this the
// device is left to the process's exit, so that the demo still ends.
constexpr int kCloseWaitMs = 1000;

// Closes device `id` and answers true; or answers false when SDL has not
// closed it within kCloseWaitMs, the close then going on by itself.
bool CloseWithin(SDL_AudioDeviceID id) {
    struct Closing {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };
    auto closing = std::make_shared<Closing>();
    std::thread([id, closing] {
        SDL_CloseAudioDevice(id);  // waits for a running callback
        std::lock_guard<std::mutex> hold(closing->lock);
        closing->done = true;
        closing->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(closing->lock);
    return closing->changed.wait_for(hold, std::chrono::milliseconds(kCloseWaitMs), [&] { return closing->done; });
}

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
        const bool closed = CloseWithin(device.id);
        device = SdlSoundDevice{};
        if (closed) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            // SDL's audio stays up with it: quitting it would wait again.
            std::fprintf(stderr, "plix: the sound device stopped taking sound; it is left to close at exit\n");
        }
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
