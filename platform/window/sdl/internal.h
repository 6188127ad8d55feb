// Shared by the SDL window-system backend (this folder only): the objects
// behind the handles, the backend's state in one struct, and what one part
// asks of another.
//   system.cpp     start and stop, the state
//   window.cpp     windows, cursor, display modes
//   messages.cpp   the message queue, SDL events as messages, message boxes
//   box_process.h  the process that shows the boxes
//   gl.cpp         presenting, WGL
//   video.h        display or offscreen video, chosen once at start
//   connection.h   the display server's connection, watched per SDL driver
#pragma once

#include <SDL.h>

#include "platform/win32.h"
#include "window/backend.h"
#include "window/sdl/box_process.h"
#include "window/sdl/connection.h"
#include "window/sdl/video.h"

struct SdlWindow final : PlatformWindow {
    SDL_Window* sdl;
    bool framed;          // has a caption and border (not a popup)
    bool fitted = false;  // the client area has given way to the frame (first ShowWindow)
    bool coversDisplay = false;  // full screen at the display's own mode, asked again once shown
    SDL_Point reportedSize{0, 0};  // the client size the program last learned (WM_SIZE), px

    SdlWindow(WNDPROC procedure, SDL_Window* window, bool hasFrame)
        : PlatformWindow(procedure), sdl(window), framed(hasFrame) {}
    ~SdlWindow() override { SDL_DestroyWindow(sdl); }
};

// The SDL window of a live window handle.
inline SDL_Window* SdlWindowOf(HWND window) { return static_cast<SdlWindow*>(window)->sdl; }

struct SdlGlContext final : PlatformGlContext {
    SDL_GLContext gl;

    SdlGlContext(SDL_GLContext context, PlatformWindow* madeFor) : PlatformGlContext(madeFor), gl(context) {}
    ~SdlGlContext() override {
        if (SDL_GL_GetCurrentContext() == gl) SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(gl);
    }
};

// Everything the backend keeps between calls. Zero state is "not started".
struct SdlWindowSystem : WindowRecords {
    const VideoBackend* video = nullptr;  // chosen by WindowSystemStart; none = not started
    const DisplayConnection* connection = nullptr;  // watched while started
    BoxProcess boxes;                     // shows message boxes, unless the configuration answers them
    bool stopSignalDelivered = false;     // a termination signal became WM_CLOSE
    bool displayModeChanged = false;      // ChangeDisplaySettingsA switched the mode
    SDL_DisplayMode fullScreenMode{};     // the mode it switched to
};

extern SdlWindowSystem windowSystem;

// SDL's display the program's display metrics, positions and full screen are
// of: its first, which SDL's X11 driver makes the primary output.
constexpr int kPrimaryDisplay = 0;

// ---- Windows (window.cpp) -----------------------------------------------------

// Leaves any display mode the program switched to and shows the cursor.
void PlatformRestoreDisplay();

// The WM_SIZE that tells the program the window's client size now (its GL
// surface's pixels, more than its size in the desktop's units where the
// desktop scales), noted as what it last learned; none when it knows that
// size already and !always.
void PlatformPostClientSize(HWND window, bool always);

// ---- Messages (messages.cpp) ----------------------------------------------------

// One stderr line: what failed and SDL's reason.
void PlatformReportSdlFailure(const char* what);
