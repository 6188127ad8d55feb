// win32.h on Windows: the operating system's own window system, GDI and
// WGL, with one call of ours in front of MessageBoxA.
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
