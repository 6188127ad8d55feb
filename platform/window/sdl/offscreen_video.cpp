// SDL's offscreen driver: a GL surface with no window (capture, tests).
#include <SDL.h>

#include "platform/platform.h"
#include "window/sdl/video.h"

namespace {

constexpr int kChannelBits = 8;  // offscreen frames are read back: keep full colour

class Offscreen final : public VideoBackend {
public:
    const char* Driver() const override { return "offscreen"; }

    bool Accepts(const char*) const override { return true; }

    // An offscreen surface has one fixed size for its whole life: it is made
    // at the size asked at start-up, when one was asked.
    bool SurfaceSize(int* width, int* height) const override {
        const PlatformConfig& config = PlatformCurrentConfig();
        if (config.surfaceWidth <= 0 || config.surfaceHeight <= 0) return false;
        *width = config.surfaceWidth;
        *height = config.surfaceHeight;
        return true;
    }

    // The display is the surface: the size asked at start-up, else SDL's own.
    bool PrimaryDisplaySize(int* width, int* height) const override {
        if (SurfaceSize(width, height)) return true;
        return SdlPrimaryDisplaySize(width, height);
    }

    bool ShowsFullScreen() const override { return false; }

    void RequestGlAttributes() const override {
        RequestCommonGlAttributes(kChannelBits, kChannelBits, kChannelBits);
    }

    // Frames are presented as fast as they are drawn.
    void Presented(SDL_Window*) const override {}

    void ContextMadeCurrent() const override {}
};

}  // namespace

const VideoBackend& OffscreenVideo() {
    // Never destroyed: the platform's exit handler may still stop it after
    // the program's static objects are gone.
    static const Offscreen* const offscreen = new Offscreen;
    return *offscreen;
}

