// The live windows and GL contexts of a window system the platform makes
// itself, and what is sent and posted to them.
#include <algorithm>

#include "window/backend.h"

// Keeps the live windows and GL contexts as plain pointers in one shared record, where a handle
// counts as valid only while it is listed. DestroyWindow and wglDeleteContext look the pointer up
// before they touch it, so a null or already deleted handle gets FALSE. Messages either run the
// window's procedure at once or go to the record's queue.
PlatformDeviceContext* PlatformDeviceContextOf(HWND window) {
    return PlatformIsLive(window) ? &window->deviceContext : nullptr;
}

bool PlatformIsLive(HWND window) {
    const std::vector<PlatformWindow*>& windows = PlatformWindowRecords().windows;
    return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end();
}

void PlatformAddWindow(PlatformWindow* window) { PlatformWindowRecords().windows.push_back(window); }

void PlatformAddGlContext(PlatformGlContext* context) { PlatformWindowRecords().contexts.push_back(context); }

// Deletes without sending WM_DESTROY and leaves the message queue as it is, unlike DestroyWindow.
void PlatformDeleteAllWindows() {
    WindowRecords& records = PlatformWindowRecords();
    for (PlatformGlContext* context : records.contexts) delete context;
    records.contexts.clear();
    for (PlatformWindow* window : records.windows) delete window;
    records.windows.clear();
}

// Runs the procedure before returning and hands back its result; the window is dereferenced
// unchecked, so it must be live.
LRESULT PlatformSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window->procedure(window, message, wParam, lParam);
}

void PlatformPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    QueuePost(PlatformWindowRecords().queue, window, message, wParam, lParam, PlatformMessageTimeMs());
}

LPARAM PlatformSizeParam(int width, int height) {
    // Without the clamp the cast would wrap: 70000 would become 4464 instead of 65535, and -1
    // would become 65535 instead of 0.
    auto clamp16 = [](int v) { return static_cast<WORD>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); };
    return MAKELPARAM(clamp16(width), clamp16(height));
}

WPARAM PlatformActivateParam(WORD state, bool minimised) { return MAKEWPARAM(state, minimised ? 1 : 0); }

// ---- Window and GL context calls --------------------------------------------

BOOL DestroyWindow(HWND window) {
    if (!PlatformIsLive(window)) return FALSE;
    // Sent while the window is still listed, so calls its procedure makes with this handle still
    // find it.
    PlatformSend(window, WM_DESTROY, 0, 0);
    WindowRecords& records = PlatformWindowRecords();
    // Looked up after the send, because a window added by the procedure could invalidate an
    // earlier iterator.
    records.windows.erase(std::find(records.windows.begin(), records.windows.end(), window));
    QueueForget(records.queue, window);
    delete window;
    return TRUE;
}

int ShowCursor(BOOL show) {
    WindowRecords& records = PlatformWindowRecords();
    // A counter, not a switch: from 0, two hides give -2, and the cursor returns only after two
    // shows.
    records.cursorCounter += show ? 1 : -1;
    PlatformShowCursor(records.cursorCounter >= 0);
    return records.cursorCounter;
}

BOOL wglDeleteContext(HGLRC renderContext) {
    std::vector<PlatformGlContext*>& contexts = PlatformWindowRecords().contexts;
    const auto found = std::find(contexts.begin(), contexts.end(), renderContext);
    if (found == contexts.end()) return FALSE;
    contexts.erase(found);
    delete renderContext;
    return TRUE;
}
