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

#include "platform/win32.h"
#include "window/backend.h"

// The canvas is the one window (at most one lives); it is minimised while
// the page is hidden (another tab, a minimised browser).

// The canvas's WebGL context (at most one lives); deleting the record lets
// go of it, but the canvas keeps its own.
struct WebGlContext final : PlatformGlContext {
    int webgl;  // as the GL emulation numbers it

    WebGlContext(int context, PlatformWindow* madeFor) : PlatformGlContext(madeFor), webgl(context) {}
    ~WebGlContext() override;
};

// Everything the backend keeps between calls. Zero state is "not started".
struct WebWindowSystem : WindowRecords {
    bool started = false;
    WebGlContext* current = nullptr;  // the context made current
    bool fullScreen = false;          // the canvas was given the whole screen
};

extern WebWindowSystem windowSystem;

// ---- Windows (window.cpp) -----------------------------------------------------

// Leaves full screen and shows the cursor again.
void PlatformRestoreDisplay();

// ---- Messages (messages.cpp) ----------------------------------------------------

// Starts and stops listening to the page's keys and visibility.
void PlatformListenToPage();
void PlatformStopListening();


