// What every window-system backend of the platform's own (SDL2, the web
// page) provides to the parts they share: dispatch.cpp, classes.cpp and
// device_context.cpp.
#pragma once

#include <map>
#include <string>

#include "platform/win32.h"

// A window's own device context (every window has one, as with CS_OWNDC).
struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat;  // 0 until SetPixelFormat
};

// The one pixel format offered: double-buffered RGBA with a depth buffer.
constexpr int kPlatformPixelFormat = 1;

// The window's device context; none for a handle that names no window.
PlatformDeviceContext* PlatformDeviceContextOf(HWND window);

// The registered window classes, by name, kept in the backend's state.
std::map<std::string, WNDCLASSA>& PlatformWindowClasses();

// Whether the handle names a window that exists now.
bool PlatformIsLive(HWND window);

// Runs the window procedure now.
LRESULT PlatformSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for PeekMessageA.
void PlatformPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Writes a message box's line, "caption: text", where the backend keeps
// such lines (type: the box's MB_* flags).
void PlatformWriteBoxLine(const char* caption, const char* text, UINT type);
