// plix-capture: the demo rendered frame by frame to a video or PNG files.
//
// The very same program runs on the capture backend: an offscreen GL surface
// and the offline song clock. Frame k is drawn at song time
// floor(k x 1000 / fps) ms; at each SwapBuffers the frame is read back, the
// song's audio for the frame's interval is mixed, and the clock moves on by
// exactly one frame. Every frame from time 0 is drawn, so the star field and
// particle cloud are where a real run at that frame rate puts them; only the
// frames inside --from/--to are written.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/demo.h"
#include "capture/capture_options.h"
#include "capture/capture_sink.h"
#include "capture/frame_timing.h"
#include "capture/progress.h"
#include "platform/platform.h"
#include "platform/sound/offline.h"
#include "platform/win32.h"

namespace {

// Message boxes are answered without a person: No to every question (so
// the demo runs in its window), OK to every notice.
int AnswerWithoutAPerson(const char*, const char*, unsigned type) {
    return (type & 0x0F) == MB_YESNO ? IDNO : IDOK;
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
    bool failed = false;
    std::string error;
    // Per-frame buffers, reused from frame to frame.
    std::vector<std::uint8_t> readback;
    std::vector<std::uint8_t> picture;
    std::vector<std::int16_t> audio;

    // Called with frame `frame` finished in the back buffer.
    void OnPresent() {
        if (failed) return;
        const bool written = frame >= firstFrame && frame <= lastFrame;
        if (options.renderOnly) {
            glFinish();  // the frame is drawn, as a readback would make sure
        } else if (written) {
            ReadFrame(options.width, options.height, readback, picture);
            if (!sink.WriteFrame(frame, picture, error)) {
                Fail();
                return;
            }
        }
        if (options.audio) {
            const std::int64_t samples = timing.SampleAt(frame + 1) - timing.SampleAt(frame);
            audio.resize(static_cast<std::size_t>(samples) * 2);
            SoundOfflineMix(audio.data(), static_cast<int>(samples));
            if (written && !sink.WriteAudio(audio.data(), samples, error)) {
                Fail();
                return;
            }
        }
        if (written) progress.Update(frame - firstFrame + 1);
        ++frame;
        SoundOfflineAdvanceClock(static_cast<int>(timing.SongTime(frame)));
        if (frame > lastFrame) PlatformRequestQuit();
    }

    void Fail() {
        failed = true;
        PlatformRequestQuit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseCaptureOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "plix-capture: %s\n%s", error.c_str(), kCaptureUsage);
        return 2;
    }

    const std::unique_ptr<CaptureSink> sink = MakeCaptureSink(*options);
    if (!sink->Start(error)) {
        std::fprintf(stderr, "plix-capture: %s\n", error.c_str());
        return 1;
    }

    const FrameTiming timing{options->fpsNumerator, options->fpsDenominator};
    const std::int64_t firstFrame = timing.FirstFrameFrom(options->fromMs);
    const std::int64_t lastFrame = timing.LastFrameUpTo(options->toMs);
    Progress progress(lastFrame - firstFrame + 1,
                      static_cast<double>(options->fpsNumerator) / static_cast<double>(options->fpsDenominator));
    Capture capture{*options, timing, firstFrame, lastFrame, *sink, progress, 0, false, {}, {}, {}, {}};

    PlatformConfig config;
    config.video = PlatformConfig::Video::Offscreen;
    config.sound = PlatformConfig::Sound::Offline;
    config.surfaceWidth = options->width;
    config.surfaceHeight = options->height;
    config.answerMessageBox = AnswerWithoutAPerson;
    config.onPresent = [&capture] { capture.OnPresent(); };
    if (!PlatformStart(config)) {
        std::fprintf(stderr, "plix-capture: cannot start offscreen rendering (see above)\n");
        return 1;
    }

    DemoMain();
    progress.Finish();

    std::string finishError;
    const bool finished = sink->Finish(finishError);
    if (capture.failed) {
        std::fprintf(stderr, "plix-capture: %s\n", capture.error.c_str());
        return 1;
    }
    if (!finished) {
        std::fprintf(stderr, "plix-capture: %s\n", finishError.c_str());
        return 1;
    }
    if (capture.frame <= lastFrame) {
        std::fprintf(stderr, "plix-capture: stopped early; %s holds the frames up to song time %lld ms\n",
                     options->output.c_str(), static_cast<long long>(timing.SongTime(capture.frame)));
        return 130;
    }
    return 0;
}
