// Nothing at all, to time the rendering alone (--render-only).
#include "capture/capture_sink.h"

namespace {

// Every call succeeds without looking at its arguments, so a capture runs its whole course from
// Start to Finish with `error` left as it was and nothing for Abandon to undo.
class NullSink : public CaptureSink {
public:
    bool Start(std::string&) override { return true; }
    bool WriteFrame(std::int64_t, const std::vector<std::uint8_t>&, std::string&) override { return true; }
    bool WriteAudio(const std::int16_t*, std::int64_t, std::string&) override { return true; }
    bool Finish(std::string&) override { return true; }
    void Abandon() override {}
};

}  // namespace

std::unique_ptr<CaptureSink> MakeNullSink() { return std::make_unique<NullSink>(); }
