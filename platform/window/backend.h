// What every window-system backend of the platform's own (SDL2, the web
// page) provides to the parts they share (dispatch.cpp).
#pragma once

#include "platform/win32.h"

// Whether the handle names a window that exists now.
bool PlatformIsLive(HWND window);

// Runs the window procedure now.
LRESULT PlatformSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for PeekMessageA.
void PlatformPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
