// win32.h on Windows: the operating system's own window system, GDI and
// WGL, with calls of ours in front of MessageBoxA, PeekMessageA and
// SwapBuffers.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Writes the box as one "caption: text" line to the console the program was
// started from (when there is one), then shows it with Windows' own
// MessageBoxA and answers what it answers.
int WINAPI PlatformMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBoxA PlatformMessageBoxA

// Presents as Windows' SwapBuffers does; while the window is minimised (not
// shown), then waits one display refresh, so that a loop presenting on
// every pass does not spin.
BOOL WINAPI PlatformSwapBuffers(HDC deviceContext);
#define SwapBuffers PlatformSwapBuffers

// Takes a message as Windows' PeekMessageA does, but a key's release taken
// while the key was pressed since the last pass that found no message is
// held back until the next such pass: a quick tap is seen held once.
BOOL WINAPI PlatformPeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removeFlag);
#define PeekMessageA PlatformPeekMessageA
