// Start and stop of the SDL window system, and its state.
#include <SDL.h>

#include <cstdio>

#include "window/sdl/internal.h"
#include "window/window_system.h"

SdlWindowSystem windowSystem;

WindowRecords& PlatformWindowRecords() { return windowSystem; }

// SDL's offscreen driver, and boxes the platform shows itself, can do all.
const WindowSystemAbilities kWindowSystemAbilities = {
    "SDL2", /*offscreenVideo=*/true, /*answeredBoxes=*/true, /*presentHook=*/true};

bool WindowSystemStart(const PlatformConfig& config) {
    WindowSystemStop();
    const VideoBackend& video =
        config.video == PlatformConfig::Video::Offscreen ? OffscreenVideo() : DisplayVideo();

    // Hints, not the environment: SDL_Quit forgets them, the process keeps
    // whatever SDL_VIDEODRIVER it was started with.
    if (video.Driver() != nullptr) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, video.Driver(), SDL_HINT_OVERRIDE);
    }
    // Closing the window is a window message, and the platform catches the
    // termination signals itself: SDL_QUIT then is the driver's (see
    // connection.h).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A minimised window must stay a window: the demo keeps its clock running.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    PrepareDisplayConnections();

    // Before SDL opens the display, so that boxes never use its connection.
    if (!config.answerMessageBox) BoxProcessStart(windowSystem.boxes);

    // Without a display no box can be shown either: the box process would
    // try SDL's fallbacks (zenity), which cannot open one and would count
    // as a box closed without an answer.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "plix: cannot open a display: %s\n", SDL_GetError());
        SDL_Quit();
        BoxProcessStop(windowSystem.boxes);
        return false;
    }
    if (!video.Accepts(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        BoxProcessStop(windowSystem.boxes);
        return false;
    }
    windowSystem.video = &video;
    windowSystem.connection = &DisplayConnectionOf(SDL_GetCurrentVideoDriver());
    windowSystem.connection->Watch();
    return true;
}

void WindowSystemStop() {
    if (windowSystem.video != nullptr) {
        PlatformRestoreDisplay();
        SDL_GL_MakeCurrent(nullptr, nullptr);
        PlatformDeleteAllWindows();
        // A sound device that would not close keeps SDL's audio up, and
        // SDL_Quit would wait for it again (see the SDL sound output).
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            SDL_Quit();
        } else {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        windowSystem.connection->Unwatch();
    }
    BoxProcessStop(windowSystem.boxes);
    windowSystem = SdlWindowSystem{};
}
