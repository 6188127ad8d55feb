// A directory of frame-NNNNNN.png and audio.wav: claimed for the whole
// capture, made if need be, an earlier capture in it replaced only with
// --force.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "capture/capture_sink.h"
#include "capture/frame_timing.h"
#include "capture/image_files.h"
#include "capture/output_lock.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMostClaims = 100;  // a new directory made again after another capture removed it

std::string FrameFileName(std::int64_t k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06" PRId64 ".png", k);
    return name;
}

// Whether a directory entry is one a capture writes: its frames, its sound,
// or a frame left half-written by a capture that was killed.
bool IsCaptureFile(const std::string& name) {
    if (name == "audio.wav") return true;
    // frame-NNNNNN.png, six digits or more, or the same with .part after it.
    const std::string prefix = "frame-";
    std::size_t end = name.size();
    const std::string part = ".part";
    if (end > part.size() && name.compare(end - part.size(), part.size(), part) == 0) end -= part.size();
    if (name.compare(0, prefix.size(), prefix) != 0 || end < prefix.size() + 6 + 4 ||
        name.compare(end - 4, 4, ".png") != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < end - 4; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

class DirectorySink : public CaptureSink {
public:
    explicit DirectorySink(const CaptureOptions& options) : options_(options), dir_(options.output) {}

    ~DirectorySink() override { Abandon(); }

    bool Start(std::string& error) override {
        // Made if need be, then claimed: of two captures into one new
        // directory, whichever locks it first writes it.
        bool created = false;
        for (int tries = 0;; ++tries) {
            std::error_code ec;
            const bool existed = fs::exists(dir_, ec);
            if (existed && !fs::is_directory(dir_, ec)) {
                error = "cannot create the output directory " + options_.output + ": a file of that name is in the way";
                return false;
            }
            if (!existed) {
                created = fs::create_directories(dir_, ec);
                if (ec) {
                    error = "cannot create the output directory " + options_.output + ": " + ec.message();
                    return false;
                }
            }
            const OutputLock::Claim claim = lock_.ClaimDirectory(dir_, options_.output, error);
            if (claim == OutputLock::Claim::Held) break;
            if (claim == OutputLock::Claim::Refused) return false;
            if (tries == kMostClaims) {
                error = "cannot create the output directory " + options_.output + ": it keeps being removed";
                return false;
            }
        }
        created_ = created;
        // Also a directory made here: another capture may have had it in between.
        if (!PrepareExisting(error)) return false;
        if (options_.audio) {
            wroteAudio_ = true;
            return wav_.Open((dir_ / "audio.wav").string(), error);
        }
        // Probe now rather than after the first frame has been rendered.
        const std::string probe = (dir_ / ".plix-capture-probe").string();
        std::FILE* f = std::fopen(probe.c_str(), "wb");
        if (f == nullptr) {
            error = "cannot write to " + options_.output + ": " + std::strerror(errno);
            return false;
        }
        std::fclose(f);
        std::error_code ec;
        fs::remove(probe, ec);
        return true;
    }

    bool WriteFrame(std::int64_t k, const std::vector<std::uint8_t>& rgb, std::string& error) override {
        ++framesWritten_;
        return WritePng((dir_ / FrameFileName(k)).string(), options_.width, options_.height, rgb, error);
    }

    bool WriteAudio(const std::int16_t* samples, std::int64_t frames, std::string& error) override {
        return wav_.Append(samples, frames, error);
    }

    bool Finish(std::string& error) override {
        const bool closed = wav_.Close(error);
        lock_.Release();
        return closed;
    }

    // The frames written are the output and stay; a capture that wrote no
    // frame leaves nothing, not even the directory it made.
    void Abandon() override {
        std::string ignored;
        wav_.Close(ignored);
        if (framesWritten_ == 0) {
            std::error_code ec;
            if (wroteAudio_) fs::remove(dir_ / "audio.wav", ec);
            if (created_) fs::remove(dir_, ec);  // only when empty
        }
        lock_.Release();
    }

private:
    // An existing directory must be empty, or hold an earlier capture that
    // --force allows to replace: then its frames and audio.wav go, and
    // every other file stays.
    bool PrepareExisting(std::string& error) {
        std::error_code ec;
        std::vector<fs::path> earlier;
        std::string inTheWay;  // an entry named like a capture's file that no capture wrote
        bool empty = true;
        for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
            empty = false;
            const fs::path& path = it->path();
            if (!IsCaptureFile(path.filename().string())) continue;
            // A capture writes plain files; a link or folder of the same name is the user's.
            std::error_code typeError;
            const fs::file_status status = fs::symlink_status(path, typeError);
            if (!typeError && fs::is_regular_file(status)) {
                earlier.push_back(path);
            } else if (inTheWay.empty()) {
                inTheWay = path.string() + (fs::is_symlink(status) ? " is a symbolic link" : " is not a file");
            }
        }
        if (ec) {
            error = "cannot read the output directory " + options_.output + ": " + ec.message();
            return false;
        }
        if (empty) return true;
        if (!options_.force) {
            error = "the output directory " + options_.output +
                    " is not empty; name a new or empty directory, or add --force to replace the frames "
                    "and audio.wav of an earlier capture there (no other file is touched)";
            return false;
        }
        if (!inTheWay.empty()) {
            error = "cannot replace the earlier capture in " + options_.output + ": " + inTheWay +
                    ", not a file a capture wrote; move it away first";
            return false;
        }
        for (const fs::path& file : earlier) {
            if (!fs::remove(file, ec) && ec) {
                error = "cannot remove " + file.string() + " of an earlier capture: " + ec.message();
                return false;
            }
        }
        return true;
    }

    CaptureOptions options_;
    fs::path dir_;
    bool created_ = false;            // the directory did not exist before
    bool wroteAudio_ = false;         // audio.wav is this capture's
    OutputLock lock_;                 // the directory is this capture's while held
    std::int64_t framesWritten_ = 0;  // frames handed to WriteFrame
    WavWriter wav_{kAudioRate};
};

}  // namespace

std::unique_ptr<CaptureSink> MakeDirectorySink(const CaptureOptions& options) {
    return std::make_unique<DirectorySink>(options);
}
