// plix-render-song SONG.xm [OUT.wav]: plays a song once through libopenmpt
// (44100 Hz stereo, default gain) and prints its length, its peak and the
// RMS level of every 5-second window; with OUT.wav also writes the render
// as 16-bit PCM for listening or for drawing a spectrogram.
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kRate = 44100;  // frames/s

// Emits the low `bytes` bytes of v, lowest first, as WAV fields require on any host: 44100
// (0xAC44) in two bytes goes out as 44 AC.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const char* path, const std::vector<float>& stereo) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(stereo.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data chunk header make 36.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 2, 2);  // channels
    Put(out, kRate, 4);
    // Bytes per second: a frame is two 16-bit samples, so 4 bytes, which is also the block size in
    // the next field.
    Put(out, kRate * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (float v : stereo) {
        // The float render can go beyond full scale. Without the clamp, 1.2 would scale to 39320,
        // which does not fit in 16 bits and would wrap to a negative sample.
        const double clamped = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(v)));
        Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0))), 2);
    }
    // Stream errors stick, so a failed open or an earlier failed write also gives false here.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: plix-render-song SONG.xm [OUT.wav]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty()) {
        std::fprintf(stderr, "plix-render-song: cannot read %s\n", argv[1]);
        return 1;
    }
    openmpt_module* mod = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (mod == nullptr) {
        std::fprintf(stderr, "plix-render-song: libopenmpt cannot load %s\n", argv[1]);
        return 1;
    }
    std::printf("duration %.3f s, %d channels, %d orders\n", openmpt_module_get_duration_seconds(mod),
                openmpt_module_get_num_channels(mod), openmpt_module_get_num_orders(mod));

    std::vector<float> stereo;
    std::vector<float> buffer(2 * 1024);
    for (;;) {
        // The count is in frames, each filling two floats of the buffer. It may be below 1024 near
        // the end, so only 2 * frames values are kept; 0 means the song has ended.
        const std::size_t frames = openmpt_module_read_interleaved_float_stereo(mod, kRate, 1024, buffer.data());
        if (frames == 0) break;
        stereo.insert(stereo.end(), buffer.begin(), buffer.begin() + static_cast<long>(2 * frames));
    }
    openmpt_module_destroy(mod);

    double peak = 0.0;
    // An even count keeps each window starting on a left sample.
    const std::size_t window = 5 * kRate * 2;  // samples per 5 s
    for (std::size_t start = 0; start < stereo.size(); start += window) {
        double sum = 0.0;
        std::size_t n = 0;
        // The last window may be shorter, so n counts the samples really summed and keeps its mean
        // correct.
        for (std::size_t i = start; i < stereo.size() && i < start + window; ++i, ++n) {
            sum += static_cast<double>(stereo[i]) * stereo[i];
            peak = std::fmax(peak, std::fabs(static_cast<double>(stereo[i])));
        }
        // The mean square needs 10 * log10, equal to 20 * log10 of the RMS. The tiny offset makes
        // silence print -300 dB instead of minus infinity.
        std::printf("%4zu s  RMS %6.1f dBFS\n", start / (kRate * 2), 10.0 * std::log10(sum / n + 1e-30));
    }
    std::printf("rendered %.3f s, peak %.3f (%.1f dBFS)\n", stereo.size() / 2.0 / kRate, peak,
                20.0 * std::log10(peak + 1e-30));
    if (argc == 3 && !WriteWav(argv[2], stereo)) {
        std::fprintf(stderr, "plix-render-song: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
