// Reads the song clock at 60 Hz for a while under SDL's dummy audio driver
// and reports how smooth it is: the share of frames that read the same time
// as the frame before, the largest step back, the average step, and the
// jitter: the root mean square of (step - 1000/60 ms). Readings of 0 at the
// very start (the first buffer has not reached the listener yet) are
// counted apart.
//
// For comparison, the same figures for libopenmpt's own render position,
// played by a plain SDL callback and read the same way (after the
// stand-in's run: the dummy driver opens one device at a time), and for a
// perfect clock (the monotonic timer in whole ms) read at the same moments
// as the stand-in's: the jitter that this loop's own wake-ups and the
// rounding to whole ms put into any clock.
//
// Usage: plix_bench_clock [song.xm] [seconds]   (defaults: a corpus song, 10 s each)
// Targets: no repeated reading, no step back, jitter below 0.5 ms.
#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/fmod.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;  // ideal step at 60 frames per second

struct Figures {
    int frames = 0;
    int silentStart = 0;        // readings of 0 at the start: the song is not heard yet
    int steps = 0;              // frame-to-frame steps measured
    int repeats = 0;            // readings equal to the one before
    double largestBackMs = 0;   // largest step back, ms (0 = never)
    double meanStepMs = 0;      // average step, ms (the audio's rate against the timer's)
    double jitterMs = 0;        // root mean square of (step - kFrameMs), ms
};

Figures Measure(const std::vector<double>& readings) {
    Figures f;
    f.frames = static_cast<int>(readings.size());
    // Until the first buffer reaches the listener (one to two device
    // buffers after the song starts) the clock reads 0: those frames are
    // counted apart, not as repeats.
    std::size_t zeros = 0;
    while (zeros < readings.size() && readings[zeros] == 0) ++zeros;
    f.silentStart = static_cast<int>(zeros);
    const std::size_t first = zeros > 0 ? zeros - 1 : 0;  // the last 0 is the first step's base
    double sum = 0, sumSquares = 0;
    for (std::size_t i = first + 1; i < readings.size(); ++i) {
        const double step = readings[i] - readings[i - 1];
        if (step == 0) ++f.repeats;
        if (-step > f.largestBackMs) f.largestBackMs = -step;
        const double error = step - kFrameMs;
        sum += step;
        sumSquares += error * error;
        ++f.steps;
    }
    f.meanStepMs = sum / std::max(1, f.steps);
    f.jitterMs = std::sqrt(sumSquares / std::max(1, f.steps));
    return f;
}

void Print(const char* what, const Figures& f) {
    std::printf("%-27s frames %d (first %d read 0)  repeated %.2f %%  step back %.3f ms  "
                "mean step %.3f ms  jitter %.3f ms\n",
                what, f.frames, f.silentStart, 100.0 * f.repeats / std::max(1, f.steps),
                f.largestBackMs, f.meanStepMs, f.jitterMs);
}

// libopenmpt played by a plain SDL callback; the render position is the clock.
struct RawPlayer {
    openmpt_module* module = nullptr;
};

void RawCallback(void* user, Uint8* stream, int bytes) {
    auto* player = static_cast<RawPlayer*>(user);
    openmpt_module_read_interleaved_stereo(player->module, 44100, bytes / 4,
                                           reinterpret_cast<std::int16_t*>(stream));
}

}  // namespace

// Reads `read` once per frame at 60 Hz for `frames` frames.
template <typename Read>
std::vector<double> ReadAt60Hz(int frames, Read read) {
    std::vector<double> readings;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        readings.push_back(read());
    }
    return readings;
}

int main(int argc, char** argv) {
    const std::string path =
        argc > 1 ? argv[1] : std::string(PLIX_CORPUS_DIR) + "/xm/music/drozerix_crush.xm";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const int frames = static_cast<int>(seconds * 60.0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The stand-in's clock.
    if (!FSOUND_Init(44100, 32, 0)) {
        std::fprintf(stderr, "plix_bench_clock: no audio output (error %d)\n", FSOUND_GetError());
        return 1;
    }
    FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
    if (song == nullptr) {
        std::fprintf(stderr, "plix_bench_clock: cannot load %s (error %d)\n", path.c_str(),
                     FSOUND_GetError());
        FSOUND_Close();
        return 1;
    }
    FMUSIC_PlaySong(song);
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> wall;  // what a perfect clock would read at the same moments
    const std::vector<double> clock = ReadAt60Hz(frames, [&] {
        wall.push_back(std::floor(std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count()));
        return FMUSIC_GetTime(song);
    });
    FMUSIC_FreeSong(song);
    FSOUND_Close();

    // libopenmpt's render position, played by a plain callback on the same
    // driver (the dummy driver opens one device at a time).
    std::ifstream file(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(file)), {});
    RawPlayer raw;
    raw.module = openmpt_module_create_from_memory2(data.data(), data.size(), nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr);
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = RawCallback;
    wanted.userdata = &raw;
    SDL_AudioDeviceID rawDevice = 0;
    if (raw.module == nullptr || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        (rawDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0)) == 0) {
        std::fprintf(stderr, "plix_bench_clock: cannot start the comparison player: %s\n",
                     SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(rawDevice, 0);
    const std::vector<double> position = ReadAt60Hz(frames, [&] {
        SDL_LockAudioDevice(rawDevice);
        const double ms = std::floor(openmpt_module_get_position_seconds(raw.module) * 1000.0);
        SDL_UnlockAudioDevice(rawDevice);
        return ms;
    });
    SDL_CloseAudioDevice(rawDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    openmpt_module_destroy(raw.module);

    std::printf("song %s, %.1f s each at 60 Hz, dummy audio driver\n", path.c_str(), seconds);
    Print("FMUSIC_GetTime", Measure(clock));
    Print("libopenmpt render position", Measure(position));
    Print("steady_clock (this loop)", Measure(wall));
    return 0;
}
