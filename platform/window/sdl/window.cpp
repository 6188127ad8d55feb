// Window classes, windows, the cursor and display modes over SDL2.
#include <SDL.h>

#include "platform/win32.h"
#include "window/sdl/internal.h"

// ---- Platform-internal --------------------------------------------------------

void PlatformRestoreDisplay() {
    if (windowSystem.displayModeChanged) {
        ChangeDisplaySettingsA(nullptr, 0);
    }
    if (windowSystem.cursorCounter < 0 && windowSystem.video != nullptr) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

// ---- Window class and window ----------------------------------------------

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
    auto found = className ? windowSystem.classes.find(className) : windowSystem.classes.end();
    if (found == windowSystem.classes.end() || windowSystem.video == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    const bool popup = (style & WS_POPUP) != 0;
    const bool fullScreen = popup && windowSystem.displayModeChanged;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (popup) flags |= SDL_WINDOW_BORDERLESS;
    if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN;

    // The program learns a surface of another size as a resize.
    const bool resized = windowSystem.video->SurfaceSize(&width, &height);

    // The window must be GL-capable from the start; SDL picks the visual now.
    windowSystem.video->RequestGlAttributes();
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (sdl == nullptr) {
        SDL_GL_ResetAttributes();  // accept whatever the driver has
        sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    }
    if (sdl == nullptr) {
        PlatformReportSdlFailure("cannot create the window");
        return nullptr;
    }
    if (fullScreen && SDL_SetWindowDisplayMode(sdl, &windowSystem.fullScreenMode) != 0) {
        PlatformReportSdlFailure("cannot set the full-screen mode");
    }

    auto* window = new SdlWindow(found->second.lpfnWndProc, sdl, !popup);
    PlatformAddWindow(window);

    // Creation reports itself to the window procedure synchronously.
    PlatformSend(window, WM_CREATE, 0, 0);
    int clientWidth = 0, clientHeight = 0;
    SDL_GetWindowSize(sdl, &clientWidth, &clientHeight);
    PlatformSend(window, WM_SIZE, 0, PlatformSizeParam(clientWidth, clientHeight));
    if (resized) {
        PlatformPost(window, WM_SIZE, 0, PlatformSizeParam(clientWidth, clientHeight));
    }
    return window;
}

BOOL ShowWindow(HWND handle, int command) {
    if (!PlatformIsLive(handle)) return FALSE;
    auto* window = static_cast<SdlWindow*>(handle);
    const bool wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE) {
        SDL_HideWindow(window->sdl);
        return wasVisible;
    }
    SDL_ShowWindow(window->sdl);
    if (window->framed && !window->fitted) {
        // The size asked at creation is the outer size: once the window
        // manager has framed the window, the client area gives way to it,
        // once; showing the window again leaves its size alone.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0 &&
            top + left + bottom + right > 0) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window->sdl, &w, &h);
            SDL_SetWindowSize(window->sdl, w - left - right, h - top - bottom);
            window->fitted = true;
        }
    }
    PlatformSend(window, WM_ACTIVATE, PlatformActivateParam(WA_ACTIVE, false), 0);
    return wasVisible;
}

BOOL SetForegroundWindow(HWND window) {
    if (!PlatformIsLive(window)) return FALSE;
    SDL_RaiseWindow(SdlWindowOf(window));
    return TRUE;
}

HWND SetFocus(HWND window) {
    if (PlatformIsLive(window)) {
        SDL_SetWindowInputFocus(SdlWindowOf(window));
    }
    return nullptr;
}

void PlatformShowCursor(bool shown) {
    if (windowSystem.video != nullptr) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// ---- Display modes --------------------------------------------------------

long ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (mode == nullptr) {
        // Back to the mode the display had: leave full screen everywhere.
        if (windowSystem.displayModeChanged) {
            for (PlatformWindow* w : windowSystem.windows) {
                if ((SDL_GetWindowFlags(SdlWindowOf(w)) & SDL_WINDOW_FULLSCREEN) != 0) {
                    SDL_SetWindowFullscreen(SdlWindowOf(w), 0);
                }
            }
        }
        windowSystem.displayModeChanged = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (windowSystem.video == nullptr) return DISP_CHANGE_FAILED;

    const bool wantWidth = (mode->dmFields & DM_PELSWIDTH) != 0;
    const bool wantHeight = (mode->dmFields & DM_PELSHEIGHT) != 0;
    // Colour depth is not matched: modern displays offer 24 or 32 bits only.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode candidate{};
        if (SDL_GetDisplayMode(0, i, &candidate) != 0) continue;
        if ((!wantWidth || candidate.w == static_cast<int>(mode->dmPelsWidth)) &&
            (!wantHeight || candidate.h == static_cast<int>(mode->dmPelsHeight))) {
            windowSystem.fullScreenMode = candidate;
            windowSystem.displayModeChanged = true;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_BADMODE;
}
