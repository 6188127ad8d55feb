// The window system, GDI and WGL, as the demo uses them.
//
// What the demo expects: the handful of window-system calls a classic
// single-window OpenGL program makes. It registers one window class with a
// window procedure, creates one window, optionally switches the display to
// its own mode first, gets a device context, picks a pixel format, creates
// and activates a GL rendering context, then pumps messages with
// PeekMessageA/DispatchMessageA and presents frames with SwapBuffers.
// Creation and ShowWindow deliver their messages (WM_SIZE, WM_ACTIVATE)
// to the window procedure synchronously; everything else arrives through
// the queue. MessageBoxA is modal and answers which button was pressed;
// every box is also written as one "caption: text" line where the user can
// read it after the box has gone.
//
// What is underneath: on Windows, Windows itself (window/windows/); elsewhere
// the platform's own stand-ins (window/win32_stand_in.h) over the window
// backend the build chose. Each backend's folder says what it runs on and
// how it differs: window/sdl/README.md, window/web/README.md,
// window/windows/README.md.
#pragma once

#ifdef _WIN32
#include "platform/window/windows/win32.h"
#else
#include "platform/window/win32_stand_in.h"
#endif
