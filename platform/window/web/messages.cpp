// The message queue, the page's key and visibility events as window
// messages, and message boxes as page dialogs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32.h"
#include "window/message_box.h"
#include "window/web/internal.h"

namespace {

HWND TheWindow() { return windowSystem.windows.empty() ? nullptr : windowSystem.windows.front(); }

// A browser's keyCode is the classic virtual-key code for every key the demo
// can meet (letters as capitals, digits, F1-F12, Escape, arrows, ...).
EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    HWND window = TheWindow();
    const unsigned long vk = event->keyCode;
    if (window == nullptr || vk == 0 || vk > 255) return EM_FALSE;
    QueueKey(windowSystem.queue, window, static_cast<int>(vk), eventType == EMSCRIPTEN_EVENT_KEYDOWN,
             PlatformMessageTimeMs());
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

DWORD PlatformMessageTimeMs() { return static_cast<DWORD>(emscripten_get_now()); }

void PlatformRequestQuit() {
    if (HWND window = TheWindow()) PlatformPost(window, WM_CLOSE, 0, 0);
}

// The page's own way to end the demo, for screens with no Escape key: as if
// the window had been closed.
extern "C" EMSCRIPTEN_KEEPALIVE void PlixWebRequestQuit() { PlatformRequestQuit(); }

// ---- Message queue ----------------------------------------------------------

// The page's events arrive while the program waits (for a frame or a
// dialog); they are already queued here.
BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlag) {
    if (message == nullptr) return FALSE;
    PlatformFollowCanvasBox();  // between two frames: the next is drawn at the new size
    return QueueTake(windowSystem.queue, message, removeFlag) ? TRUE : FALSE;
}

// ---- Message boxes --------------------------------------------------------

// On the page's console: a question as an ordinary line (stdout); a box
// that only reports, with OK alone, as an error (stderr): each of the
// demo's reports a failure.
void PlatformWriteBoxLine(const char* caption, const char* text, UINT type) {
    std::FILE* stream = (type & 0x0F) == MB_OK ? stderr : stdout;
    std::fprintf(stream, "%s: %s\n", caption, text);
    std::fflush(stream);
}

// A dialog on the page over the canvas, with the box's caption, text and
// buttons; Return presses the default button (Yes or OK). The program waits
// for the answer as it would for a modal box.
int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    int answer = 0;
    if (AnswerBoxWithoutShowing(text, caption, type, &answer)) return answer;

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
