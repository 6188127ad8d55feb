// The connection to an X server, watched through Xlib's error handlers.
#include <X11/Xlib.h>

#include <cstdio>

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

// Xlib's own answer to a refused request is exit(), from inside Xlib, whose
// exit handlers would then wait on that connection through SDL for good. A
// refused request (the screen changed under a full-screen window, say)
// ends nothing: it is reported, and the program goes on and ends as it
// would have.
int OnRequestRefused(Display* display, XErrorEvent* error) {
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
};

}  // namespace

const DisplayConnection& X11Connection() {
    // Never destroyed: the platform's exit handler may still stop the
    // window system after the program's static objects are gone.
    static const X11* const x11 = new X11;
    return *x11;
}
