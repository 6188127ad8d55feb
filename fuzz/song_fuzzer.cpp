// libFuzzer target for song loading: any bytes written to a file and loaded
// through SoundLoadSong (the loader behind FMUSIC_LoadSong) either load or
// are refused with one of the loader's file error codes, without crashes or
// leaks. A song that loads is played for a few blocks, rewound and played
// again, as the demo's output would play it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fmod.h"
#include "platform/sound/song.h"

namespace {

constexpr int kRate = 44100;                          // Hz, the demo's mix rate
constexpr int kPlayFrames = 3 * kRenderBlockFrames;   // frames played per pass

// One file per fuzzing process, rewritten for every input.
const std::string& InputPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                           "/plix-song-fuzz-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) {
            std::perror("song_fuzzer: mkstemp");
            std::abort();
        }
        close(fd);
        std::atexit([] { std::remove(InputPath().c_str()); });
        return name;
    }();
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        std::perror("song_fuzzer: writing the input file");
        std::abort();
    }
    std::fclose(file);
}

// Plays `frames` frames and checks that the song stays playable.
void Play(FMUSIC_MODULE* song, std::vector<std::int16_t>* audio) {
    SoundMixSong(song, audio->data(), kPlayFrames);
    if (song->blockUsed > song->blockFrames || song->blockFrames > kRenderBlockFrames) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    FMUSIC_MODULE* song = nullptr;
    const int error = SoundLoadSong(InputPath().c_str(), kRate, &song);
    if (error != FMOD_ERR_NONE) {
        // The file is there, so only "not a module", "broken" or "out of
        // memory" may come back, and never with a song.
        const bool known = error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD ||
                           error == FMOD_ERR_MEMORY;
        if (!known || song != nullptr) __builtin_trap();
        return 0;
    }
    if (song == nullptr) __builtin_trap();
    std::vector<std::int16_t> audio(2 * kPlayFrames);
    Play(song, &audio);
    SoundRewindSong(song);
    Play(song, &audio);
    SoundFreeSong(song);
    return 0;
}
