// Output to Windows' default sound device through WASAPI, the audio engine
// of every Windows since Vista (and what Wine plays through PulseAudio):
// one shared-mode stream of 16-bit stereo, which the engine converts to its
// own mix format.
#include <cstring>
#include <thread>

#include "platform/win32.h"
#include "sound/position_lead.h"
#include "sound/state.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <objbase.h>

namespace {

// The engine's buffer, kept full: 100 ms mixed ahead of the listener, in
// 100-ns units. The engine signals each period (10 ms) that it has taken
// some, and the mixer fills what it took.
constexpr REFERENCE_TIME kBufferDuration = 100 * 10000;
constexpr double kBufferMs = kBufferDuration / 10000.0;
// The longest the mixer waits for that signal, ms: a device that has gone
// away gives none, and Close must still reach the mixer.
constexpr DWORD kWakeMs = 50;
// A device whose position has not moved for as long as two buffers play has
// stopped playing (its sound server went away) or never began: the clock
// then runs on real time from the position last heard, as with no device
// at all.
constexpr double kStalledMs = 2 * kBufferMs;

// The open device; zero when none is. Its COM objects live on the mixer
// thread alone, which makes, feeds and releases them.
struct WasapiDevice {
    int rate = 0;                       // Hz
    HANDLE wake = nullptr;              // signalled by the engine each period, and by Close
    HANDLE opened = nullptr;            // signalled once the stream plays or could not start
    bool playing = false;               // the stream started; set before `opened` is signalled
    std::thread mixer;
    // Under audioLock:
    bool stopping = false;              // the mixer ends
    std::uint64_t framesWritten = 0;    // frames handed to the engine since the stream began
    std::uint64_t songStartFrame = 0;   // stream frame at which the playing song's first frame plays
    double heardFrame = 0.0;            // the stream frame heard when the position last moved
    std::int64_t lastMovedNs = 0;       // when it did (or the song started)
};
WasapiDevice* device = nullptr;

// A COM interface, released when this goes.
template <typename T>
struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p != nullptr) p->Release();
    }
    T* operator->() const { return p; }
    void** Out() { return reinterpret_cast<void**>(&p); }
};

// The stream's objects, on the mixer thread.
struct Stream {
    Held<IMMDeviceEnumerator> enumerator;
    Held<IMMDevice> endpoint;
    Held<IAudioClient> client;
    Held<IAudioRenderClient> render;
    Held<IAudioClock> clock;
    UINT32 bufferFrames = 0;
    UINT64 frequency = 0;  // the clock's position units per second
    std::uint64_t played = 0;  // the position last read, frames
    PositionLead lead;  // the position read against the system's clock
};

// Fills what the engine's buffer has free with the next frames of the
// playing song, or silence. False when the device takes no more.
bool Fill(Stream& stream, WasapiDevice* dev) {
    UINT32 padding = 0;
    if (FAILED(stream.client->GetCurrentPadding(&padding))) return false;
    const UINT32 frames = stream.bufferFrames - padding;
    if (frames == 0) return true;
    BYTE* data = nullptr;
    if (FAILED(stream.render->GetBuffer(frames, &data))) return false;
    {
        std::lock_guard<std::mutex> hold(audioLock);
        if (soundState.playing != nullptr) {
            SoundMixSong(soundState.playing, reinterpret_cast<std::int16_t*>(data), static_cast<int>(frames));
        } else {
            std::memset(data, 0, frames * 2 * sizeof(std::int16_t));
        }
        dev->framesWritten += frames;
    }
    return SUCCEEDED(stream.render->ReleaseBuffer(frames, 0));
}

// Opens the default render endpoint, fills its buffer and starts it.
bool Start(Stream& stream, WasapiDevice* dev) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(dev->rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    const DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                        AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    return SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                      __uuidof(IMMDeviceEnumerator), stream.enumerator.Out())) &&
           SUCCEEDED(stream.enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &stream.endpoint.p)) &&
           SUCCEEDED(stream.endpoint->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, stream.client.Out())) &&
           SUCCEEDED(stream.client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kBufferDuration, 0, &format,
                                               nullptr)) &&
           SUCCEEDED(stream.client->SetEventHandle(dev->wake)) &&
           SUCCEEDED(stream.client->GetBufferSize(&stream.bufferFrames)) &&
           SUCCEEDED(stream.client->GetService(__uuidof(IAudioRenderClient), stream.render.Out())) &&
           SUCCEEDED(stream.client->GetService(__uuidof(IAudioClock), stream.clock.Out())) &&
           SUCCEEDED(stream.clock->GetFrequency(&stream.frequency)) && stream.frequency != 0 &&
           Fill(stream, dev) && SUCCEEDED(stream.client->Start());
}

// The clock's position is the frame the listener hears now (it moves a
// period at a time): when it has moved, the frame heard is noted with the
// time, as its lead over the system's clock says (counts Wine lost added
// back; see position_lead.h).
void NotePosition(Stream& stream, WasapiDevice* dev) {
    UINT64 position = 0;
    if (FAILED(stream.clock->GetPosition(&position, nullptr))) return;
    const std::int64_t nowNs = WallNs();
    const std::uint64_t played = position * static_cast<std::uint64_t>(dev->rate) / stream.frequency;
    if (played == stream.played) return;
    stream.played = played;

    const double atMs = nowNs / 1e6;
    const double leadMs = stream.lead.Read(played * 1000.0 / dev->rate, atMs);
    std::lock_guard<std::mutex> hold(audioLock);
    dev->heardFrame = (atMs + leadMs) * dev->rate / 1000.0;
    dev->lastMovedNs = nowNs;
}

// The mixer thread: opens the stream, then at each signal of the engine
// notes the position and fills what was played, until Close.
void Run(WasapiDevice* dev) {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    {
        Stream stream;
        dev->playing = com && Start(stream, dev);
        SetEvent(dev->opened);
        if (dev->playing) {
            for (;;) {
                WaitForSingleObject(dev->wake, kWakeMs);
                {
                    std::lock_guard<std::mutex> hold(audioLock);
                    if (dev->stopping) break;
                }
                // A device that fails here has gone: its position stands
                // still from now on, and the clock goes on without it.
                NotePosition(stream, dev);
                Fill(stream, dev);
            }
            stream.client->Stop();
        }
    }
    if (com) CoUninitialize();
}

void Release(WasapiDevice* dev) {
    if (dev->wake != nullptr) CloseHandle(dev->wake);
    if (dev->opened != nullptr) CloseHandle(dev->opened);
    delete dev;
}

class Device final : public SoundOutput {
public:
    bool Open(int rate) override {
        if (device != nullptr) return true;
        auto* opened = new WasapiDevice;
        opened->rate = rate;
        opened->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        opened->opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (opened->wake != nullptr && opened->opened != nullptr) {
            opened->mixer = std::thread(Run, opened);
            WaitForSingleObject(opened->opened, INFINITE);
        }
        if (!opened->playing) {
            if (opened->mixer.joinable()) opened->mixer.join();
            Release(opened);
            return false;
        }
        device = opened;
        return true;
    }

    void Close() override {
        if (device == nullptr) return;
        {
            std::lock_guard<std::mutex> hold(audioLock);
            device->stopping = true;
        }
        SetEvent(device->wake);
        device->mixer.join();
        Release(device);
        device = nullptr;
    }

    // Under audioLock: the next frames mixed are the song's first.
    void SongStarted(FMUSIC_MODULE* song) override {
        song->clock.Reset();
        if (device == nullptr) return;
        // The timer carries the clock up to two buffers past the position
        // last noted: as long as the device may stand still before it
        // counts as stopped.
        song->clock.SetBufferLength(kBufferMs);
        device->songStartFrame = device->framesWritten;
        device->lastMovedNs = WallNs();
    }

    // The clock follows the frame heard, from when the position last moved,
    // and real time once the device has stopped.
    int SongTime(FMUSIC_MODULE* song) override {
        const std::int64_t nowNs = WallNs();
        if (device != nullptr && song == soundState.playing) {
            const double stillMs = (nowNs - device->lastMovedNs) / 1e6;
            const double heardMs =
                (device->heardFrame - static_cast<double>(device->songStartFrame)) * 1000.0 / device->rate;
            if (stillMs > kStalledMs) {
                song->clock.Anchor(heardMs + stillMs, nowNs);
            } else {
                song->clock.Anchor(heardMs, device->lastMovedNs);
            }
        }
        return song->clock.Read(nowNs);
    }
};

}  // namespace

SoundOutput& DeviceOutput() {
    // Never destroyed: the platform's exit handler may still stop it after
    // the program's static objects are gone.
    static Device* const output = new Device;
    return *output;
}
