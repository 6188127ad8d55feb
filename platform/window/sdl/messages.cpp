// The message queue, SDL events as window messages, and message boxes.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32.h"
#include "process/process.h"
#include "window/input.h"
#include "window/message_box.h"
#include "window/sdl/internal.h"

namespace {

// The window SDL calls `id`; none for an id of no window of ours.
HWND WindowForId(Uint32 id) {
    for (PlatformWindow* w : windowSystem.windows) {
        if (SDL_GetWindowID(SdlWindowOf(w)) == id) return w;
    }
    return nullptr;
}

// The window a key goes to. SDL names the window with its keyboard focus,
// or none while it knows of no focus: for a moment after a display mode
// switch (X11's focus change is held back), or for a key another program
// sends the window. Such a key goes to the demo's window, its first.
HWND WindowForKey(Uint32 id) {
    if (id == 0) return windowSystem.windows.empty() ? nullptr : windowSystem.windows.front();
    return WindowForId(id);
}

// Virtual-key code for an SDL key; 0 for keys the demo's platform has no code for.
int VirtualKeyFor(SDL_Keycode key) {
    // SDL's letter codes are lower-case ASCII while virtual keys use upper case: SDLK_c is 2 past
    // SDLK_a and becomes 'A' + 2, which is 'C'. Digits and F1 to F12 are consecutive on both
    // sides, so an offset is enough there too.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN: return VK_RETURN;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        default: return 0;
    }
}

// Turns one SDL event into the window messages it stands for, queued.
void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            HWND window = WindowForKey(event.key.windowID);
            const int vk = VirtualKeyFor(event.key.keysym.sym);
            if (window == nullptr || vk == 0) return;
            InputKey(window, vk, event.type == SDL_KEYDOWN);
            return;
        }
        case SDL_WINDOWEVENT: {
            HWND window = WindowForId(event.window.windowID);
            if (window == nullptr) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    InputClose(window);
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                    InputMinimised(window, true);
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    InputMinimised(window, false);
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    InputFocus(window, true);
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    InputFocus(window, false);
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    PlatformPostClientSize(window, true);
                    return;
                default:
                    return;
            }
        }
        case SDL_QUIT:
            windowSystem.connection->QuitEvent();
            return;
        default:
            return;
    }
}

}  // namespace

// ---- Platform-internal --------------------------------------------------------

DWORD PlatformMessageTimeMs() { return SDL_GetTicks(); }

[[noreturn]] void PlatformEndOnLostDisplay() {
    static const char kMessage[] = "plix: the connection to the display was lost\n";
    // Written straight to the descriptor, since _exit flushes no stdio buffers. The - 1 leaves out
    // the terminating zero.
    if (write(STDERR_FILENO, kMessage, sizeof kMessage - 1) < 0) {
        // nothing more can be said
    }
    _exit(1);
}

// SDL keeps only its latest error, so call this straight after the failing call, before another
// SDL call can replace the reason.
void PlatformReportSdlFailure(const char* what) {
    std::fprintf(stderr, "plix: %s: %s\n", what, SDL_GetError());
}

void PlatformRequestQuit() {
    if (!windowSystem.windows.empty()) InputClose(windowSystem.windows.front());
}

// ---- Message queue ----------------------------------------------------------

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlag) {
    if (message == nullptr) return FALSE;
    // Ctrl-C, SIGTERM or SIGHUP: the window is asked to close, once.
    if (ProcessStopSignal() != 0 && !windowSystem.stopSignalDelivered) {
        windowSystem.stopSignalDelivered = true;
        PlatformRequestQuit();
    }
    SDL_Event event;
    while (windowSystem.queue.messages.empty() && windowSystem.video != nullptr && SDL_PollEvent(&event)) {
        TranslateEvent(event);
    }
    // A surface can gain pixels with no resize of its own: a window that
    // enters an output of another scale keeps its size in the desktop's units.
    if (windowSystem.queue.messages.empty()) {
        for (PlatformWindow* window : windowSystem.windows) PlatformPostClientSize(window, false);
    }
    return QueueTake(windowSystem.queue, message, removeFlag) ? TRUE : FALSE;
}

// ---- Message boxes --------------------------------------------------------

// Every box's line goes to stderr.
void PlatformWriteBoxLine(const BoxRequest& box) {
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stderr);
}

bool PlatformShowBox(const BoxRequest& box, int* pressed, std::string* reason) {
    if (windowSystem.video == nullptr) {
        *reason = "no display is open";
        return false;
    }
    return BoxProcessShow(windowSystem.boxes, box, pressed, reason);
}
