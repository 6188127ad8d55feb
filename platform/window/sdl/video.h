// The two kinds of SDL video the window system runs on, chosen once at
// start-up from PlatformConfig::Video (this folder only):
//   display_video.cpp    a window on the user's display, presented at display rate
//   offscreen_video.cpp  SDL's offscreen driver: a GL surface of a fixed size, no window
// Everything else in the backend is the same for both.
#pragma once

struct SDL_Window;

class VideoBackend {
public:
    virtual ~VideoBackend() = default;

    // The SDL video driver to start, or none for SDL's own choice.
    virtual const char* Driver() const = 0;

    // After SDL has started `driver`: true when this video can run on it
    // (it may start another driver); false after one stderr line saying why
    // not.
    virtual bool Accepts(const char* driver) const = 0;

    // A new window's surface size, px: answers true when the surface is
    // made at another size than asked (the program then learns it as a resize).
    virtual bool SurfaceSize(int* width, int* height) const = 0;

    // The primary display's size, px; false when it cannot be told.
    virtual bool PrimaryDisplaySize(int* width, int* height) const = 0;

    // Whether a window that covers the primary display is made full screen
    // (a display's), or only sized so (offscreen: there is no screen).
    virtual bool ShowsFullScreen() const = 0;

    // The colour, depth and profile a window's GL surface is asked for;
    // SDL picks the visual when the window is created.
    virtual void RequestGlAttributes() const = 0;

    // A GL context has just been made current on a window.
    virtual void ContextMadeCurrent() const = 0;

    // A frame has just been presented on the window.
    virtual void Presented(SDL_Window* window) const = 0;
};

const VideoBackend& DisplayVideo();
const VideoBackend& OffscreenVideo();

// The display connection is gone: one stderr line, then the process ends
// at once with code 1, without exit handlers (they would talk to the dead
// connection) and without touching SDL again.
[[noreturn]] void PlatformEndOnLostDisplay();

// The primary display's size as SDL tells it (its display 0, which SDL's
// X11 driver makes the output RandR calls primary), px; false when SDL
// cannot tell it.
bool SdlPrimaryDisplaySize(int* width, int* height);

// Attributes both videos ask for besides colour depth: depth buffer,
// double buffering, a compatibility profile.
void RequestCommonGlAttributes(int redBits, int greenBits, int blueBits);
