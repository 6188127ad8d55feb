#include "capture/capture_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <thread>

#include "capture/frame_timing.h"
#include "capture/image_files.h"
#include "capture/output_lock.h"
#include "platform/platform.h"

extern char** environ;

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

// ---- A directory of frame-NNNNNN.png and audio.wav -----------------------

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

// ---- A video file through ffmpeg -----------------------------------------

constexpr int kPipeBytes = 1 << 20;       // the largest pipe an unprivileged process may ask for
constexpr std::size_t kMessageBytes = 16 << 10;  // ffmpeg's last words kept, bytes
// After a stop signal, how long ffmpeg may still take to take a frame or to
// finish its file before its process group is ended (SIGTERM, then SIGKILL
// kKillAfterMs later), ms.
constexpr int kStopGraceMs = 3000;
constexpr int kKillAfterMs = 1000;
constexpr int kPollMs = 10;

// One run of ffmpeg, in a process group of its own so that Ctrl-C reaches
// only the capture, which then completes the video. Its standard error is
// read through a pipe, all along so that it never waits on a full pipe, and
// its end is kept in memory: the reason for a failure survives a disk too
// full to hold a log.
class Ffmpeg {
public:
    Ffmpeg() = default;
    Ffmpeg(const Ffmpeg&) = delete;
    Ffmpeg& operator=(const Ffmpeg&) = delete;
    ~Ffmpeg() { Stop(); }

    // Starts `args`, its standard input fed through Input() when `feed`.
    // False with `error` set when it cannot start.
    bool Start(const std::vector<std::string>& args, bool feed, std::string& error) {
        int in[2] = {-1, -1};
        int err[2] = {-1, -1};
        if ((feed && pipe2(in, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0) {
            error = "cannot start " + args[0] + ": " + std::strerror(errno);
            CloseAll({in[0], in[1]});
            return false;
        }
        // Room for a whole frame, so that handing one over does not wait for
        // the encoder and the next frame renders meanwhile (best effort).
        if (feed) fcntl(in[1], F_SETPIPE_SZ, kPipeBytes);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (feed) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);

        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // posix_spawnp answers its error rather than setting errno.
        const int failure = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        CloseAll({in[0], err[1]});
        if (failure != 0) {
            pid_ = -1;
            CloseAll({in[1], err[0]});
            error = "cannot start " + args[0] + ": " + std::strerror(failure);
            return false;
        }
        input_ = in[1];
        if (feed) fcntl(input_, F_SETFL, O_NONBLOCK);  // the capture waits on it in poll, stop signals seen
        messages_ = err[0];
        stopReading_ = false;
        reader_ = std::thread([this] { ReadMessages(); });
        return true;
    }

    int Input() const { return input_; }

    // Closes its input and waits for its end, bounded once the capture is
    // asked to stop (EndAfterStop); true when it exited with 0.
    bool Finish() {
        CloseInput();
        int sinceStop = 0;  // ms waited since the stop signal
        while (!Reap(false)) {
            if (PlatformStopSignal() != 0 && !EndAfterStop(sinceStop)) sinceStop += kPollMs;
            usleep(kPollMs * 1000);
        }
        return Succeeded();
    }

    // Called every kPollMs while the capture waits on it after a stop
    // signal, `sinceStop` ms into that wait: once kStopGraceMs have gone
    // its process group is asked to end, kKillAfterMs later made to.
    // Answers whether it has been made to (nothing more to wait for but
    // its end).
    bool EndAfterStop(int sinceStop) {
        if (pid_ <= 0) return true;
        if (sinceStop == kStopGraceMs) {
            endedAfterStop_ = true;
            kill(-pid_, SIGTERM);
        } else if (sinceStop == kStopGraceMs + kKillAfterMs) {
            kill(-pid_, SIGKILL);
            return true;
        }
        return sinceStop > kStopGraceMs + kKillAfterMs;
    }

    // It was ended for not finishing after a stop signal.
    bool EndedAfterStop() const { return endedAfterStop_; }

    // After its input broke: waits for it to end, as it does when it has
    // stopped reading, or ends it when it has not within a few seconds.
    void FinishAfterBrokenInput() {
        CloseInput();
        for (int i = 0; i < 500 && pid_ > 0; ++i) {
            if (Reap(false)) break;
            usleep(10000);
        }
        Stop();
    }

    // Ends it, if it still runs, without waiting for it to finish its file.
    void Stop() {
        CloseInput();
        if (pid_ > 0 && !Reap(false)) {
            kill(pid_, SIGTERM);
            Reap(true);
        }
        EndReading();
    }

    bool Succeeded() const { return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

    // Why it failed: how it ended, and the last line it wrote.
    std::string Reason() const {
        if (endedAfterStop_) {
            return "ffmpeg did not finish within " + std::to_string(kStopGraceMs / 1000) + " s of the stop";
        }
        const std::string said = LastLine();
        if (ended_ && WIFSIGNALED(status_)) {
            const int signal = WTERMSIG(status_);
            return "ffmpeg was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")" +
                   (said.empty() ? "" : " after saying \"" + said + "\"");
        }
        if (!said.empty()) return said;
        if (ended_ && WIFEXITED(status_)) {
            return "ffmpeg exited with status " + std::to_string(WEXITSTATUS(status_)) + " and gave no reason";
        }
        return "ffmpeg gave no reason";
    }

private:
    static void CloseAll(std::initializer_list<int> fds) {
        for (int fd : fds) {
            if (fd >= 0) close(fd);
        }
    }

    void CloseInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

    // Collects its exit status (waiting for it when `wait`); true once it has ended.
    bool Reap(bool wait) {
        if (pid_ <= 0) return true;
        pid_t done;
        while ((done = waitpid(pid_, &status_, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
        }
        if (done == 0) return false;
        ended_ = done == pid_;
        pid_ = -1;
        EndReading();
        return true;
    }

    // Reads what it says until the pipe closes or, once it has ended, until
    // the pipe is drained (a process it left behind may hold the pipe open).
    void ReadMessages() {
        char chunk[4096];
        for (;;) {
            pollfd ready{messages_, POLLIN, 0};
            const int n = poll(&ready, 1, 100);
            if (n < 0 && errno != EINTR) return;
            if (n <= 0) {
                if (stopReading_) return;
                continue;
            }
            const ssize_t got = read(messages_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return;
            const std::lock_guard<std::mutex> lock(mutex_);
            said_.append(chunk, static_cast<std::size_t>(got));
            if (said_.size() > kMessageBytes) said_.erase(0, said_.size() - kMessageBytes);
        }
    }

    void EndReading() {
        if (reader_.joinable()) {
            stopReading_ = true;
            reader_.join();
        }
        if (messages_ >= 0) close(messages_);
        messages_ = -1;
    }

    std::string LastLine() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::string last;
        std::size_t start = 0;
        while (start < said_.size()) {
            std::size_t end = said_.find_first_of("\r\n", start);
            if (end == std::string::npos) end = said_.size();
            if (end > start) last = said_.substr(start, end - start);
            start = end + 1;
        }
        return last;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;  // status_ holds how it ended
    bool endedAfterStop_ = false;  // its group was ended by EndAfterStop
    int input_ = -1;
    int messages_ = -1;
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    mutable std::mutex mutex_;
    std::string said_;  // the end of its standard error
};

// The start of every ffmpeg command: errors only, and each of them fatal,
// so that a video it could not write completely (a full disk, say) is a
// failure rather than an exit with 0.
std::vector<std::string> FfmpegCommand() {
    return {"ffmpeg", "-hide_banner", "-loglevel", "error", "-xerror", "-nostdin", "-y"};
}

// Whether ffmpeg left a file at `path`: one that says it succeeded may still not have.
bool WroteFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec)) && fs::file_size(path, ec) > 0 && !ec;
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
        // Written through a symbolic link: the video replaces the file it
        // leads to, and is made beside that file.
        if (!FollowLinks(absolute, target_, error)) {
            error = "cannot write " + options_.output + ": " + error;
            return false;
        }
        const fs::path& output = target_;
        std::error_code ec;
        if (fs::is_directory(output, ec)) {
            error = "cannot write " + options_.output + ": it is a directory";
            return false;
        }
        if (!lock_.ClaimFile(target_, options_.output, error)) return false;
        const std::string pattern = (output.parent_path() / ".plix-capture-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            error = "cannot write " + options_.output + ": " + std::strerror(errno);
            lock_.Release();
            return false;
        }
        parts_ = name.data();
        // The picture alone (an MP4's in Matroska until the sound joins it),
        // or the whole video when there is no sound to add.
        const bool matroskaFirst = options_.audio && options_.format == VideoFormat::Mp4;
        videoPart_ = parts_ / (std::string("video") + (matroskaFirst ? ".mkv" : ExtensionOf(options_.format)));
        audioPart_ = parts_ / "audio.wav";

        if (options_.audio && !wav_.Open(audioPart_.string(), error)) {
            error = InOutputsName(error);
            Abandon();
            return false;
        }

        const std::string size = std::to_string(options_.width) + "x" + std::to_string(options_.height);
        const std::string rate = std::to_string(options_.fpsNumerator) + "/" + std::to_string(options_.fpsDenominator);
        std::vector<std::string> args = FfmpegCommand();
        args.insert(args.end(),
                    {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate", rate, "-i", "pipe:0"});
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
        if (!encoder_.Start(args, true, error)) {
            Abandon();
            return false;
        }
        return true;
    }

    bool WriteFrame(std::int64_t, const std::vector<std::uint8_t>& rgb, std::string& error) override {
        std::size_t done = 0;
        int sinceStop = 0;  // ms waited for the encoder to take more since the stop signal
        while (done < rgb.size()) {
            // An encoder that has gone is an error here, not SIGPIPE: the
            // platform ignores that signal for the whole run. One that does
            // not take the frame is waited for, after a stop only so long.
            const ssize_t n = write(encoder_.Input(), rgb.data() + done, rgb.size() - done);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                pollfd room{encoder_.Input(), POLLOUT, 0};
                if (poll(&room, 1, kPollMs) == 0 && PlatformStopSignal() != 0) {
                    if (encoder_.EndAfterStop(sinceStop)) {
                        encoder_.Stop();
                        error = EncoderFailure("ffmpeg stopped taking frames: ");
                        return false;
                    }
                    sinceStop += kPollMs;
                }
                continue;
            }
            if (n <= 0) {
                encoder_.FinishAfterBrokenInput();
                error = EncoderFailure("ffmpeg stopped taking frames: ");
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
        if (!encoder_.Finish()) {
            error = EncoderFailure("ffmpeg could not encode " + options_.output + ": ");
            return false;
        }
        if (!WroteFile(videoPart_)) {
            error = "ffmpeg could not encode " + options_.output + ": it ended without writing the picture";
            return false;
        }
        fs::path complete = videoPart_;
        if (options_.audio) {
            if (!wav_.Close(error)) return false;
            // Both streams are complete: put them side by side in one file.
            complete = MuxedPart();
            std::vector<std::string> args = FfmpegCommand();
            args.insert(args.end(), {"-i", videoPart_.string(), "-i", audioPart_.string(), "-c:v", "copy"});
            const std::vector<std::string> audioCodec =
                options_.format == VideoFormat::Webm ? std::vector<std::string>{"-c:a", "libopus", "-b:a", "160k"}
                                                     : std::vector<std::string>{"-c:a", "aac", "-b:a", "192k"};
            args.insert(args.end(), audioCodec.begin(), audioCodec.end());
            if (options_.format == VideoFormat::Mp4) args.insert(args.end(), {"-movflags", "+faststart"});
            args.push_back(complete.string());
            Ffmpeg muxer;
            std::string reason;
            if (!muxer.Start(args, false, reason)) {
                // `reason` says why it could not start.
            } else if (!muxer.Finish()) {
                reason = InOutputsName(muxer.Reason());
            } else if (!WroteFile(complete)) {
                reason = "it ended without writing the video";
            }
            if (!reason.empty()) {
                std::error_code ec;
                fs::remove(complete, ec);
                error = "ffmpeg could not add the audio to " + options_.output + ": " + reason +
                        "; the picture and the sound are kept in " + parts_.string();
                keepParts_ = true;
                return false;
            }
        }
        std::error_code ec;
        fs::rename(complete, target_, ec);
        if (ec) {
            error = "cannot write " + options_.output + ": " + ec.message() + "; the video is kept as " +
                    complete.string();
            keepParts_ = true;
            return false;
        }
        fs::remove_all(parts_, ec);
        parts_.clear();
        lock_.Release();
        return true;
    }

    void Abandon() override {
        encoder_.Stop();
        std::string ignored;
        wav_.Close(ignored);
        if (!parts_.empty() && !keepParts_) {
            // The parts by name first: that needs no descriptor, which
            // walking the folder does (and one that ran out cannot).
            std::error_code ec;
            for (const fs::path& part : {videoPart_, audioPart_, MuxedPart()}) fs::remove(part, ec);
            if (!fs::remove(parts_, ec)) fs::remove_all(parts_, ec);
            parts_.clear();
        }
        lock_.Release();
    }

private:
    // The picture and the sound in one file, before it is put in place.
    fs::path MuxedPart() const { return parts_ / (std::string("muxed") + ExtensionOf(options_.format)); }

    // Why the encoder failed, after `doing`; or, when it was ended for not
    // finishing after a stop, that it did not, and that nothing was written.
    std::string EncoderFailure(const std::string& doing) const {
        if (encoder_.EndedAfterStop()) return encoder_.Reason() + "; nothing was written";
        return doing + InOutputsName(encoder_.Reason());
    }

    // A message (ffmpeg's or ours) with the parts it names called by the
    // output's name: they are removed with a failure, the output is what
    // the user knows.
    std::string InOutputsName(std::string said) const {
        for (const fs::path& file : {videoPart_, audioPart_, MuxedPart()}) {
            const std::string name = file.string();
            for (std::size_t at = said.find(name); at != std::string::npos; at = said.find(name, at)) {
                said.replace(at, name.size(), options_.output);
                at += options_.output.size();
            }
        }
        return said;
    }

    CaptureOptions options_;
    fs::path target_;      // the file OUTPUT names, its links followed
    fs::path parts_;       // private folder beside the target; empty once removed
    fs::path videoPart_;   // the picture, while capturing
    fs::path audioPart_;   // the sound, while capturing
    bool keepParts_ = false;  // the parts hold a result the user is told about
    WavWriter wav_{kAudioRate};
    Ffmpeg encoder_;       // the picture's encoder, fed frame by frame
    OutputLock lock_;      // the target is this capture's while held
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

bool FollowLinks(const fs::path& path, fs::path& target, std::string& error) {
    constexpr int kMostLinks = 40;  // as many as the kernel follows
    target = path;
    for (int links = 0;; ++links) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (status.type() == fs::file_type::not_found) return true;
        if (ec) {
            error = ec.message();
            return false;
        }
        if (!fs::is_symlink(status)) return true;
        if (links == kMostLinks) {
            error = std::strerror(ELOOP);
            return false;
        }
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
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
    if (options.format == VideoFormat::Picture) return MakePictureSink(options);
    if (options.format != VideoFormat::None) return std::make_unique<VideoSink>(options);
    return std::make_unique<DirectorySink>(options);
}
