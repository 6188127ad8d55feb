// The connection to a Wayland compositor, watched through SDL: its Wayland
// driver sends the quit event once the connection has failed and cannot be
// made again (the compositor ended, say).
#include "window/sdl/connection.h"
#include "window/sdl/internal.h"

namespace {

class Wayland final : public DisplayConnection {
public:
    void QuitEvent() const override { PlatformEndOnLostDisplay(); }
};

}  // namespace

const DisplayConnection& WaylandConnection() {
    // Never destroyed: the platform's exit handler may still stop the
    // window system after the program's static objects are gone.
    static const Wayland* const wayland = new Wayland;
    return *wayland;
}
