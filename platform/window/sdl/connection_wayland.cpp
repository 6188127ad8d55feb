// The connection to a Wayland compositor, watched through SDL: its Wayland
// driver sends the quit event once the connection has failed and cannot be
// made again (the compositor ended, say).
#include "window/sdl/connection.h"
#include "window/sdl/internal.h"

namespace {

class Wayland final : public DisplayConnection {
public:
    void Watch() const override {}
    void Unwatch() const override {}
    void QuitEvent() const override { PlatformEndOnLostDisplay(); }

    // SDL's Wayland driver switches no mode: it scales a full-screen window
    // to the asked mode itself, on any output.
    bool SwitchesModes() const override { return true; }
};

}  // namespace

const DisplayConnection& WaylandConnection() {
    // Never destroyed: the platform's exit handler may still stop the
    // window system after the program's static objects are gone.
    static const Wayland* const wayland = new Wayland;
    return *wayland;
}
