// The message queue, the page's key and visibility events as window
// messages, and message boxes as page dialogs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/platform.h"
#include "platform/win32.h"
#include "window/web/internal.h"

namespace {

MSG NewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(emscripten_get_now());
    return m;
}

HWND TheWindow() { return windowSystem.windows.empty() ? nullptr : windowSystem.windows.front(); }

// A browser's keyCode is the classic virtual-key code for every key the demo
// can meet (letters as capitals, digits, F1-F12, Escape, arrows, ...).
EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    HWND window = TheWindow();
    const unsigned long vk = event->keyCode;
    if (window == nullptr || vk == 0 || vk > 255) return EM_FALSE;
    if (eventType == EMSCRIPTEN_EVENT_KEYDOWN) {
        windowSystem.pressedSinceIdle[vk] = true;
        // lParam: repeat count 1.
        PlatformPost(window, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
        return EM_FALSE;
    }
    // Key-up also carries the previous-state and transition bits.
    const MSG release = NewMessage(window, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
    if (windowSystem.pressedSinceIdle[vk]) {
        windowSystem.heldReleases.push_back(release);
    } else {
        windowSystem.queue.push_back(release);
    }
    return EM_FALSE;  // the browser's own keys (reload, full screen) keep working
}

// A hidden page (another tab, a minimised browser) is a minimised window:
// the browser stops giving it frames anyway.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    HWND window = TheWindow();
    if (window == nullptr) return EM_FALSE;
    window->minimised = event->hidden != 0;
    PlatformPost(window, WM_ACTIVATE,
                 PlatformActivateParam(window->minimised ? WA_INACTIVE : WA_ACTIVE, window->minimised), 0);
    return EM_FALSE;
}

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void*) {
    HWND window = TheWindow();
    if (window == nullptr) return EM_FALSE;
    const WORD state = eventType == EMSCRIPTEN_EVENT_FOCUS ? WA_ACTIVE : WA_INACTIVE;
    PlatformPost(window, WM_ACTIVATE, PlatformActivateParam(state, window->minimised), 0);
    return EM_FALSE;
}

// Shows a dialog on the page and waits for its answer: the index of the
// button pressed (Return presses the first), or -1 when the page cannot
// show one.
EM_ASYNC_JS(int, ShowPageDialog, (const char* caption, const char* text, int yesNo, const char* icon), {
    const page = Module['plixPage'];
    if (!page || !page.showDialog) return -1;
    try {
        return await page.showDialog(UTF8ToString(caption), UTF8ToString(text),
                                     yesNo ? ['Yes', 'No'] : ['OK'], UTF8ToString(icon));
    } catch (failure) {
        err('plix: the message box could not be shown: ' + failure);
        return -1;
    }
});

}  // namespace

// ---- Platform-internal --------------------------------------------------------

void PlatformListenToPage() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
}

void PlatformStopListening() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

LRESULT PlatformSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window->procedure(window, message, wParam, lParam);
}

void PlatformPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    windowSystem.queue.push_back(NewMessage(window, message, wParam, lParam));
}

void PlatformForgetMessages(HWND window) {
    for (auto it = windowSystem.queue.begin(); it != windowSystem.queue.end();) {
        it = (it->hwnd == window) ? windowSystem.queue.erase(it) : it + 1;
    }
}

LPARAM PlatformSizeParam(int width, int height) {
    auto clamp16 = [](int v) { return static_cast<WORD>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); };
    return MAKELPARAM(clamp16(width), clamp16(height));
}

WPARAM PlatformActivateParam(WORD state, bool minimised) { return MAKEWPARAM(state, minimised ? 1 : 0); }

void PlatformRequestQuit() {
    if (HWND window = TheWindow()) PlatformPost(window, WM_CLOSE, 0, 0);
}

// ---- Message queue ----------------------------------------------------------

// The page's events arrive while the program waits (for a frame or a
// dialog); they are already queued here.
BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlag) {
    if (message == nullptr) return FALSE;
    if (windowSystem.queue.empty()) {
        // An idle pass: the program looks at its key state now, so a key
        // pressed since the last one counts as pressed; its release follows.
        std::fill(std::begin(windowSystem.pressedSinceIdle), std::end(windowSystem.pressedSinceIdle), false);
        windowSystem.queue.insert(windowSystem.queue.end(), windowSystem.heldReleases.begin(),
                                  windowSystem.heldReleases.end());
        windowSystem.heldReleases.clear();
        return FALSE;
    }
    *message = windowSystem.queue.front();
    if ((removeFlag & PM_REMOVE) != 0) windowSystem.queue.pop_front();
    return TRUE;
}

// Character messages are not generated: nothing in the demo reads text input.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr || !PlatformIsLive(message->hwnd)) return 0;
    return PlatformSend(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) { PlatformPost(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (!PlatformIsLive(window)) return 0;
    switch (message) {
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) PlatformSend(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        default:
            return 0;
    }
}

// ---- Message boxes --------------------------------------------------------

// A dialog on the page over the canvas, with the box's caption, text and
// buttons; Return presses the default button (Yes or OK). The program waits
// for the answer as it would for a modal box.
int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    text = text ? text : "";
    caption = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);

    const PlatformConfig& config = PlatformCurrentConfig();
    if (config.answerMessageBox) {
        return config.answerMessageBox(text, caption, type);
    }

    const bool yesNo = (type & 0x0F) == MB_YESNO;
    const char* icon = "";
    switch (type & 0xF0) {
        case MB_ICONERROR: icon = "error"; break;
        case MB_ICONEXCLAMATION: icon = "warning"; break;
        case MB_ICONQUESTION: icon = "question"; break;
        default: break;
    }
    const int pressed = ShowPageDialog(caption, text, yesNo ? 1 : 0, icon);
    if (pressed < 0) return 0;
    if (!yesNo) return IDOK;
    return pressed == 0 ? IDYES : IDNO;
}
