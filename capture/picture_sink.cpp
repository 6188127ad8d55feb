// The one picture of --at: a PNG file, written under another name beside it
// and renamed when complete (see WritePng), so that it is whole or absent.
#include <filesystem>

#include "capture/capture_sink.h"
#include "capture/image_files.h"
#include "capture/output_lock.h"
#include "capture/paths.h"

namespace {

namespace fs = std::filesystem;

class PictureSink : public CaptureSink {
public:
    explicit PictureSink(const CaptureOptions& options) : options_(options) {}

    ~PictureSink() override { Abandon(); }

    bool Start(std::string& error) override {
        return OutputFile(options_.output, target_, error) && lock_.ClaimFile(target_, options_.output, error);
    }

    bool WriteFrame(std::int64_t, const std::vector<std::uint8_t>& rgb, std::string& error) override {
        if (WritePng(target_.string(), options_.width, options_.height, rgb, error)) return true;
        error = SaidAs(error, target_.string(), options_.output);
        return false;
    }

    bool WriteAudio(const std::int16_t*, std::int64_t, std::string&) override { return true; }

    bool Finish(std::string&) override {
        lock_.Release();
        return true;
    }

    void Abandon() override { lock_.Release(); }

private:
    CaptureOptions options_;
    fs::path target_;  // the file OUTPUT names, its links followed
    OutputLock lock_;  // the target is this capture's while held
};

}  // namespace

std::unique_ptr<CaptureSink> MakePictureSink(const CaptureOptions& options) {
    return std::make_unique<PictureSink>(options);
}
