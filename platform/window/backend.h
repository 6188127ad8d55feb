// What the window-system backends of the platform's own (SDL2, the web
// page) share, and what each provides to the shared parts: the window and
// GL context records, the records every such backend keeps, and the calls
// that only the backend can answer. Windows' own window system needs none
// of this.
//   window_list.cpp     live windows and contexts, sending and posting
//   classes.cpp         window classes, stock resources
//   dispatch.cpp        DispatchMessageA and the default procedure
//   device_context.cpp  device contexts and the one pixel format
//   message_queue.cpp   the queue the backend feeds
//   input.cpp           what the user does, as the messages the queue takes
//   message_box.cpp     the message box as the platform shows it
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "window/message_queue.h"

// A window's own device context (every window has one, as with CS_OWNDC).
struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat;  // 0 until SetPixelFormat
};

// One top-level window; the backend's own record derives from it and lets
// go of what it holds when deleted.
struct PlatformWindow {
    WNDPROC procedure = nullptr;
    bool minimised = false;  // as last reported by the window system
    PlatformDeviceContext deviceContext{};

    explicit PlatformWindow(WNDPROC windowProcedure) : procedure(windowProcedure), deviceContext{this, 0} {}
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;
    virtual ~PlatformWindow() = default;
};

// One GL rendering context, made for `window`; the backend's own record
// derives from it and lets go of the GL context when deleted.
struct PlatformGlContext {
    PlatformWindow* window;

    explicit PlatformGlContext(PlatformWindow* madeFor) : window(madeFor) {}
    PlatformGlContext(const PlatformGlContext&) = delete;
    PlatformGlContext& operator=(const PlatformGlContext&) = delete;
    virtual ~PlatformGlContext() = default;
};

// What every such backend keeps; its state struct derives from this, so
// that resetting the state resets these too.
struct WindowRecords {
    std::map<std::string, WNDCLASSA> classes;  // registered classes, by name
    std::vector<PlatformWindow*> windows;      // every live window, oldest first
    std::vector<PlatformGlContext*> contexts;  // every live GL context
    MessageQueue queue;                        // posted messages and held key releases
    int cursorCounter = 0;                     // >= 0: cursor shown
};

// The one pixel format offered: double-buffered RGBA with a depth buffer.
constexpr int kPlatformPixelFormat = 1;

// ---- Shared (window_list.cpp) ------------------------------------------------

// The window's device context; none for a handle that names no window.
PlatformDeviceContext* PlatformDeviceContextOf(HWND window);

// Whether the handle names a window that exists now.
bool PlatformIsLive(HWND window);

// Takes a new window into the records (it is live from now on).
void PlatformAddWindow(PlatformWindow* window);

// Takes a new GL context into the records.
void PlatformAddGlContext(PlatformGlContext* context);

// Deletes every GL context and then every window, without messages to the
// program (the window system's stop).
void PlatformDeleteAllWindows();

// Runs the window procedure now.
LRESULT PlatformSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for PeekMessageA, stamped with the backend's clock.
void PlatformPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LPARAM PlatformSizeParam(int width, int height);           // px, clamped to 16 bits each
WPARAM PlatformActivateParam(WORD state, bool minimised);  // WA_* and the minimised flag

// ---- Provided by the backend -------------------------------------------------

// The backend's records.
WindowRecords& PlatformWindowRecords();

// The backend's message clock, ms.
DWORD PlatformMessageTimeMs();

// Shows or hides the cursor over the backend's windows, if it has started.
void PlatformShowCursor(bool shown);

