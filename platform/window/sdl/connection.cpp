// Which display connection to watch, by SDL's video driver.
#include <cstring>

#include "window/sdl/connection.h"
#include "platform/platform.h"
#include "window/sdl/internal.h"

namespace {

// SDL's offscreen and dummy drivers talk to no display server: there is no
// connection to lose, and a quit event is asked of the program as a close.
class NoConnection final : public DisplayConnection {
public:
    void QuitEvent() const override { PlatformRequestQuit(); }
};

}  // namespace

void PrepareDisplayConnections() { PrepareX11Connection(); }

const DisplayConnection& DisplayConnectionOf(const char* driver) {
    // Never destroyed: the platform's exit handler may still stop the
    // window system after the program's static objects are gone.
    static const NoConnection* const none = new NoConnection;
    if (driver == nullptr) return *none;
    if (std::strcmp(driver, "x11") == 0) return X11Connection();
    if (std::strcmp(driver, "wayland") == 0) return WaylandConnection();
    return *none;
}
