/*
 * Turns what a backend reports about keys, closing, minimising and focus into queued messages, so
 * the window procedure reacts only when the program dispatches them.
 */
#include "window/input.h"

#include "window/backend.h"

void InputKey(HWND window, int virtualKey, bool down) {
    QueueKey(PlatformWindowRecords().queue, window, virtualKey, down, PlatformMessageTimeMs());
}

void InputClose(HWND window) { PlatformPost(window, WM_CLOSE, 0, 0); }

void InputMinimised(HWND window, bool minimised) {
    // Kept on the window because InputFocus reads it later.
    window->minimised = minimised;
    PlatformPost(window, WM_ACTIVATE, PlatformActivateParam(minimised ? WA_INACTIVE : WA_ACTIVE, minimised), 0);
}

void InputFocus(HWND window, bool focused) {
    PlatformPost(window, WM_ACTIVATE, PlatformActivateParam(focused ? WA_ACTIVE : WA_INACTIVE, window->minimised), 0);
}
