#include "capture/capture_sink.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "capture/frame_timing.h"
#include "capture/image_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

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

// ---- A directory of frame-NNNNNN.png and audio.wav -----------------------

class DirectorySink : public CaptureSink {
public:
    explicit DirectorySink(const CaptureOptions& options) : options_(options), dir_(options.output) {}

    ~DirectorySink() override { Abandon(); }

    bool Start(std::string& error) override {
        std::error_code ec;
        const bool existed = fs::exists(dir_, ec);
        if (existed && !fs::is_directory(dir_, ec)) {
            error = "cannot create the output directory " + options_.output + ": a file of that name is in the way";
            return false;
        }
        if (existed && !PrepareExisting(error)) return false;
        if (!existed) {
            fs::create_directories(dir_, ec);
            if (ec) {
                error = "cannot create the output directory " + options_.output + ": " + ec.message();
                return false;
            }
            created_ = true;
        }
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

    bool Finish(std::string& error) override { return wav_.Close(error); }

    // The frames written are the output and stay; a capture that wrote no
    // frame leaves nothing, not even the directory it made.
    void Abandon() override {
        std::string ignored;
        wav_.Close(ignored);
        if (framesWritten_ > 0) return;
        std::error_code ec;
        if (wroteAudio_) fs::remove(dir_ / "audio.wav", ec);
        if (created_) fs::remove(dir_, ec);  // only when empty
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
    std::int64_t framesWritten_ = 0;  // frames handed to WriteFrame
    WavWriter wav_{kAudioRate};
};

// ---- A video file through ffmpeg -----------------------------------------

constexpr int kPipeBytes = 1 << 20;  // the largest pipe an unprivileged process may ask for

// Runs `args` with its standard input fed from the returned descriptor (when
// `stdinWriteEnd` is given) and its standard error into `stderrFile`, in a
// process group of its own so that Ctrl-C reaches only the capture, which
// then completes the video. Answers -1 with `error` set when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, int* stdinWriteEnd, const std::string& stderrFile,
            std::string& error) {
    int fds[2] = {-1, -1};
    if (stdinWriteEnd != nullptr) {
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error = "cannot start " + args[0] + ": " + std::strerror(errno);
            return -1;
        }
        // Room for a whole frame, so that handing one over does not wait for
        // the encoder and the next frame renders meanwhile (best effort).
        fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinWriteEnd != nullptr) posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp answers its error rather than setting errno.
    const int failure = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (failure != 0) {
        pid = -1;
        error = "cannot start " + args[0] + ": " + std::strerror(failure);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (stdinWriteEnd != nullptr) {
        close(fds[0]);
        if (pid < 0) {
            close(fds[1]);
        } else {
            *stdinWriteEnd = fds[1];
        }
    }
    return pid;
}

bool WaitSucceeded(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The last line ffmpeg wrote to its log: its reason for failing.
std::string LastLine(const fs::path& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last.empty() ? "ffmpeg gave no reason" : last;
}

const char* ExtensionOf(VideoFormat format) {
    switch (format) {
        case VideoFormat::Mp4: return ".mp4";
        case VideoFormat::Webm: return ".webm";
        default: return ".mkv";
    }
}

// The picture is encoded while the frames arrive, the sound kept in a WAV;
// both live in a private folder beside the output until Finish puts the
// complete video in place under its name. Nothing of a failed capture is
// left there, except the parts of a video whose sound could not be added.
class VideoSink : public CaptureSink {
public:
    explicit VideoSink(const CaptureOptions& options) : options_(options) {}

    ~VideoSink() override { Abandon(); }

    bool Start(std::string& error) override {
        if (FindOnPath("ffmpeg").empty()) {
            error = "ffmpeg was not found on PATH; install it (Debian: apt-get install ffmpeg) "
                    "or capture to a directory of PNG frames instead";
            return false;
        }
        std::string absolute;
        if (!MakeAbsolute(options_.output, absolute, error)) return false;
        const fs::path output = absolute;
        std::error_code ec;
        if (fs::is_directory(output, ec)) {
            error = "cannot write " + options_.output + ": it is a directory";
            return false;
        }
        const std::string pattern = (output.parent_path() / ".plix-capture-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            error = "cannot write " + options_.output + ": " + std::strerror(errno);
            return false;
        }
        parts_ = name.data();
        log_ = parts_ / "ffmpeg.log";
        // The picture alone (an MP4's in Matroska until the sound joins it),
        // or the whole video when there is no sound to add.
        const bool matroskaFirst = options_.audio && options_.format == VideoFormat::Mp4;
        videoPart_ = parts_ / (std::string("video") + (matroskaFirst ? ".mkv" : ExtensionOf(options_.format)));
        audioPart_ = parts_ / "audio.wav";

        // Writes to a closed pipe become errors to report, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
        if (options_.audio && !wav_.Open(audioPart_.string(), error)) {
            Abandon();
            return false;
        }

        const std::string size = std::to_string(options_.width) + "x" + std::to_string(options_.height);
        const std::string rate = std::to_string(options_.fpsNumerator) + "/" + std::to_string(options_.fpsDenominator);
        std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                         "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate", rate,
                                         "-i", "pipe:0"};
        const std::vector<std::string> codec =
            options_.format == VideoFormat::Webm
                ? std::vector<std::string>{"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "31", "-deadline",
                                           "realtime", "-cpu-used", "8", "-row-mt", "1"}
                // The fastest preset: the encoder shares the machine with the
                // software rasterizer; crf holds the picture quality.
                : std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18"};
        args.insert(args.end(), codec.begin(), codec.end());
        args.insert(args.end(), {"-pix_fmt", "yuv420p"});
        if (!options_.audio && options_.format == VideoFormat::Mp4) args.insert(args.end(), {"-movflags", "+faststart"});
        args.push_back(videoPart_.string());
        encoder_ = Spawn(args, &pipe_, log_.string(), error);
        if (encoder_ < 0) {
            Abandon();
            return false;
        }
        return true;
    }

    bool WriteFrame(std::int64_t, const std::vector<std::uint8_t>& rgb, std::string& error) override {
        std::size_t done = 0;
        while (done < rgb.size()) {
            const ssize_t n = write(pipe_, rgb.data() + done, rgb.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                StopEncoder();
                error = "ffmpeg stopped taking frames: " + LastLine(log_);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool WriteAudio(const std::int16_t* samples, std::int64_t frames, std::string& error) override {
        return wav_.Append(samples, frames, error);
    }

    bool Finish(std::string& error) override {
        close(pipe_);
        pipe_ = -1;
        const bool encoded = WaitSucceeded(encoder_);
        encoder_ = -1;
        if (!encoded) {
            error = "ffmpeg could not encode " + options_.output + ": " + LastLine(log_);
            return false;
        }
        fs::path complete = videoPart_;
        if (options_.audio) {
            if (!wav_.Close(error)) return false;
            // Both streams are complete: put them side by side in one file.
            complete = parts_ / (std::string("muxed") + ExtensionOf(options_.format));
            std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                             "-i", videoPart_.string(), "-i", audioPart_.string(), "-c:v", "copy"};
            const std::vector<std::string> audioCodec =
                options_.format == VideoFormat::Webm ? std::vector<std::string>{"-c:a", "libopus", "-b:a", "160k"}
                                                     : std::vector<std::string>{"-c:a", "aac", "-b:a", "192k"};
            args.insert(args.end(), audioCodec.begin(), audioCodec.end());
            if (options_.format == VideoFormat::Mp4) args.insert(args.end(), {"-movflags", "+faststart"});
            args.push_back(complete.string());
            std::string spawnError;
            const pid_t muxer = Spawn(args, nullptr, log_.string(), spawnError);
            if (muxer < 0 || !WaitSucceeded(muxer)) {
                error = "ffmpeg could not add the audio to " + options_.output + ": " +
                        (muxer < 0 ? spawnError : LastLine(log_)) + "; the picture and the sound are kept in " +
                        parts_.string();
                keepParts_ = true;
                return false;
            }
        }
        std::error_code ec;
        fs::rename(complete, options_.output, ec);
        if (ec) {
            error = "cannot write " + options_.output + ": " + ec.message() + "; the video is kept as " +
                    complete.string();
            keepParts_ = true;
            return false;
        }
        fs::remove_all(parts_, ec);
        parts_.clear();
        return true;
    }

    void Abandon() override {
        StopEncoder();
        std::string ignored;
        wav_.Close(ignored);
        if (!parts_.empty() && !keepParts_) {
            std::error_code ec;
            fs::remove_all(parts_, ec);
            parts_.clear();
        }
    }

private:
    // Ends the encoder, if it still runs, without waiting for it to finish the file.
    void StopEncoder() {
        if (pipe_ >= 0) close(pipe_);
        pipe_ = -1;
        if (encoder_ > 0) {
            kill(encoder_, SIGTERM);
            WaitSucceeded(encoder_);
        }
        encoder_ = -1;
    }

    CaptureOptions options_;
    fs::path parts_;       // private folder beside the output; empty once removed
    fs::path log_;         // ffmpeg's messages
    fs::path videoPart_;   // the picture, while capturing
    fs::path audioPart_;   // the sound, while capturing
    bool keepParts_ = false;  // the parts hold a result the user is told about
    WavWriter wav_{kAudioRate};
    pid_t encoder_ = -1;
    int pipe_ = -1;
};

// ---- Nothing at all, to time the rendering alone ------------------------

class NullSink : public CaptureSink {
public:
    bool Start(std::string&) override { return true; }
    bool WriteFrame(std::int64_t, const std::vector<std::uint8_t>&, std::string&) override { return true; }
    bool WriteAudio(const std::int16_t*, std::int64_t, std::string&) override { return true; }
    bool Finish(std::string&) override { return true; }
    void Abandon() override {}
};

}  // namespace

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

bool MakeAbsolute(const std::string& path, std::string& absolute, std::string& error) {
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    if (ec) {
        error = "cannot tell where " + path + " is: the working directory cannot be read (" + ec.message() + ")";
        return false;
    }
    absolute = full.string();
    return true;
}

std::unique_ptr<CaptureSink> MakeCaptureSink(const CaptureOptions& options) {
    if (options.renderOnly) return std::make_unique<NullSink>();
    if (options.format != VideoFormat::None) return std::make_unique<VideoSink>(options);
    return std::make_unique<DirectorySink>(options);
}
