// What the user does to a window, as the program hears it: each window
// system the platform makes itself (window/sdl, window/web) turns its own
// events into these, and they queue the messages Windows would send. What
// holds for a program fed through them holds on every such backend.
#pragma once

#include "platform/win32.h"

// A key (virtual-key code 1-255) pressed or released in `window`: WM_KEYDOWN
// or WM_KEYUP, a quick tap's release held back as the queue does.
void InputKey(HWND window, int virtualKey, bool down);

// The window asked to close (its close button, the window manager): WM_CLOSE.
void InputClose(HWND window);

// The window minimised, or shown again: WM_ACTIVATE, inactive and minimised
// or active and not.
void InputMinimised(HWND window, bool minimised);

// The window gained or lost the keyboard focus: WM_ACTIVATE, minimised as
// last reported.
void InputFocus(HWND window, bool focused);
