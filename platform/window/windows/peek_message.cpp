// PeekMessageA that keeps a quick key tap from going unseen.
#include "platform/win32.h"
#include "window/key_holds.h"

#undef PeekMessageA  // Windows' own from here on

namespace {

KeyHolds holds;

}  // namespace

// Windows' queue, with the platform's rule for quick taps (window/key_holds.h):
// a release held back is posted again after the next idle pass.
BOOL WINAPI PlatformPeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removeFlag) {
    for (;;) {
        if (!PeekMessageA(message, window, first, last, removeFlag)) {
            for (const MSG& release : TakeHeldReleases(holds)) {
                PostMessageA(release.hwnd, release.message, release.wParam, release.lParam);
            }
            return FALSE;
        }
        if ((removeFlag & PM_REMOVE) == 0 || !HoldBackRelease(holds, *message)) return TRUE;
    }
}
