/*
 * Keeps posted messages in order and lets held key releases join them only once the queue has run
 * empty.
 */
#include "window/message_queue.h"

#include <algorithm>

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
    if (virtualKey <= 0 || virtualKey > 255) return;
    const MSG key = down ? NewMessage(window, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1, timeMs)
                         : NewMessage(window, WM_KEYUP, static_cast<WPARAM>(virtualKey),
                                      static_cast<LPARAM>(0xC0000001u), timeMs);
    // Presses go through this call too, since it marks them; a press itself is never held.
    if (!HoldBackRelease(queue.holds, key)) queue.messages.push_back(key);
}

void QueueForget(MessageQueue& queue, HWND window) {
    const auto ofWindow = [window](const MSG& m) { return m.hwnd == window; };
    queue.messages.erase(std::remove_if(queue.messages.begin(), queue.messages.end(), ofWindow),
                         queue.messages.end());
    // Held releases would otherwise join the queue at the next idle pass, addressed to the
    // departed window.
    std::vector<MSG>& held = queue.holds.heldReleases;
    held.erase(std::remove_if(held.begin(), held.end(), ofWindow), held.end());
}

bool QueueTake(MessageQueue& queue, MSG* message, UINT removeFlag) {
    if (queue.messages.empty()) {
        // The releases are queued, yet this call still answers false, so the program gets its idle
        // pass first. With key 65 pressed and released together, successive removing calls give
        // the press, false, then the release.
        const std::vector<MSG> released = TakeHeldReleases(queue.holds);
        queue.messages.insert(queue.messages.end(), released.begin(), released.end());
        return false;
    }
    *message = queue.messages.front();
    if ((removeFlag & PM_REMOVE) != 0) queue.messages.pop_front();
    return true;
}
