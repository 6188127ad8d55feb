// PeekMessageA that keeps a quick key tap from going unseen.
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/win32.h"

#undef PeekMessageA  // Windows' own from here on

namespace {

// The keys pressed since the program's last idle pass, and the releases
// held back until the next one.
struct KeyHolds {
    bool pressedSinceIdle[256] = {};  // per virtual-key code
    std::vector<MSG> heldReleases;    // WM_KEYUPs taken from the queue, oldest first
};
KeyHolds holds;

}  // namespace

// The program looks at its key state on an idle pass, when no message is
// waiting. A key pressed and released between two of them (both messages
// taken in one pass of a slow frame) would never be seen held: its release
// is kept back and posted again at the next idle pass, as the platform's
// other window systems do.
BOOL WINAPI PlatformPeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removeFlag) {
    for (;;) {
        if (!PeekMessageA(message, window, first, last, removeFlag)) {
            std::fill(std::begin(holds.pressedSinceIdle), std::end(holds.pressedSinceIdle), false);
            for (const MSG& release : holds.heldReleases) {
                PostMessageA(release.hwnd, release.message, release.wParam, release.lParam);
            }
            holds.heldReleases.clear();
            return FALSE;
        }
        if ((removeFlag & PM_REMOVE) == 0 || message->wParam > 255) return TRUE;
        if (message->message == WM_KEYDOWN) holds.pressedSinceIdle[message->wParam] = true;
        if (message->message != WM_KEYUP || !holds.pressedSinceIdle[message->wParam]) return TRUE;
        holds.heldReleases.push_back(*message);
    }
}
