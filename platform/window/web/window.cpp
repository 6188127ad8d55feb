// Window classes, the window (the page's canvas), the cursor and full
// screen in the browser.
#include <emscripten.h>

#include "platform/win32.h"
#include "window/web/internal.h"

namespace {

// The canvas's drawing buffer becomes width × height px; answers false when
// the page has no canvas.
EM_JS(int, SizeCanvas, (int width, int height), {
    const canvas = Module['canvas'];
    if (!canvas) return 0;
    canvas.width = width;
    canvas.height = height;
    return 1;
});

// The screen the page is shown on, in its device pixels (CSS pixels times
// the device pixel ratio: a HiDPI screen's own resolution); 0 when the
// browser does not say.
EM_JS(int, ScreenDevicePixels, (int horizontal), {
    const ratio = window.devicePixelRatio || 1;
    const size = horizontal ? screen.width : screen.height;
    return size > 0 ? Math.round(size * ratio) : 0;
});

EM_JS(void, FocusCanvas, (), {
    const canvas = Module['canvas'];
    if (canvas) {
        if (!canvas.hasAttribute('tabindex')) canvas.setAttribute('tabindex', '-1');
        canvas.focus({preventScroll: true});
    }
});

EM_JS(void, ShowCanvasCursor, (int shown), {
    const canvas = Module['canvas'];
    if (canvas) canvas.style.cursor = shown ? "" : "none";
});

// Asks the browser for full screen on the canvas and waits for its answer:
// 1 granted, 0 refused (no user gesture, not allowed, not supported). In
// full screen a browser keeps Escape for leaving it; where it lets a page
// have the key (Keyboard Lock), Escape reaches the program as on the
// desktop, and holding it leaves full screen.
EM_ASYNC_JS(int, RequestCanvasFullScreen, (), {
    const canvas = Module['canvas'];
    if (!canvas || !canvas.requestFullscreen) return 0;
    try {
        await canvas.requestFullscreen({navigationUI: 'hide'});
    } catch (refusal) {
        err('plix: the browser refused full screen: ' + refusal.message);
        return 0;
    }
    if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
    }
    return 1;
});

EM_JS(void, LeaveFullScreen, (), {
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    if (document.fullscreenElement && document.exitFullscreen) {
        document.exitFullscreen().catch(() => {});
    }
});

}  // namespace

// ---- Platform-internal --------------------------------------------------------

void PlatformRestoreDisplay() {
    if (windowSystem.fullScreen) ChangeDisplaySettingsA(nullptr, 0);
    if (windowSystem.cursorCounter < 0) ShowCanvasCursor(1);
}

// ---- Window class and window ----------------------------------------------

// The page has one canvas, so one window at a time. The size asked is the
// canvas's drawing buffer: a page has no frame to take away from it, and
// in full screen the browser scales the canvas to the screen.
HWND CreateWindowExA(DWORD, const char* className, const char*, DWORD, int, int, int width, int height,
                     HWND, HMENU, HINSTANCE, void*) {
    auto found = className ? windowSystem.classes.find(className) : windowSystem.classes.end();
    if (found == windowSystem.classes.end() || !windowSystem.started || !windowSystem.windows.empty() ||
        width <= 0 || height <= 0) {
        return nullptr;
    }
    if (!SizeCanvas(width, height)) {
        emscripten_log(EM_LOG_ERROR, "plix: the page has no canvas to draw on");
        return nullptr;
    }
    auto* window = new PlatformWindow(found->second.lpfnWndProc);
    PlatformAddWindow(window);

    // Creation reports itself to the window procedure synchronously.
    PlatformSend(window, WM_CREATE, 0, 0);
    PlatformSend(window, WM_SIZE, 0, PlatformSizeParam(width, height));
    return window;
}

BOOL ShowWindow(HWND window, int command) {
    if (!PlatformIsLive(window)) return FALSE;
    if (command != SW_HIDE) {
        PlatformSend(window, WM_ACTIVATE, PlatformActivateParam(WA_ACTIVE, window->minimised), 0);
    }
    return TRUE;
}

BOOL SetForegroundWindow(HWND window) {
    if (!PlatformIsLive(window)) return FALSE;
    FocusCanvas();
    return TRUE;
}

HWND SetFocus(HWND window) {
    if (PlatformIsLive(window)) FocusCanvas();
    return nullptr;
}

void PlatformShowCursor(bool shown) {
    if (windowSystem.started) ShowCanvasCursor(shown ? 1 : 0);
}

// ---- System metrics ----------------------------------------------------------

int GetSystemMetrics(int index) {
    if (!windowSystem.started) return 0;
    switch (index) {
        case SM_CXSCREEN: return ScreenDevicePixels(1);
        case SM_CYSCREEN: return ScreenDevicePixels(0);
        default: return 0;
    }
}

// ---- Display modes --------------------------------------------------------

// A page cannot switch the display's mode: full screen gives the canvas the
// whole screen instead, at its own resolution, scaled by the browser. The
// browser grants it only soon after a click or key press on the page (the
// answer to the full-screen question is one); a refusal is a mode the
// display does not support.
long ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (mode == nullptr) {
        if (windowSystem.fullScreen) LeaveFullScreen();
        windowSystem.fullScreen = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!windowSystem.started) return DISP_CHANGE_FAILED;
    if (!RequestCanvasFullScreen()) return DISP_CHANGE_BADMODE;
    windowSystem.fullScreen = true;
    return DISP_CHANGE_SUCCESSFUL;
}
