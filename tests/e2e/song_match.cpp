// plix-e2e-song-match SONG.xm AUDIO.raw MIN_SECONDS [MAX_SECONDS]
//
// Checks that AUDIO.raw, what SDL's `disk` audio driver wrote while the demo
// ran (44100 Hz, interleaved stereo, signed 16-bit, native byte order), is
// the song, played from its beginning without a gap, for at least
// MIN_SECONDS (and at most MAX_SECONDS) of song time, and silence after it.
//
// The reference is rendered here, straight from libopenmpt, with the render
// parameters the demo promises for every song: 44100 Hz int16 stereo, no
// dither, 8-tap interpolation, 100 % stereo separation, 0 mB gain, default
// volume ramping, endless repeat, 512 frames per call (libopenmpt's output
// depends slightly on how the render is cut into calls). With those equal
// the comparison is sample for sample: after the leading silence of both,
// the file must equal the render up to the moment the demo stopped the
// song, and be silent from there to its end. Any other difference is a
// fault on the way from the song to the device: a lost or repeated buffer,
// a restart, a pause, a wrong rate or format.
//
// Prints how much of the song the file holds ("song played 12.345 s", song
// time from the song's first frame). Exit 0 when all holds, 1 when not,
// 2 on bad usage or unreadable input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/reference_render.h"

namespace {

using plixtest::ReadBytes;
using plixtest::ReferenceRender;

constexpr int kRate = 44100;        // frames/s

// Index of the first frame of interleaved stereo `samples` that is not silent.
std::size_t FirstSound(const std::vector<std::int16_t>& samples) {
    std::size_t frame = 0;
    while (2 * frame + 1 < samples.size() && samples[2 * frame] == 0 && samples[2 * frame + 1] == 0) ++frame;
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || std::atof(argv[3]) <= 0.0) {
        std::fprintf(stderr, "usage: plix-e2e-song-match SONG.xm AUDIO.raw MIN_SECONDS [MAX_SECONDS]\n");
        return 2;
    }
    const double minSeconds = std::atof(argv[3]);
    const double maxSeconds = argc == 5 ? std::atof(argv[4]) : 1e9;
    const std::vector<std::uint8_t> song = ReadBytes(argv[1]);
    const std::vector<std::uint8_t> raw = ReadBytes(argv[2]);
    if (song.empty() || raw.empty()) {
        std::fprintf(stderr, "song-match: cannot read %s\n", song.empty() ? argv[1] : argv[2]);
        return 2;
    }
    std::vector<std::int16_t> audio(raw.size() / sizeof(std::int16_t));
    std::memcpy(audio.data(), raw.data(), audio.size() * sizeof(std::int16_t));
    const std::size_t audioFrames = audio.size() / 2;

    // Line up the first sound of the file with the first sound of the song.
    const std::size_t start = FirstSound(audio);
    if (start == audioFrames) {
        std::printf("MISMATCH: the audio file is silent\n");
        return 1;
    }
    const std::vector<std::int16_t> probe = ReferenceRender(song, 60 * kRate);
    const std::size_t songLead = FirstSound(probe);
    if (songLead == probe.size() / 2) {
        std::fprintf(stderr, "song-match: libopenmpt renders no sound from %s\n", argv[1]);
        return 2;
    }
    const std::vector<std::int16_t> reference = ReferenceRender(song, songLead + audioFrames - start);
    if (reference.size() < 2 * (songLead + audioFrames - start)) {
        std::fprintf(stderr, "song-match: libopenmpt cannot render %s for as long as the file\n", argv[1]);
        return 2;
    }

    // The song, sample for sample, until the demo stopped it ...
    std::size_t same = 0;  // frames
    while (start + same < audioFrames && audio[2 * (start + same)] == reference[2 * (songLead + same)] &&
           audio[2 * (start + same) + 1] == reference[2 * (songLead + same) + 1]) {
        ++same;
    }
    const double played = static_cast<double>(songLead + same) / kRate;  // song time, s
    std::printf("leading silence %.3f s, song played %.3f s, file %.3f s\n", static_cast<double>(start) / kRate,
                played, static_cast<double>(audioFrames) / kRate);
    // ... and silence after it.
    for (std::size_t frame = start + same; frame < audioFrames; ++frame) {
        if (audio[2 * frame] != 0 || audio[2 * frame + 1] != 0) {
            std::printf("MISMATCH: sound that is not the song at %.5f s of song time (file %d %d, song %d %d)\n",
                        static_cast<double>(songLead + frame - start) / kRate, audio[2 * frame],
                        audio[2 * frame + 1], reference[2 * (songLead + frame - start)],
                        reference[2 * (songLead + frame - start) + 1]);
            return 1;
        }
    }
    if (played < minSeconds || played > maxSeconds) {
        std::printf("MISMATCH: the song played %.3f s, want %s to %s s\n", played, argv[3],
                    argc == 5 ? argv[4] : "any");
        return 1;
    }
    std::printf("match: the song sample for sample, then silence\n");
    return 0;
}
