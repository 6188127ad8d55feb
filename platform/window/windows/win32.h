// win32.h on Windows: the operating system's own window system, GDI and
// WGL, with calls of ours in front of MessageBoxA, PeekMessageA,
// SwapBuffers, LoadIconA and CreateWindowExA.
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
// shown) presents nothing and waits one display refresh instead, so that a
// loop presenting on every pass does not spin.
BOOL WINAPI PlatformSwapBuffers(HDC deviceContext);
#define SwapBuffers PlatformSwapBuffers

// Takes a message as Windows' PeekMessageA does, but a key's release taken
// while the key was pressed since the last pass that found no message is
// held back until the next such pass: a quick tap is seen held once.
BOOL WINAPI PlatformPeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removeFlag);
#define PeekMessageA PlatformPeekMessageA

// Loads an icon as Windows' LoadIconA does, but the stock logo (IDI_WINLOGO,
// no module) is the application's own icon, plix.exe's first.
HICON WINAPI PlatformLoadIconA(HINSTANCE module, LPCSTR name);
#define LoadIconA PlatformLoadIconA

// Creates a window as Windows' CreateWindowExA does, but the size of a
// window with a frame (WS_CAPTION) is in the desktop's units, 96 to the
// logical inch, and made the display's pixels at its scale (DPI).
HWND WINAPI PlatformCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE module,
                                    LPVOID parameter);
#define CreateWindowExA PlatformCreateWindowExA
