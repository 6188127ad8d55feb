// A framed window's size in the desktop's units.
#include "platform/win32.h"

#undef CreateWindowExA  // Windows' own from here on

namespace {

constexpr int kDesktopUnitsPerInch = 96;  // the 100 % desktop the demo's sizes were made for

// The display's pixels to the logical inch: the system's DPI, which Windows
// sets from the display's scale (96 at 100 %, 192 at 200 %).
int PixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) return kDesktopUnitsPerInch;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesktopUnitsPerInch;
}

}  // namespace

// plix.exe tells Windows it draws at the display's own pixels (its
// manifest), so Windows no longer stretches it: a window with a frame,
// whose size the demo gives in the desktop's units, is made that size in
// pixels here (640 x 480 at 100 %, 1280 x 960 at 200 %), and the picture is
// drawn at the pixels it has. A popup window is sized from the display's
// metrics, which are pixels already, and keeps its size.
HWND WINAPI PlatformCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE module,
                                    LPVOID parameter) {
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int dpi = PixelsPerInch();
        width = MulDiv(width, dpi, kDesktopUnitsPerInch);
        height = MulDiv(height, dpi, kDesktopUnitsPerInch);
    }
    const HWND window =
        CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu, module, parameter);
    // The demo sets its projection for the size it asked for once it has
    // made and shown the window, after the WM_SIZE creation sent: the size
    // its picture really has (less the frame, and scaled) is posted, to
    // come after that.
    RECT client{};
    if (window != nullptr && GetClientRect(window, &client)) {
        PostMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    return window;
}
