// The connection to an X server, watched through Xlib's error handlers.
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "window/sdl/connection.h"
#include "platform/platform.h"
#include "window/sdl/internal.h"

namespace {

// Xlib's own answer to a lost connection is exit(), whose exit handlers
// would then talk to the dead connection through SDL and never return.
// Once the connection is gone nothing can be restored on it: say so and
// end at once.
int OnConnectionLost(Display*) {
    PlatformEndOnLostDisplay();
    return 0;  // not reached
}

// X_SetInputFocus of <X11/Xproto.h>, whose own BOOL the stand-in's clashes with.
constexpr unsigned char kSetInputFocus = 42;

// Xlib's own answer to a refused request is exit(), from inside Xlib, whose
// exit handlers would then wait on that connection through SDL for good. A
// refused request (the screen changed under a full-screen window, say)
// ends nothing: it is reported, and the program goes on and ends as it
// would have.
int OnRequestRefused(Display* display, XErrorEvent* error) {
    // The focus asked for a window its manager has not shown yet (fluxbox
    // maps it a moment later): the manager gives it the focus when it does.
    if (error->request_code == kSetInputFocus && error->error_code == BadMatch) return 0;
    char reason[256] = "";
    XGetErrorText(display, error->error_code, reason, sizeof reason);
    std::fprintf(stderr, "plix: the display refused a request (%s; request %d.%d)\n", reason, error->request_code,
                 error->minor_code);
    return 0;
}

// The handlers Xlib had before Watch, given back by Unwatch.
struct XlibHandlers {
    XIOErrorHandler connectionLost = nullptr;
    XErrorHandler requestRefused = nullptr;
    bool ours = false;  // ours are set
};
XlibHandlers previous;

class X11 final : public DisplayConnection {
public:
    void Watch() const override {
        previous.connectionLost = XSetIOErrorHandler(OnConnectionLost);
        previous.requestRefused = XSetErrorHandler(OnRequestRefused);
        previous.ours = true;
    }

    void Unwatch() const override {
        if (!previous.ours) return;
        XSetIOErrorHandler(previous.connectionLost);
        XSetErrorHandler(previous.requestRefused);
        previous = XlibHandlers{};
    }

    // Xlib reports a lost connection itself: a quit event from SDL's X11
    // driver is a request to close, as from a window manager.
    void QuitEvent() const override { PlatformRequestQuit(); }

    // Where the screen has several heads, SDL 2.26 switches one of them,
    // then fails to give it back (the server refuses its RandR request,
    // BadValue or BadRRCrtc) and leaves that head off: a mode is switched
    // only on a screen of one head.
    bool SwitchesModes() const override { return SDL_GetNumVideoDisplays() == 1; }
};

// The screen DISPLAY names ("host:display.screen"), 0 when it names none.
int NamedScreen() {
    const char* display = std::getenv("DISPLAY");
    const char* colon = display != nullptr ? std::strrchr(display, ':') : nullptr;
    const char* dot = colon != nullptr ? std::strchr(colon, '.') : nullptr;
    return dot != nullptr ? std::atoi(dot + 1) : 0;
}

}  // namespace

// SDL lists the outputs of every X screen, the first screen's first, and
// places a window by its position, at which every screen's outputs start:
// a window would always open on the first screen. DISPLAY naming another
// screen (two X screens, ":0.1") means that screen alone: SDL is asked to
// see only it, whole (its modes are then the screen's own, with no output
// of its own to switch).
void PrepareX11Connection() {
    if (NamedScreen() != 0) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
}

const DisplayConnection& X11Connection() {
    // Never destroyed: the platform's exit handler may still stop the
    // window system after the program's static objects are gone.
    static const X11* const x11 = new X11;
    return *x11;
}
