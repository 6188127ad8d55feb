#include "tests/support/reference_render.h"

#include <libopenmpt/libopenmpt.h>

namespace plixtest {

// An independent copy, on purpose, of the render parameters the sound
// library stand-in sets (platform/sound/song.cpp): were the stand-in's
// changed by mistake, the tests comparing against this render would fail.
namespace {
constexpr std::int32_t kRate = 44100;    // Hz
constexpr std::size_t kBlockFrames = 512;  // frames per libopenmpt call, as the stand-in asks
}  // namespace

std::vector<std::int16_t> ReferenceRender(const std::vector<std::uint8_t>& song, std::size_t frames) {
    openmpt_module* module =
        openmpt_module_create_from_memory2(song.data(), song.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr) return {};
    openmpt_module_set_repeat_count(module, -1);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, -1);
    openmpt_module_ctl_set_integer(module, "dither", 0);

    std::vector<std::int16_t> out;
    std::vector<std::int16_t> block(2 * kBlockFrames);
    while (out.size() < 2 * frames) {
        const std::size_t got = openmpt_module_read_interleaved_stereo(module, kRate, kBlockFrames, block.data());
        if (got == 0) break;
        out.insert(out.end(), block.begin(), block.begin() + static_cast<long>(2 * got));
    }
    openmpt_module_destroy(module);
    out.resize(2 * frames, 0);  // silence after a song that ended
    return out;
}

}  // namespace plixtest
