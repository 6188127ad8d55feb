// Song loading and block-wise mixing over libopenmpt.
#include "sound/song.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "file/read_file.h"
#include "platform/fmod.h"
#include "sound/xm_check.h"

namespace {

// Largest song file read: a size no real XM reaches (the demo's song is
// under half a MiB), so a huge file is refused before memory is taken for it.
constexpr std::int64_t kMaxSongFileBytes = 64 * 1024 * 1024;  // bytes

// Reads the whole song file. Answers an FMOD_ERRORS code.
int ReadSongFile(const char* path, std::vector<std::uint8_t>* data) {
    std::string reason;  // the codes say enough for the song's message box
    switch (ReadWholeFile(path, kMaxSongFileBytes, data, &reason)) {
        case FileFault::None: return FMOD_ERR_NONE;
        case FileFault::CannotOpen:
        case FileFault::NotRegular: return FMOD_ERR_FILE_NOTFOUND;
        case FileFault::OutOfMemory: return FMOD_ERR_MEMORY;
        case FileFault::TooLarge:
        case FileFault::ReadError: return FMOD_ERR_FILE_BAD;
    }
    return FMOD_ERR_FILE_BAD;
}

// What kind of data this is: 0 a module, else FMOD_ERR_FILE_FORMAT or
// FMOD_ERR_FILE_BAD (an XM file whose declared contents are not all there).
int ClassifyModule(const std::vector<std::uint8_t>& data) {
    if (XmHasSignature(data.data(), data.size())) {
        return XmDeclaredSizesFit(data.data(), data.size()) ? FMOD_ERR_NONE : FMOD_ERR_FILE_BAD;
    }
    const int probe = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT,
                                                data.data(), data.size(), data.size(),
                                                openmpt_log_func_silent, nullptr,
                                                openmpt_error_func_ignore, nullptr, nullptr, nullptr);
    return probe == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS ? FMOD_ERR_NONE : FMOD_ERR_FILE_FORMAT;
}

// The fixed render parameters (see song.h). tests/support/reference_render.cpp
// keeps its own copy of them on purpose, so that a change here shows.
void SetRenderParameters(openmpt_module* module) {
    openmpt_module_set_repeat_count(module, -1);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, -1);
    openmpt_module_ctl_set_integer(module, "dither", 0);
}

}  // namespace

int SoundLoadSong(const char* path, int rate, FMUSIC_MODULE** song) {
    *song = nullptr;
    if (path == nullptr) return FMOD_ERR_INVALID_PARAM;

    std::vector<std::uint8_t> data;
    if (const int error = ReadSongFile(path, &data)) return error;
    if (const int error = ClassifyModule(data)) return error;

    int openmptError = OPENMPT_ERROR_OK;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_store,
        nullptr, &openmptError, nullptr, nullptr);
    if (module == nullptr) {
        return openmptError == OPENMPT_ERROR_OUT_OF_MEMORY ? FMOD_ERR_MEMORY : FMOD_ERR_FILE_BAD;
    }
    SetRenderParameters(module);

    FMUSIC_MODULE* loaded = new (std::nothrow) FMUSIC_MODULE;
    if (loaded == nullptr) {
        openmpt_module_destroy(module);
        return FMOD_ERR_MEMORY;
    }
    try {
        loaded->block.resize(2 * kRenderBlockFrames);
    } catch (const std::bad_alloc&) {
        openmpt_module_destroy(module);
        delete loaded;
        return FMOD_ERR_MEMORY;
    }
    loaded->module = module;
    loaded->rate = rate;
    *song = loaded;
    return FMOD_ERR_NONE;
}

void SoundFreeSong(FMUSIC_MODULE* song) {
    if (song == nullptr) return;
    openmpt_module_destroy(song->module);
    delete song;
}

void SoundRewindSong(FMUSIC_MODULE* song) {
    // A song that never played is left alone: a seek would reset libopenmpt's
    // state in its own way, and a fresh song must sound as libopenmpt's own
    // render of the file does.
    if (song->framesMixed == 0 && song->blockFrames == 0) return;
    openmpt_module_set_position_order_row(song->module, 0, 0);
    song->blockFrames = 0;
    song->blockUsed = 0;
    song->framesMixed = 0;
}

void SoundMixSong(FMUSIC_MODULE* song, std::int16_t* out, int frames) {
    song->framesMixed += frames;
    while (frames > 0) {
        if (song->blockUsed == song->blockFrames) {
            song->blockUsed = 0;
            song->blockFrames = static_cast<int>(openmpt_module_read_interleaved_stereo(
                song->module, song->rate, kRenderBlockFrames, song->block.data()));
            if (song->blockFrames == 0) {  // nothing to play: silence
                std::memset(out, 0, sizeof(std::int16_t) * 2 * frames);
                return;
            }
        }
        const int take = std::min(frames, song->blockFrames - song->blockUsed);
        std::memcpy(out, song->block.data() + 2 * song->blockUsed, sizeof(std::int16_t) * 2 * take);
        song->blockUsed += take;
        out += 2 * take;
        frames -= take;
    }
}
