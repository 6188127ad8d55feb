// Backend choice and SDL start-up for the whole platform layer.
#include "platform/platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32_internal.h"

namespace {

PlatformConfig config;

bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whatever way the process ends, the user gets the display mode and cursor
// back, as the original window system guaranteed.
void RestoreDisplayAtExit() {
    PlatformRestoreDisplay();
    SDL_Quit();
}

}  // namespace

const PlatformConfig& PlatformCurrentConfig() { return config; }

bool PlatformStart(const PlatformConfig& chosen) {
    config = chosen;

    if (config.video == PlatformConfig::Video::Offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // Closing the window is a window message; SDL_QUIT is kept for signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A minimised window must stay a window: the demo keeps its clock running.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    std::atexit(RestoreDisplayAtExit);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "plix: cannot open a display: %s\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (config.video == PlatformConfig::Video::Display && IsHeadlessDriver(driver) &&
        (requested == nullptr || std::strcmp(requested, driver) != 0)) {
        // SDL falls back to an invisible surface when no display is there;
        // for the demo itself that is no display at all.
        std::fprintf(stderr, "plix: cannot open a display: no X11 or Wayland display is available "
                             "(is DISPLAY set?)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    PlatformMarkVideoStarted();
    return true;
}
