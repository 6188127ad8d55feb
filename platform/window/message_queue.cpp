/*
 * Delivers messages in posting order but delays some key releases. QueueKey marks each pressed key
 * and sets its release aside while the mark stands; QueueTake, on finding the queue empty, clears
 * the marks and queues those releases for later calls.
 */
#include "window/message_queue.h"

#include <algorithm>
#include <iterator>

namespace {

MSG NewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeMs) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeMs;
    return m;
}

}  // namespace

void QueuePost(MessageQueue& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeMs) {
    queue.messages.push_back(NewMessage(window, message, wParam, lParam, timeMs));
}

void QueueKey(MessageQueue& queue, HWND window, int virtualKey, bool down, DWORD timeMs) {
    // Codes outside 1-255 are dropped; the code indexes pressedSinceIdle below.
    if (virtualKey <= 0 || virtualKey > 255) return;
    const auto key = static_cast<WPARAM>(virtualKey);
    if (down) {
        queue.pressedSinceIdle[virtualKey] = true;
        QueuePost(queue, window, WM_KEYDOWN, key, 1, timeMs);
        return;
    }
    const MSG release = NewMessage(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u), timeMs);
    if (queue.pressedSinceIdle[virtualKey]) {
        queue.heldReleases.push_back(release);
    } else {
        queue.messages.push_back(release);
    }
}

void QueueForget(MessageQueue& queue, HWND window) {
    const auto ofWindow = [window](const MSG& m) { return m.hwnd == window; };
    queue.messages.erase(std::remove_if(queue.messages.begin(), queue.messages.end(), ofWindow),
                         queue.messages.end());
    // Held releases must go too, or the next idle pass would queue them for a window that is gone.
    queue.heldReleases.erase(std::remove_if(queue.heldReleases.begin(), queue.heldReleases.end(), ofWindow),
                             queue.heldReleases.end());
}

bool QueueTake(MessageQueue& queue, MSG* message, UINT removeFlag) {
    if (queue.messages.empty()) {
        std::fill(std::begin(queue.pressedSinceIdle), std::end(queue.pressedSinceIdle), false);
        queue.messages.insert(queue.messages.end(), queue.heldReleases.begin(), queue.heldReleases.end());
        queue.heldReleases.clear();
        // Still false although releases may just have been queued: the program gets its idle pass
        // with the key down, and the next call returns the WM_KEYUP.
        return false;
    }
    *message = queue.messages.front();
    // Without PM_REMOVE the message stays in front and the next call returns it again.
    if ((removeFlag & PM_REMOVE) != 0) queue.messages.pop_front();
    return true;
}
