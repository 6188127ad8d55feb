// Shared by the SDL window-system backend (this folder only): the objects
// behind the handles, the backend's state in one struct, and what one part
// asks of another.
//   system.cpp     start and stop, the state
//   window.cpp     windows, cursor, display modes
//   messages.cpp   the message queue, SDL events as messages, message boxes
//   box_process.h  the process that shows the boxes
//   gl.cpp         presenting, WGL
//   video.h        display or offscreen video, chosen once at start
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "window/backend.h"
#include "window/message_queue.h"
#include "window/sdl/box_process.h"
#include "window/sdl/video.h"

struct PlatformWindow {
    SDL_Window* sdl;
    WNDPROC procedure;
    bool framed;     // has a caption and border (not a popup)
    bool minimised;  // as last reported by the window system
    bool fitted;     // the client area has given way to the frame (first ShowWindow)
    PlatformDeviceContext deviceContext;
};

struct PlatformGlContext {
    SDL_GLContext gl;
    PlatformWindow* window;
};

// Everything the backend keeps between calls. Zero state is "not started".
struct SdlWindowSystem {
    const VideoBackend* video = nullptr;       // chosen by WindowSystemStart; none = not started
    std::map<std::string, WNDCLASSA> classes;  // registered classes, by name
    std::vector<PlatformWindow*> windows;      // every live window, oldest first
    std::vector<PlatformGlContext*> contexts;  // every live GL context
    MessageQueue queue;                        // posted messages and held key releases
    BoxProcess boxes;                          // shows message boxes, unless the configuration answers them
    bool stopSignalDelivered = false;          // a termination signal became WM_CLOSE
    int cursorCounter = 0;                     // >= 0: cursor shown
    bool displayModeChanged = false;           // ChangeDisplaySettingsA switched the mode
    SDL_DisplayMode fullScreenMode{};          // the mode it switched to
};

extern SdlWindowSystem windowSystem;

// ---- Windows (window.cpp) -----------------------------------------------------

// Leaves any display mode the program switched to and shows the cursor.
void PlatformRestoreDisplay();

// ---- Messages (messages.cpp) ----------------------------------------------------

// Drops the queued messages of a window that is going away.
void PlatformForgetMessages(HWND window);

LPARAM PlatformSizeParam(int width, int height);           // px, clamped to 16 bits each
WPARAM PlatformActivateParam(WORD state, bool minimised);  // WA_* and the minimised flag

// One stderr line: what failed and SDL's reason.
void PlatformReportSdlFailure(const char* what);
