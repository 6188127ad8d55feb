// Y and N at a Yes/No box on an X display: see box_keys.h.
#include "window/sdl/box_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

constexpr int kLookMs = 20;  // how often the watcher looks for the box until it is shown

// The box goes away while it is looked at (its answer given): that ends
// nothing here. Xlib's own handler would exit().
int IgnoreRefusal(Display*, XErrorEvent*) { return 0; }

// The atoms a window's name is read with, asked of the server once.
struct NameAtoms {
    Atom netName;  // _NET_WM_NAME
    Atom utf8;     // UTF8_STRING
};

bool HasName(Display* display, const NameAtoms& atoms, Window window, const std::string& name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    bool same = false;
    const int read = XGetWindowProperty(display, window, atoms.netName, 0, 1024, False, atoms.utf8, &type, &format,
                                        &count, &after, &value);
    if (read == Success && value != nullptr) {
        same = format == 8 && std::string(reinterpret_cast<char*>(value), count) == name;
    }
    if (value != nullptr) XFree(value);
    return same;
}

// The window called `name` at or below `window`; None when there is none.
Window FindByName(Display* display, const NameAtoms& atoms, Window window, const std::string& name) {
    if (HasName(display, atoms, window, name)) return window;
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) found = FindByName(display, atoms, children[i], name);
    if (children != nullptr) XFree(children);
    return found;
}

// Hands `box` a press and release of `key`, as the keyboard would.
void Press(Display* display, Window box, KeySym key) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = box;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, key);
    for (const int type : {KeyPress, KeyRelease}) {
        event.xkey.type = type;
        XSendEvent(display, box, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

[[noreturn]] void Watch(const std::string& caption) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) _exit(0);  // no X display: SDL shows the box otherwise
    XSetErrorHandler(IgnoreRefusal);
    const NameAtoms atoms{XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False)};
    Window box = None;
    while ((box = FindByName(display, atoms, DefaultRootWindow(display), caption)) == None) {
        poll(nullptr, 0, kLookMs);
    }
    XSelectInput(display, box, KeyReleaseMask | StructureNotifyMask);
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == box) _exit(0);
        if (event.type != KeyRelease) continue;
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_y) Press(display, box, XK_Return);
        if (key == XK_n) Press(display, box, XK_Escape);
    }
}

}  // namespace

pid_t BoxKeysStart(const std::string& caption) {
    const pid_t pid = fork();
    if (pid == 0) Watch(caption);
    return pid;
}

void BoxKeysStop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}
