// Output to Windows' default sound device through waveOut (winmm), 16-bit
// stereo: present on every Windows, and what Wine plays through PulseAudio.
#include <cstring>
#include <thread>

#include "platform/win32.h"
#include "sound/state.h"

#include <mmsystem.h>

namespace {

constexpr int kBufferFrames = 2048;  // frames per device buffer (46 ms at 44100 Hz)
constexpr int kBufferCount = 8;      // buffers queued at once: 370 ms mixed ahead of the listener
// A device whose position has not moved for as long as this many buffers
// play has stopped playing (its sound server went away) or never began: the
// clock then runs on real time from the position last heard, as with no
// device at all.
constexpr int kStalledBuffers = 4;

// The open device; zero when none is.
struct WaveOutDevice {
    HWAVEOUT handle = nullptr;
    HANDLE refill = nullptr;  // signalled by the device whenever a buffer has played
    std::thread mixer;
    bool stopping = false;    // under audioLock: the mixer ends
    int rate = 0;             // Hz
    WAVEHDR headers[kBufferCount] = {};
    std::int16_t samples[kBufferCount][kBufferFrames * 2] = {};
    std::uint64_t framesWritten = 0;     // frames handed to the device since it opened
    std::uint64_t songStartFrame = 0;    // device frame at which the playing song's first frame plays
    std::uint64_t lastPlayed = 0;        // the device's position when it last moved, frames
    std::int64_t lastMovedNs = 0;        // when it did (or the song started)
};
WaveOutDevice* device = nullptr;

// Under audioLock: the next frames of the playing song, or silence, into
// buffer `i`, and the buffer to the device.
void Refill(int i) {
    WAVEHDR& header = device->headers[i];
    std::int16_t* out = device->samples[i];
    if (soundState.playing != nullptr) {
        SoundMixSong(soundState.playing, out, kBufferFrames);
    } else {
        std::memset(out, 0, sizeof device->samples[i]);
    }
    header.dwFlags &= ~WHDR_DONE;
    waveOutWrite(device->handle, &header, sizeof header);
    device->framesWritten += kBufferFrames;
}

// The mixer thread: every buffer the device has played is filled again.
void Mix() {
    for (;;) {
        WaitForSingleObject(device->refill, 50);
        std::lock_guard<std::mutex> hold(audioLock);
        if (device->stopping) return;
        for (int i = 0; i < kBufferCount; ++i) {
            if ((device->headers[i].dwFlags & WHDR_DONE) != 0) Refill(i);
        }
    }
}

// Under audioLock: frames the device has played since it opened.
std::uint64_t FramesPlayed() {
    MMTIME position{};
    position.wType = TIME_SAMPLES;
    if (waveOutGetPosition(device->handle, &position, sizeof position) != MMSYSERR_NOERROR ||
        position.wType != TIME_SAMPLES) {
        return 0;
    }
    // The count is 32 bits wide: 27 hours at 44100 Hz. Unwrapped against
    // what was written, which is never more than the queue ahead of it.
    const std::uint64_t written = device->framesWritten;
    std::uint64_t played = (written & ~std::uint64_t{0xFFFFFFFF}) | position.u.sample;
    if (played > written) played -= std::uint64_t{1} << 32;
    return played;
}

class Device final : public SoundOutput {
public:
    bool Open(int rate) override {
        if (device != nullptr) return true;
        auto* opened = new WaveOutDevice;
        opened->rate = rate;
        opened->refill = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = static_cast<DWORD>(rate);
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        if (opened->refill == nullptr ||
            waveOutOpen(&opened->handle, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(opened->refill), 0,
                        CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            if (opened->refill != nullptr) CloseHandle(opened->refill);
            delete opened;
            return false;
        }
        for (int i = 0; i < kBufferCount; ++i) {
            WAVEHDR& header = opened->headers[i];
            header.lpData = reinterpret_cast<LPSTR>(opened->samples[i]);
            header.dwBufferLength = sizeof opened->samples[i];
            waveOutPrepareHeader(opened->handle, &header, sizeof header);
            header.dwFlags |= WHDR_DONE;  // free to fill
        }
        device = opened;
        device->mixer = std::thread(Mix);
        SetEvent(device->refill);
        return true;
    }

    void Close() override {
        if (device == nullptr) return;
        {
            std::lock_guard<std::mutex> hold(audioLock);
            device->stopping = true;
        }
        SetEvent(device->refill);
        device->mixer.join();
        waveOutReset(device->handle);
        for (WAVEHDR& header : device->headers) waveOutUnprepareHeader(device->handle, &header, sizeof header);
        waveOutClose(device->handle);
        CloseHandle(device->refill);
        delete device;
        device = nullptr;
    }

    // Under audioLock: the next buffer filled mixes the song's first frame.
    void SongStarted(FMUSIC_MODULE* song) override {
        song->clock.Reset();
        if (device == nullptr) return;
        song->clock.SetBufferLength(kBufferFrames * 1000.0 / device->rate);
        device->songStartFrame = device->framesWritten;
        device->lastMovedNs = WallNs();
    }

    // The device says how many frames it has played: what the listener
    // hears now. The clock follows it, and real time once it has stopped.
    int SongTime(FMUSIC_MODULE* song) override {
        const std::int64_t nowNs = WallNs();
        if (device != nullptr && song == soundState.playing) {
            const std::uint64_t played = FramesPlayed();
            if (played != device->lastPlayed) {
                device->lastPlayed = played;
                device->lastMovedNs = nowNs;
            }
            const double stillMs = (nowNs - device->lastMovedNs) / 1e6;
            const double heardFrames = static_cast<double>(played) - static_cast<double>(device->songStartFrame);
            double heardMs = heardFrames * 1000.0 / device->rate;
            if (stillMs > kStalledBuffers * kBufferFrames * 1000.0 / device->rate) heardMs += stillMs;
            song->clock.Anchor(heardMs, nowNs);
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
