// Shared by the window-system stand-ins (platform/ only, not part of the
// stand-in surface): the objects behind the handles, and what one part of
// the stand-ins asks of another.
//   win32_window.cpp    window classes, windows, cursor, display modes
//   win32_messages.cpp  the message queue, SDL events as messages, message boxes
//   win32_gl.cpp        device contexts, pixel formats, presenting, WGL
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/win32.h"

struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat;  // 0 until SetPixelFormat
};

struct PlatformWindow {
    SDL_Window* sdl;
    WNDPROC procedure;
    bool framed;     // has a caption and border (not a popup)
    bool minimised;  // as last reported by the window system
    PlatformDeviceContext deviceContext;
};

struct PlatformGlContext {
    SDL_GLContext gl;
    PlatformWindow* window;
};

// ---- Windows (win32_window.cpp) ----------------------------------------------

// Video is running: the window calls may create windows from now on.
void PlatformMarkVideoStarted();
bool PlatformVideoStarted();

// Leaves any display mode the program switched to and shows the cursor.
void PlatformRestoreDisplay();

// Every live window, oldest first.
const std::vector<PlatformWindow*>& PlatformLiveWindows();
bool PlatformIsLive(HWND window);

// ---- Messages (win32_messages.cpp) -------------------------------------------

// Runs the window procedure now.
LRESULT PlatformSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for PeekMessageA.
void PlatformPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops the queued messages of a window that is going away.
void PlatformForgetMessages(HWND window);

LPARAM PlatformSizeParam(int width, int height);           // px, clamped to 16 bits each
WPARAM PlatformActivateParam(WORD state, bool minimised);  // WA_* and the minimised flag

// One stderr line: what failed and SDL's reason.
void PlatformReportSdlFailure(const char* what);

// ---- GL (win32_gl.cpp) -------------------------------------------------------

// The colour, depth and profile a window's GL surface is asked for; SDL
// picks the visual when the window is created.
void PlatformRequestGlAttributes();
