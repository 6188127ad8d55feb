// The message queue, the page's key and visibility events as window
// messages, and message boxes as page dialogs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/win32.h"
#include "window/input.h"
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
    InputKey(window, static_cast<int>(vk), eventType == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_FALSE;  // the browser's own keys (reload, full screen) keep working
}

// A hidden page (another tab, a minimised browser) is a minimised window:
// the browser stops giving it frames anyway.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    HWND window = TheWindow();
    if (window == nullptr) return EM_FALSE;
    InputMinimised(window, event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void*) {
    HWND window = TheWindow();
    if (window == nullptr) return EM_FALSE;
    InputFocus(window, eventType == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

// Shows a dialog on the page and waits for its answer: the index of the
// button pressed (Return presses the first), or -1 when the page cannot
// show one, its reason then kept for PageDialogFailure.
EM_ASYNC_JS(int, ShowPageDialog, (const char* caption, const char* text, int yesNo, const char* icon), {
    const page = Module['plixPage'];
    if (!page || !page.showDialog) {
        Module['plixDialogFailure'] = 'the page has no dialogs';
        return -1;
    }
    try {
        return await page.showDialog(UTF8ToString(caption), UTF8ToString(text),
                                     yesNo ? ['Yes', 'No'] : ['OK'], UTF8ToString(icon));
    } catch (failure) {
        Module['plixDialogFailure'] = String(failure);
        return -1;
    }
});

// Why the last dialog could not be shown, in a new string to free().
EM_JS(char*, PageDialogFailure, (), {
    const reason = Module['plixDialogFailure'] || 'unknown';
    delete Module['plixDialogFailure'];
    return stringToNewUTF8(reason);
});

const char* PageIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error: return "error";
        case BoxIcon::Warning: return "warning";
        case BoxIcon::Question: return "question";
        default: return "";
    }
}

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
    if (HWND window = TheWindow()) InputClose(window);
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
void PlatformWriteBoxLine(const BoxRequest& box) {
    std::FILE* stream = box.buttons == BoxButtons::Ok ? stderr : stdout;
    std::fprintf(stream, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stream);
}

// A dialog on the page over the canvas, with the box's caption, text and
// buttons; Return presses the default button (Yes or OK). The program waits
// for the answer as it would for a modal box.
bool PlatformShowBox(const BoxRequest& box, int* pressed, std::string* reason) {
    const int index = ShowPageDialog(box.caption.c_str(), box.text.c_str(),
                                     box.buttons == BoxButtons::YesNo ? 1 : 0, PageIcon(box.icon));
    if (index < 0) {
        char* failure = PageDialogFailure();
        *reason = failure;
        std::free(failure);
        return false;
    }
    *pressed = index == 0 ? kFirstButton : kSecondButton;
    return true;
}
