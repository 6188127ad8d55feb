/*
 * Handles the window's messages by recording input state in two globals, which RunDemo reads
 * between messages to decide whether to draw and when to stop.
 */
#include "app/window_proc.h"

#include "render/projection.h"

BOOL keyDown[kKeyCount] = {};
bool windowActive = false;

LRESULT CALLBACK HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)) {
        return 0;  // no screen saver or monitor power-down while the demo runs
    }
    switch (message) {
        case WM_ACTIVATE:
            // Activation state in the low word is ignored, so losing focus alone does not pause
            // drawing.
            windowActive = HIWORD(wParam) == 0;  // high word: minimised
            return 0;
        case WM_CLOSE:
            // DefWindowProcA is not called here, so the window outlives the request until RunDemo
            // leaves its loop and closes it.
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            if (wParam < kKeyCount) keyDown[wParam] = TRUE;
            return 0;
        case WM_KEYUP:
            if (wParam < kKeyCount) keyDown[wParam] = FALSE;
            return 0;
        case WM_SIZE:
            SetProjection(LOWORD(lParam), HIWORD(lParam));
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
