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

#include "capture/image_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// ---- A directory of frame-NNNNNN.png and audio.wav -----------------------

class DirectorySink : public CaptureSink {
public:
    explicit DirectorySink(const CaptureOptions& options) : options_(options) {}

    bool Start(std::string& error) override {
        std::error_code ec;
        fs::create_directories(options_.output, ec);
        if (ec || !fs::is_directory(options_.output)) {
            error = "cannot create the output directory " + options_.output + ": " + ec.message();
            return false;
        }
        if (options_.audio) return wav_.Open((fs::path(options_.output) / "audio.wav").string(), error);
        // Probe now rather than after the first frame has been rendered.
        const std::string probe = (fs::path(options_.output) / ".plix-capture-probe").string();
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
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06" PRId64 ".png", k);
        return WritePng((fs::path(options_.output) / name).string(), options_.width, options_.height, rgb, error);
    }

    bool WriteAudio(const std::int16_t* samples, std::int64_t frames, std::string& error) override {
        if (wav_.Append(samples, frames)) return true;
        error = "cannot write audio.wav in " + options_.output;
        return false;
    }

    bool Finish(std::string& error) override {
        if (wav_.Close()) return true;
        error = "cannot complete audio.wav in " + options_.output;
        return false;
    }

private:
    CaptureOptions options_;
    WavWriter wav_;
};

// ---- A video file through ffmpeg -----------------------------------------

constexpr int kPipeBytes = 1 << 20;  // the largest pipe an unprivileged process may ask for

// Runs `args` with its standard input fed from the returned descriptor, in a
// process group of its own so that Ctrl-C reaches only the capture, which
// then completes the video.
pid_t Spawn(const std::vector<std::string>& args, int* stdinWriteEnd) {
    int fds[2] = {-1, -1};
    if (stdinWriteEnd != nullptr) {
        if (pipe2(fds, O_CLOEXEC) != 0) return -1;
        // Room for a whole frame, so that handing one over does not wait for
        // the encoder and the next frame renders meanwhile (best effort).
        fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinWriteEnd != nullptr) posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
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

class VideoSink : public CaptureSink {
public:
    explicit VideoSink(const CaptureOptions& options) : options_(options) {
        webm_ = EndsWith(options.output, ".webm");
        videoPart_ = options.output + (webm_ ? ".video.webm" : ".video.mkv");
        audioPart_ = options.output + ".audio.wav";
    }

    ~VideoSink() override {
        if (pipe_ >= 0) close(pipe_);
        if (encoder_ > 0) WaitSucceeded(encoder_);
    }

    bool Start(std::string& error) override {
        if (FindOnPath("ffmpeg").empty()) {
            error = "ffmpeg was not found on PATH; install it (Debian: apt-get install ffmpeg) "
                    "or capture to a directory of PNG frames instead";
            return false;
        }
        // Writes to a closed pipe become errors to report, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
        if (options_.audio && !wav_.Open(audioPart_, error)) return false;

        const std::string size = std::to_string(options_.width) + "x" + std::to_string(options_.height);
        const std::string rate = std::to_string(options_.fpsNumerator) + "/" + std::to_string(options_.fpsDenominator);
        std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                         "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate", rate,
                                         "-i", "pipe:0"};
        const std::vector<std::string> codec =
            webm_ ? std::vector<std::string>{"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "31", "-deadline",
                                             "realtime", "-cpu-used", "8", "-row-mt", "1"}
                  // The fastest preset: the encoder shares the machine with the
                  // software rasterizer; crf holds the picture quality.
                  : std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18"};
        args.insert(args.end(), codec.begin(), codec.end());
        args.insert(args.end(), {"-pix_fmt", "yuv420p", options_.audio ? videoPart_ : options_.output});
        encoder_ = Spawn(args, &pipe_);
        if (encoder_ < 0) {
            error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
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
                error = "ffmpeg stopped taking frames (see its message above)";
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool WriteAudio(const std::int16_t* samples, std::int64_t frames, std::string& error) override {
        if (wav_.Append(samples, frames)) return true;
        error = "cannot write " + audioPart_;
        return false;
    }

    bool Finish(std::string& error) override {
        close(pipe_);
        pipe_ = -1;
        const bool encoded = WaitSucceeded(encoder_);
        encoder_ = -1;
        if (!encoded) {
            error = "ffmpeg could not encode " + options_.output;
            return false;
        }
        if (!options_.audio) return true;
        if (!wav_.Close()) {
            error = "cannot complete " + audioPart_;
            return false;
        }
        // Both streams are complete: put them side by side in the output.
        std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                         "-i", videoPart_, "-i", audioPart_, "-c:v", "copy"};
        const std::vector<std::string> audioCodec =
            webm_ ? std::vector<std::string>{"-c:a", "libopus", "-b:a", "160k"}
                  : std::vector<std::string>{"-c:a", "aac", "-b:a", "192k"};
        args.insert(args.end(), audioCodec.begin(), audioCodec.end());
        if (EndsWith(options_.output, ".mp4")) args.insert(args.end(), {"-movflags", "+faststart"});
        args.push_back(options_.output);
        const pid_t muxer = Spawn(args, nullptr);
        const bool muxed = muxer > 0 && WaitSucceeded(muxer);
        std::error_code ec;
        fs::remove(videoPart_, ec);
        fs::remove(audioPart_, ec);
        if (!muxed) error = "ffmpeg could not add the audio to " + options_.output;
        return muxed;
    }

private:
    CaptureOptions options_;
    bool webm_ = false;
    std::string videoPart_;  // the picture alone, while capturing
    std::string audioPart_;  // the sound alone, while capturing
    WavWriter wav_;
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

std::unique_ptr<CaptureSink> MakeCaptureSink(const CaptureOptions& options) {
    if (options.renderOnly) return std::make_unique<NullSink>();
    if (IsVideoOutput(options.output)) return std::make_unique<VideoSink>(options);
    return std::make_unique<DirectorySink>(options);
}
