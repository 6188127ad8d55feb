// The render window's procedure and the input state it keeps.
#pragma once

#include "platform/win32.h"

constexpr int kKeyCount = 256;  // virtual-key codes 0..255

extern BOOL keyDown[kKeyCount];  // per virtual-key code: held down now
extern bool windowActive;        // false while the window is minimised

// Keeps keyDown and windowActive, forwards size changes to the projection,
// turns a close request into WM_QUIT and keeps the screen saver away.
LRESULT CALLBACK HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
