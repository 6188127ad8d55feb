// Shared by the web window-system backend (this folder only): the objects
// behind the handles, the backend's state in one struct, and what one part
// asks of another. The page holds one canvas, "#canvas"; the one window the
// demo creates is that canvas.
//   system.cpp     start and stop, the state
//   window.cpp     the window, cursor, full screen
//   messages.cpp   the message queue, page events as messages, message boxes
//   gl.cpp         presenting, WGL
//   gl_fixes.cpp   three GL calls the browser's GL emulation gets wrong
// What runs on the page itself (dialogs, the end of the demo) is in page.html.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "window/backend.h"
#include "window/message_queue.h"

struct PlatformWindow {
    WNDPROC procedure;
    bool minimised;  // the page is hidden (another tab, a minimised browser)
    PlatformDeviceContext deviceContext;
};

struct PlatformGlContext {
    int webgl;  // the canvas's WebGL context, as the GL emulation numbers it; 0 = none
    PlatformWindow* window;
};

// Everything the backend keeps between calls. Zero state is "not started".
struct WebWindowSystem {
    bool started = false;
    std::map<std::string, WNDCLASSA> classes;  // registered classes, by name
    std::vector<PlatformWindow*> windows;      // live windows: at most one, the canvas
    std::vector<PlatformGlContext*> contexts;  // live GL contexts: at most one, the canvas's
    PlatformGlContext* current = nullptr;      // the context made current
    MessageQueue queue;                        // posted messages and held key releases
    int cursorCounter = 0;                     // >= 0: cursor shown over the canvas
    bool fullScreen = false;                   // the canvas was given the whole screen
};

extern WebWindowSystem windowSystem;

// ---- Windows (window.cpp) -----------------------------------------------------

// Leaves full screen and shows the cursor again.
void PlatformRestoreDisplay();

// ---- Messages (messages.cpp) ----------------------------------------------------

// Starts and stops listening to the page's keys and visibility.
void PlatformListenToPage();
void PlatformStopListening();

// Drops the queued messages of a window that is going away.
void PlatformForgetMessages(HWND window);

LPARAM PlatformSizeParam(int width, int height);           // px, clamped to 16 bits each
WPARAM PlatformActivateParam(WORD state, bool minimised);  // WA_* and the minimised flag

// ---- GL (gl.cpp) ------------------------------------------------------------------

// Drops the WebGL context of a context record (the canvas keeps its own).
void PlatformReleaseGl(PlatformGlContext* context);
