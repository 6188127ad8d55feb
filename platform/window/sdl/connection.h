// Watching the connection to the display server that SDL's driver opened,
// one room per driver (this folder only), chosen once at start-up from the
// driver SDL started:
//   connection_x11.cpp      Xlib's error handlers
//   connection_wayland.cpp  SDL's quit event, which its Wayland driver sends
//                           once the compositor has gone
//   connection.cpp          the choice; drivers with no display server
//                           (offscreen, dummy) have nothing to watch
// A lost connection ends the program at once (PlatformEndOnLostDisplay); a
// request the display refuses is reported and ends nothing.
#pragma once

class DisplayConnection {
public:
    virtual ~DisplayConnection() = default;

    // SDL's driver has connected: from now on a lost connection ends the
    // program. Nothing to set up by default (SDL itself reports the loss).
    virtual void Watch() const {}

    // SDL has shut down: undo whatever Watch set up around it.
    virtual void Unwatch() const {}

    // SDL sent its quit event. The platform catches the termination signals
    // itself and the last window's closing is a window message, so only a
    // driver can have sent it; what it means is the driver's.
    virtual void QuitEvent() const = 0;

    // Whether SDL can switch the primary display's mode and give it back
    // (by default it can: on Wayland it scales a full-screen window to the
    // asked mode itself, on any output, and switches nothing).
    virtual bool SwitchesModes() const { return true; }
};

// Before SDL starts a driver: what a room must tell SDL first (hints).
void PrepareDisplayConnections();

// The watch for SDL's video driver `driver` (SDL_GetCurrentVideoDriver()).
const DisplayConnection& DisplayConnectionOf(const char* driver);

const DisplayConnection& X11Connection();
void PrepareX11Connection();
const DisplayConnection& WaylandConnection();
