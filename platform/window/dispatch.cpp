// Handing queued messages to window procedures, and the default window
// procedure: the same for every window-system backend of the platform's own.
#include "platform/win32.h"
#include "window/backend.h"

// Character messages are not generated: nothing in the demo reads text input.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr || !PlatformIsLive(message->hwnd)) return 0;
    return PlatformSend(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) { PlatformPost(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (!PlatformIsLive(window)) return 0;
    switch (message) {
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) PlatformSend(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        default:
            return 0;
    }
}
