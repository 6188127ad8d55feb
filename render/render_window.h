// The render window: window, display mode, device context and GL context.
#pragma once

#include "platform/win32.h"

extern HGLRC renderContext;  // the GL rendering context, none while closed
extern HDC deviceContext;    // the window's own device context, none while closed
extern HWND windowHandle;    // the render window, none while closed
extern bool fullScreen;      // the window was opened full screen

// What full screen does to the display.
enum class DisplayMode {
    Desktop,  // nothing: the window covers the primary display at its own mode and resolution
    Switch,   // the display is switched to the window's size and depth, and back at the end
};
extern DisplayMode displayMode;  // set before OpenRenderWindow; Desktop unless chosen

// "desktop" or "switch"; false for anything else.
bool ParseDisplayMode(const char* text, DisplayMode* mode);

// Opens the window, makes a GL context current, applies the projection and
// prepares the render state. Full screen, the window covers the primary
// display at the display's own size (DisplayMode::Desktop), or the display
// is first switched to width x height x bits when it offers that mode
// (DisplayMode::Switch; else the user is asked whether to run windowed).
// width, height: px (outer size of a window); bits: colour depth per pixel.
// Answers false after showing why, everything released.
bool OpenRenderWindow(const char* title, int width, int height, int bits, bool fullScreen);

// Releases whatever OpenRenderWindow obtained, in reverse order, after
// returning to the original display mode where it was switched. Safe with
// any subset of the handles present.
void CloseRenderWindow();
