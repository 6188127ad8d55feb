#include "tools/song/synth.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace plixsong {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;       // frames/s of every synthesised sample
constexpr double kMiddleC = 261.6256;   // Hz, XM note C-4

// Fixed-seed noise: the same values on every machine, -1..1.
class Noise {
public:
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t state_ = 12345u;
};

// Scales the wave so its largest magnitude is peak (0..1 of full scale).
std::vector<std::int16_t> ToPcm(const std::vector<double>& wave, double peak) {
    double largest = 1e-12;
    for (double v : wave) largest = std::fmax(largest, std::fabs(v));
    std::vector<std::int16_t> pcm(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::lround(wave[i] / largest * peak * 32767.0));
    }
    return pcm;
}

// Relative note and finetune that make C-4 play the sample at rate frames/s.
void Tune(Instrument& in, double rate) {
    const double semitones = 12.0 * std::log2(rate / 8363.0);
    const double whole = std::floor(semitones + 0.5);
    const double fine = std::floor(16.0 * (semitones - whole) + 0.5);  // 1/16 semitone
    in.relativeNote = static_cast<std::int8_t>(whole);
    in.finetune = static_cast<std::int8_t>(8.0 * fine);
}

// Tunes a sample whose fundamental is f0 Hz so notes sound at their pitch.
void TunePitched(Instrument& in, double f0) { Tune(in, kRate * kMiddleC / f0); }

// Band-limited sawtooth-like wave: partial h of fundamental cycles (whole
// cycles over the frames of the result) with amplitude 1/h, rolled off
// above brightness partials; odd-only gives a square-like wave.
void AddPartials(std::vector<double>& wave, int cycles, double brightness, bool oddOnly, double gain) {
    const double frames = static_cast<double>(wave.size());
    const int limit = static_cast<int>(0.45 * frames / cycles);  // stay below Nyquist
    for (int h = 1; h <= limit; ++h) {
        if (oddOnly && h % 2 == 0) continue;
        const double amp = gain / h / (1.0 + (h / brightness) * (h / brightness));
        if (amp < 1e-4 * gain) break;
        const double step = 2.0 * kPi * h * cycles / frames;
        for (std::size_t i = 0; i < wave.size(); ++i) wave[i] += amp * std::sin(step * static_cast<double>(i));
    }
}

Instrument Looped(const char* name, std::vector<double> wave, double peak, double f0) {
    Instrument in;
    in.name = name;
    in.pcm = ToPcm(wave, peak);
    in.loopStart = 0;
    in.loopLength = static_cast<std::uint32_t>(in.pcm.size());
    TunePitched(in, f0);
    return in;
}

Instrument OneShot(const char* name, const std::vector<double>& wave, double peak) {
    Instrument in;
    in.name = name;
    in.pcm = ToPcm(wave, peak);
    Tune(in, kRate);  // C-4 plays the drum as recorded
    return in;
}

// Noise through a one-pole high-pass (cutoff about hz) with envelope env(t).
template <typename Env>
std::vector<double> HighNoise(double seconds, double hz, Env env, std::uint32_t skip) {
    Noise noise;
    for (std::uint32_t i = 0; i < skip; ++i) noise.Next();
    const std::size_t n = static_cast<std::size_t>(seconds * kRate);
    std::vector<double> wave(n);
    const double a = std::exp(-2.0 * kPi * hz / kRate);
    double lastIn = 0.0, lastOut = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = noise.Next();
        const double y = a * (lastOut + x - lastIn);
        lastIn = x;
        lastOut = y;
        wave[i] = y * env(static_cast<double>(i) / kRate);
    }
    return wave;
}

}  // namespace

Instrument MakeKick() {
    const std::size_t n = static_cast<std::size_t>(0.40 * kRate);
    std::vector<double> wave(n);
    Noise noise;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 46.0 + 120.0 * std::exp(-t / 0.03);  // pitch drop
        phase += 2.0 * kPi * hz / kRate;
        const double body = std::sin(phase) * std::exp(-t / 0.16) * std::fmin(1.0, t / 0.002);
        const double click = noise.Next() * 0.25 * std::exp(-t / 0.003);
        wave[i] = std::tanh(1.8 * (body + click));
    }
    return OneShot("kick", wave, 0.95);
}

Instrument MakeSnare() {
    std::vector<double> wave = HighNoise(0.30, 900.0, [](double t) { return std::exp(-t / 0.07); }, 1000);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        wave[i] = 0.8 * wave[i] + 0.55 * std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.045) +
                  0.25 * std::sin(2.0 * kPi * 330.0 * t) * std::exp(-t / 0.03);
    }
    return OneShot("snare", wave, 0.95);
}

Instrument MakeClosedHat() {
    Instrument in = OneShot("closed hat", HighNoise(0.08, 7000.0, [](double t) { return std::exp(-t / 0.014); }, 2000), 0.9);
    in.panning = 160;  // a little to the right
    return in;
}

Instrument MakeOpenHat() {
    Instrument in = OneShot(
        "open hat", HighNoise(0.35, 6000.0, [](double t) { return std::exp(-t / 0.09) * std::fmin(1.0, t / 0.002); }, 3000),
        0.9);
    in.panning = 160;
    return in;
}

Instrument MakeCrash() {
    std::vector<double> wave = HighNoise(1.8, 3500.0, [](double t) { return std::exp(-t / 0.55) * std::fmin(1.0, t / 0.004); }, 4000);
    // A few inharmonic partials give the noise a metallic ring.
    const double partials[] = {3150.0, 4270.0, 5830.0, 7410.0};
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double ring = 0.0;
        for (double hz : partials) ring += std::sin(2.0 * kPi * hz * t);
        wave[i] += 0.08 * ring * std::exp(-t / 0.8);
    }
    Instrument in = OneShot("crash", wave, 0.9);
    in.panning = 150;
    return in;
}

Instrument MakeBass() {
    // 4 cycles in 2048 frames: f0 = 86.13 Hz. A mellow saw plus a sine at the
    // fundamental for weight.
    std::vector<double> wave(2048, 0.0);
    AddPartials(wave, 4, 7.0, false, 1.0);
    for (std::size_t i = 0; i < wave.size(); ++i) wave[i] += 0.6 * std::sin(2.0 * kPi * 4.0 * static_cast<double>(i) / 2048.0);
    Instrument in = Looped("bass", wave, 0.9, 4.0 * kRate / 2048.0);
    in.volumeEnvelope = {{0, 64}, {6, 50}, {24, 40}, {80, 34}};
    in.sustainPoint = 3;
    in.fadeout = 1500;
    return in;
}

Instrument MakePad() {
    // Five detuned saws with 162..166 cycles in 32768 frames (about 220 Hz,
    // neighbours 10 cents apart): a slowly shimmering chorus.
    std::vector<double> wave(32768, 0.0);
    for (int k = 162; k <= 166; ++k) AddPartials(wave, k, 6.0, false, 1.0);
    Instrument in = Looped("pad", wave, 0.85, 164.0 * kRate / 32768.0);
    in.volumeEnvelope = {{0, 0}, {20, 56}, {50, 64}, {120, 54}};
    in.sustainPoint = 3;
    in.fadeout = 400;
    return in;
}

Instrument MakeLead() {
    // Two detuned voices (164 and 165 cycles in 16384 frames, about 441 Hz),
    // half square, half saw.
    std::vector<double> wave(16384, 0.0);
    for (int k = 164; k <= 165; ++k) {
        AddPartials(wave, k, 9.0, true, 0.7);
        AddPartials(wave, k, 9.0, false, 0.4);
    }
    Instrument in = Looped("lead", wave, 0.85, 164.5 * kRate / 16384.0);
    in.volumeEnvelope = {{0, 0}, {2, 64}, {14, 50}, {40, 44}};
    in.sustainPoint = 3;
    in.fadeout = 900;
    in.vibratoDepth = 3;
    in.vibratoRate = 10;
    in.vibratoSweep = 40;
    return in;
}

Instrument MakeBell() {
    // Two-operator FM: a 440 Hz carrier modulated at twice its frequency,
    // the modulation dying away faster than the tone.
    const std::size_t n = static_cast<std::size_t>(0.9 * kRate);
    std::vector<double> wave(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double index = 2.2 * std::exp(-t / 0.10);
        const double mod = index * std::sin(2.0 * kPi * 880.0 * t);
        wave[i] = std::sin(2.0 * kPi * 440.0 * t + mod) * std::exp(-t / 0.30) * std::fmin(1.0, t / 0.001);
    }
    Instrument in;
    in.name = "bell";
    in.panning = 96;  // a little to the left, away from the hats
    in.pcm = ToPcm(wave, 0.9);
    TunePitched(in, 440.0);
    return in;
}

}  // namespace plixsong
