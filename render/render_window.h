// The render window: window, display mode, device context and GL context.
#pragma once

#include "platform/win32.h"

extern HGLRC renderContext;  // the GL rendering context, none while closed
extern HDC deviceContext;    // the window's own device context, none while closed
extern HWND windowHandle;    // the render window, none while closed
extern bool fullScreen;      // the display mode was switched for the window

// Opens the window (switching the display mode first when fullScreen is
// asked and offered), makes a GL context current, applies the projection
// and prepares the render state. width, height: px (outer size); bits: colour
// depth per pixel. Answers false after showing why, everything released.
bool OpenRenderWindow(const char* title, int width, int height, int bits, bool fullScreen);

// Releases whatever OpenRenderWindow obtained, in reverse order, and returns
// to the original display mode. Safe with any subset of the handles present.
void CloseRenderWindow();
