// plix-capture: the demo rendered frame by frame to a video or PNG files.
//
// The very same program runs on the capture backend: an offscreen GL surface
// and the offline song clock. Frame k is drawn at song time
// floor(k x 1000 / fps) ms; at each SwapBuffers the frame is read back, the
// song's audio for the frame's interval is mixed, and the clock moves on by
// exactly one frame. Every frame from time 0 is drawn, so the star field and
// particle cloud are where a real run at that frame rate puts them; only the
// frames inside --from/--to are written.
//
// --at MS draws two frames: the demo's start at song time 0 (before any
// stepped effect runs; not written) and then MS itself, where the
// 60-per-second pace puts every effect as a 60-Hz run has it there.
//
// However the capture ends, the output folder holds the output or nothing:
// Ctrl-C, SIGTERM, SIGHUP or SIGQUIT complete a playable partial output from the
// frames written so far (nothing when there are none); a failure, the
// program logic's own exit included, removes whatever is not an output.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/demo.h"
#include "capture/capture_options.h"
#include "capture/capture_sink.h"
#include "capture/frame_timing.h"
#include "capture/paths.h"
#include "capture/progress.h"
#include "platform/gl.h"
#include "platform/platform.h"
#include "platform/sound/offline.h"
#include "platform/win32.h"

namespace {

// The sink of the capture under way, for the exit paths that do not come
// back through main (the program logic exits when a bitmap fails).
CaptureSink* runningSink = nullptr;

void AbandonRunningSink() {
    if (runningSink != nullptr) runningSink->Abandon();
}

// Message boxes are answered without a person: No to every question (so
// the demo runs in its window), OK to every notice. The last one is kept
// to explain an early end.
std::string lastMessageBox;

int AnswerWithoutAPerson(const char* text, const char* caption, unsigned type) {
    lastMessageBox = std::string(caption ? caption : "") + ": " + (text ? text : "");
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

// Frame readback into `topDown`: GL rows run bottom to top, the output's
// top to bottom. `bottomUp` is scratch space; both keep their size between frames.
void ReadFrame(int width, int height, std::vector<std::uint8_t>& bottomUp, std::vector<std::uint8_t>& topDown) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    bottomUp.resize(row * static_cast<std::size_t>(height));
    topDown.resize(bottomUp.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    }
}

struct Capture {
    CaptureOptions options;
    FrameTiming timing;
    std::int64_t firstFrame;  // first frame written
    std::int64_t lastFrame;   // last frame written
    CaptureSink& sink;
    Progress& progress;
    std::int64_t frame = 0;   // the frame being presented now
    std::int64_t written = 0; // frames handed to the sink
    bool failed = false;
    bool stopped = false;     // a signal ended the capture
    std::string error;
    // Per-frame buffers, reused from frame to frame.
    std::vector<std::uint8_t> readback;
    std::vector<std::uint8_t> picture;
    std::vector<std::int16_t> audio;

    // Song time at which frame k is drawn, ms: the --fps grid, or for --at
    // the demo's start and then the one time asked.
    std::int64_t SongTimeOf(std::int64_t k) const {
        if (options.atMs < 0) return timing.SongTime(k);
        return k == 0 ? 0 : options.atMs;
    }

    // Called with frame `frame` finished in the back buffer.
    void OnPresent() {
        if (failed || stopped) return;
        if (PlatformStopSignal() != 0) {
            stopped = true;
            PlatformRequestQuit();
            return;
        }
        const bool inRange = frame >= firstFrame && frame <= lastFrame;
        if (options.renderOnly) {
            glFinish();  // the frame is drawn, as a readback would make sure
        } else if (inRange) {
            ReadFrame(options.width, options.height, readback, picture);
            if (!sink.WriteFrame(frame, picture, error)) {
                Fail();
                return;
            }
            ++written;
        }
        if (options.audio) {
            const std::int64_t samples = timing.SampleAt(frame + 1) - timing.SampleAt(frame);
            audio.resize(static_cast<std::size_t>(samples) * 2);
            SoundOfflineMix(audio.data(), static_cast<int>(samples));
            if (inRange && !sink.WriteAudio(audio.data(), samples, error)) {
                Fail();
                return;
            }
        }
        if (inRange) progress.Update(frame - firstFrame + 1);
        ++frame;
        SoundOfflineAdvanceClock(static_cast<int>(SongTimeOf(frame)));
        if (frame > lastFrame) PlatformRequestQuit();
    }

    void Fail() {
        failed = true;
        PlatformRequestQuit();
    }
};

// Ends a capture that did not run to its last frame; answers the exit code.
int EndEarly(const CaptureOptions& options, const Capture& capture, CaptureSink& sink) {
    const std::string name = options.renderOnly ? std::string("the rendering") : options.output;
    if (capture.failed) {
        sink.Abandon();
        // A directory keeps the frames it completed (each is whole), a video nothing.
        std::string kept;
        if (capture.written > 0 && options.format == VideoFormat::None) {
            kept = "; " + name + " holds the frames up to song time " +
                   std::to_string(capture.SongTimeOf(capture.firstFrame + capture.written - 1)) + " ms" +
                   (options.audio ? ", audio.wav as much of their sound as it took" : "");
        }
        std::fprintf(stderr, "plix-capture: %s%s\n", capture.error.c_str(), kept.c_str());
        return PlatformStopSignal() != 0 ? 130 : 1;  // failed while stopping (ffmpeg would not take the frame)
    }
    if (!capture.stopped) {
        // Not the user: the program ended by itself, after a message box.
        sink.Abandon();
        std::fprintf(stderr, "plix-capture: %s\n",
                     capture.frame == 0 ? ("no GL context could be made for offscreen rendering (the demo said \"" +
                                           lastMessageBox + "\"; the reason is above); nothing was written")
                                              .c_str()
                                        : ("the demo ended early (\"" + lastMessageBox + "\"); nothing was written")
                                              .c_str());
        return 1;
    }
    if (capture.written == 0) {
        sink.Abandon();
        std::fprintf(stderr, "plix-capture: stopped before the first frame was written; nothing was written\n");
        return 130;
    }
    std::string error;
    if (!sink.Finish(error)) {
        std::fprintf(stderr, "plix-capture: %s\n", error.c_str());
        return 130;
    }
    std::fprintf(stderr, "plix-capture: stopped early; %s holds the frames up to song time %lld ms\n", name.c_str(),
                 static_cast<long long>(capture.SongTimeOf(capture.frame - 1)));
    return 130;
}

int Run(int argc, char** argv) {
    std::string error;
    auto options = ParseCaptureOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "plix-capture: %s\nTry \"plix-capture --help\" for the usage.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
    }
    if (!options->dataDir.empty()) {
        // OUTPUT is named from where the capture was started.
        if (!options->output.empty() && !MakeAbsolute(options->output, options->output, error)) {
            std::fprintf(stderr, "plix-capture: %s\n", error.c_str());
            return 1;
        }
        if (chdir(options->dataDir.c_str()) != 0) {
            std::fprintf(stderr, "plix-capture: cannot use %s as the data folder: %s\n", options->dataDir.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    const std::unique_ptr<CaptureSink> sink = MakeCaptureSink(*options);
    const FrameTiming timing{options->fpsNumerator, options->fpsDenominator};
    const bool oneFrame = options->atMs >= 0;
    const std::int64_t firstFrame = oneFrame ? (options->atMs > 0 ? 1 : 0) : timing.FirstFrameFrom(options->fromMs);
    const std::int64_t lastFrame = oneFrame ? firstFrame : timing.LastFrameUpTo(options->toMs);
    Progress progress(lastFrame - firstFrame + 1,
                      static_cast<double>(options->fpsNumerator) / static_cast<double>(options->fpsDenominator));
    Capture capture{*options, timing, firstFrame, lastFrame, *sink, progress, 0, 0, false, false, {}, {}, {}, {}};

    PlatformConfig config;
    config.video = PlatformConfig::Video::Offscreen;
    config.sound = PlatformConfig::Sound::Offline;
    config.surfaceWidth = options->width;
    config.surfaceHeight = options->height;
    config.answerMessageBox = AnswerWithoutAPerson;
    config.onPresent = [&capture] { capture.OnPresent(); };
    // First, before any file is opened: the platform makes sure the standard
    // streams are open, and from here on Ctrl-C, SIGTERM, SIGHUP and SIGQUIT
    // stop the capture at the next frame.
    if (!PlatformStart(config)) {
        std::fprintf(stderr, "plix-capture: cannot start offscreen rendering (see above); nothing was written\n");
        return 1;
    }
    if (!sink->Start(error)) {
        std::fprintf(stderr, "plix-capture: %s\n", error.c_str());
        return 1;
    }
    runningSink = sink.get();
    std::atexit(AbandonRunningSink);
    struct Forget {  // the sink goes with this scope, however it is left
        ~Forget() { runningSink = nullptr; }
    } forget;

    paceState.pace = options->pace;
    DemoMain();
    // A signal may also have ended the demo between two frames.
    if (PlatformStopSignal() != 0) capture.stopped = true;
    progress.Finish();

    int code = 0;
    if (capture.frame <= lastFrame) {
        code = EndEarly(*options, capture, *sink);
    } else if (!sink->Finish(error)) {
        sink->Abandon();
        std::fprintf(stderr, "plix-capture: %s\n", error.c_str());
        code = PlatformStopSignal() != 0 ? 130 : 1;  // stopped while ffmpeg finished
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Every failure the capture foresees is reported where it happens; this
    // only keeps an unforeseen one from aborting with a core dump.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        // The sink has given up on its way out (see its destructor).
        std::fprintf(stderr, "plix-capture: %s\n", e.what());
        return 1;
    }
}
