// SwapBuffers that neither spins nor presents while the window is minimised.
#include "platform/win32.h"

#undef SwapBuffers  // Windows' own from here on

namespace {

constexpr DWORD kAssumedRefreshHz = 60;  // a display that does not say its refresh rate

// The primary display's refresh rate, Hz.
DWORD RefreshHz() {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // 0 and 1 stand for the hardware's default rate, unnamed.
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1) {
        return mode.dmDisplayFrequency;
    }
    return kAssumedRefreshHz;
}

}  // namespace

// A window that is not shown (minimised) would swap at once, without
// waiting for the display, and the demo's loop, which presents on every
// pass, would take a core. Nothing of such a window is seen, so its swap
// presents nothing and waits one refresh interval, as a shown window's
// synchronised swap does (Windows shows a minimised window's last picture
// where it shows one at all).
BOOL WINAPI PlatformSwapBuffers(HDC deviceContext) {
    const HWND window = WindowFromDC(deviceContext);
    if (window != nullptr && (IsIconic(window) || !IsWindowVisible(window))) {
        Sleep(1000 / RefreshHz());
        return TRUE;
    }
    return SwapBuffers(deviceContext);
}
