// A window on the user's display: the demo itself.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "window/sdl/video.h"

namespace {

// Colour bits asked of the driver, the demo's 16-bit mode; it may give more.
constexpr int kRedBits = 5, kGreenBits = 6, kBlueBits = 5;

bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

class Display final : public VideoBackend {
public:
    const char* Driver() const override { return nullptr; }

    bool Accepts(const char* driver) const override {
        // SDL falls back to an invisible surface when no display is there;
        // unless the user asked for that driver, that is no display at all.
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        if (IsHeadlessDriver(driver) && (requested == nullptr || std::strcmp(requested, driver) != 0)) {
            std::fprintf(stderr, "plix: cannot open a display: no X11 or Wayland display is available "
                                 "(is DISPLAY set?)\n");
            return false;
        }
        return true;
    }

    bool SurfaceSize(int*, int*) const override { return false; }

    void RequestGlAttributes() const override { RequestCommonGlAttributes(kRedBits, kGreenBits, kBlueBits); }

    void ContextMadeCurrent() const override {
        // Present at display rate: adaptive sync where offered, else plain vsync.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    }
};

}  // namespace

const VideoBackend& DisplayVideo() {
    static const Display display;
    return display;
}
