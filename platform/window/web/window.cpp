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

// The drawing buffer's size as WebGL made it (it may give less than asked
// for a very large canvas); the canvas's own without a context.
EM_JS(int, CanvasBufferSide, (int horizontal), {
    const canvas = Module['canvas'];
    if (!canvas) return 0;
    const gl = Module['ctx'];
    if (gl && gl.canvas === canvas) return horizontal ? gl.drawingBufferWidth : gl.drawingBufferHeight;
    return horizontal ? canvas.width : canvas.height;
});

// Watches the canvas's box on the screen and tells PlixWebCanvasBox the
// largest 4:3 box inside it in device pixels (in full screen the canvas
// is the whole screen, its picture fitted in), at every change of its size
// or of the device pixel ratio (zoom, another screen).
EM_JS(void, WatchCanvasBox, (), {
    const canvas = Module['canvas'];
    if (!canvas || typeof ResizeObserver !== 'function' || Module['plixCanvasObserver']) return;
    const kLargestSide = 8192;  // px; the drawing buffer says what WebGL really gives
    const tell = (width, height) => {
        width = Math.min(width, Math.floor(height * 4 / 3), kLargestSide);
        height = Math.min(height, Math.floor(width * 3 / 4));
        if (width > 0 && height > 0) Module['_PlixWebCanvasBox'](width, height);
    };
    const measure = () => {
        const box = canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio || 1;
        tell(Math.round(box.width * ratio), Math.round(box.height * ratio));
    };
    const observer = new ResizeObserver(entries => {
        const exact = entries[0].devicePixelContentBoxSize;
        if (exact && exact[0]) tell(exact[0].inlineSize, exact[0].blockSize);
        else measure();
    });
    try {
        observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (unsupported) {
        observer.observe(canvas);
    }
    // A new device pixel ratio without a new CSS size: seen by the observer
    // only where it watches device pixels; a zoom also resizes the window.
    window.addEventListener('resize', measure);
    Module['plixCanvasObserver'] = {observer, measure};
});

EM_JS(void, StopWatchingCanvasBox, (), {
    const watching = Module['plixCanvasObserver'];
    if (!watching) return;
    watching.observer.disconnect();
    window.removeEventListener('resize', watching.measure);
    delete Module['plixCanvasObserver'];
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

// The canvas's box in device pixels, from WatchCanvasBox; it takes effect at
// the program's next look at its messages.
extern "C" EMSCRIPTEN_KEEPALIVE void PlixWebCanvasBox(int width, int height) {
    windowSystem.canvasBoxWidth = width;
    windowSystem.canvasBoxHeight = height;
}

// ---- Platform-internal --------------------------------------------------------

void PlatformFollowCanvasBox() {
    if (windowSystem.windows.empty() || windowSystem.canvasBoxWidth == 0) return;
    HWND window = windowSystem.windows.front();
    const int width = windowSystem.canvasBoxWidth, height = windowSystem.canvasBoxHeight;
    windowSystem.canvasBoxWidth = windowSystem.canvasBoxHeight = 0;
    if (width == CanvasBufferSide(1) && height == CanvasBufferSide(0)) return;
    SizeCanvas(width, height);
    PlatformPost(window, WM_SIZE, 0, PlatformSizeParam(CanvasBufferSide(1), CanvasBufferSide(0)));
}

void PlatformStopWatchingCanvas() { StopWatchingCanvasBox(); }

void PlatformRestoreDisplay() {
    if (windowSystem.fullScreen) ChangeDisplaySettingsA(nullptr, 0);
    if (windowSystem.cursorCounter < 0) ShowCanvasCursor(1);
}

// ---- Window class and window ----------------------------------------------

// The page has one canvas, so one window at a time. The size asked is the
// canvas's drawing buffer at first (a page has no frame to take away from
// it); from then on the buffer follows the canvas's box in device pixels,
// so that the picture is drawn at the screen's own resolution, and the
// window hears each new size as WM_SIZE before it draws at it.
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
    WatchCanvasBox();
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
