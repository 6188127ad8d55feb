// Start and stop of the window system when it is Windows' own. (The
// program is asked to end through the console's handler, process/windows/.)
#include "platform/platform.h"
#include "platform/win32.h"
#include "window/window_system.h"

// Windows shows its own boxes and presents its own frames; there is no
// offscreen driver to choose.
const WindowSystemAbilities kWindowSystemAbilities = {
    "Windows", /*offscreenVideo=*/false, /*answeredBoxes=*/false, /*presentHook=*/false};

bool WindowSystemStart(const PlatformConfig&) { return true; }

// Windows destroys the program's windows and contexts, and gives the
// display its mode back, when the process ends.
void WindowSystemStop() {}
