// The message queue of a window system the platform makes itself (SDL2, the
// web page): posted messages in order, and the key releases held back so
// that a key pressed and released between two idle passes is still seen
// held at one of them (window/key_holds.h). Every such backend keeps one in
// its state and feeds it from its own events.
#pragma once

#include <deque>
#include <vector>

#include "platform/win32.h"
#include "platform/window/key_holds.h"

struct MessageQueue {
    std::deque<MSG> messages;  // posted, oldest first
    KeyHolds holds;            // releases kept back to the next idle pass
};

// Queues a message, stamped with the backend's clock (ms).
void QueuePost(MessageQueue& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeMs);

// A key pressed or released (virtual-key code 1-255) as WM_KEYDOWN or
// WM_KEYUP, with the classic lParam bits (repeat count 1; a release also
// the previous-state and transition bits). A release of a key pressed since
// the last idle pass waits for the next one.
void QueueKey(MessageQueue& queue, HWND window, int virtualKey, bool down, DWORD timeMs);

// Drops the queued messages of a window that is going away.
void QueueForget(MessageQueue& queue, HWND window);

// The oldest message, removed when removeFlag has PM_REMOVE. None is an
// idle pass: the program looks at its key state now, so the keys pressed
// since the last one count as pressed, and their held releases follow.
bool QueueTake(MessageQueue& queue, MSG* message, UINT removeFlag);
