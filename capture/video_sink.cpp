// A video file, encoded by ffmpeg (ffmpeg.h) and muxed with the sound.
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "capture/capture_sink.h"
#include "capture/ffmpeg.h"
#include "capture/frame_timing.h"
#include "capture/image_files.h"
#include "capture/output_lock.h"
#include "capture/paths.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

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
        if (!OutputFile(options_.output, target_, error) || !lock_.ClaimFile(target_, options_.output, error)) {
            return false;
        }
        const std::string pattern = (target_.parent_path() / ".plix-capture-XXXXXX").string();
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
                if (poll(&room, 1, Ffmpeg::kPollMs) == 0 && PlatformStopSignal() != 0) {
                    if (encoder_.EndAfterStop(sinceStop)) {
                        encoder_.Stop();
                        error = EncoderFailure("ffmpeg stopped taking frames: ");
                        return false;
                    }
                    sinceStop += Ffmpeg::kPollMs;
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
            said = SaidAs(said, file.string(), options_.output);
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

}  // namespace

std::unique_ptr<CaptureSink> MakeVideoSink(const CaptureOptions& options) {
    return std::make_unique<VideoSink>(options);
}
