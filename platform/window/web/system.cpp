// Start and stop of the web window system, and its state.
#include "window/web/internal.h"
#include "window/window_system.h"

WebWindowSystem windowSystem;

WindowRecords& PlatformWindowRecords() { return windowSystem; }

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
        PlatformStopWatchingCanvas();
        PlatformRestoreDisplay();
        PlatformDeleteAllWindows();
    }
    windowSystem = WebWindowSystem{};
}
