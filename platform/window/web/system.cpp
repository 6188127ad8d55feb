// Start and stop of the web window system, and its state.
#include <cstdio>

#include "window/web/internal.h"
#include "window/window_system.h"

WebWindowSystem windowSystem;

bool WindowSystemStart(const PlatformConfig& config) {
    WindowSystemStop();
    if (config.video == PlatformConfig::Video::Offscreen) {
        std::fprintf(stderr, "plix: the page has no offscreen video\n");
        return false;
    }
    windowSystem.started = true;
    PlatformListenToPage();
    return true;
}

void WindowSystemStop() {
    if (windowSystem.started) {
        PlatformStopListening();
        PlatformRestoreDisplay();
        for (PlatformGlContext* context : windowSystem.contexts) {
            PlatformReleaseGl(context);
            delete context;
        }
        for (PlatformWindow* window : windowSystem.windows) delete window;
    }
    windowSystem = WebWindowSystem{};
}
