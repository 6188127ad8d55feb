// Start and stop of the web window system, and its state.
#include "window/web/internal.h"
#include "window/window_system.h"

WebWindowSystem windowSystem;

// A page shows its boxes as its own dialogs, and the user answers them.
const WindowSystemAbilities kWindowSystemAbilities = {
    "the web page", /*offscreenVideo=*/false, /*answeredBoxes=*/false, /*presentHook=*/true};

bool WindowSystemStart(const PlatformConfig&) {
    WindowSystemStop();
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
