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

bool SdlPrimaryDisplaySize(int* width, int* height) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

void PlatformPostClientSize(HWND handle, bool always) {
    auto* window = static_cast<SdlWindow*>(handle);
    SDL_Point size{0, 0};
    SDL_GL_GetDrawableSize(window->sdl, &size.x, &size.y);
    if (!always && size.x == window->reportedSize.x && size.y == window->reportedSize.y) return;
    window->reportedSize = size;
    PlatformPost(window, WM_SIZE, 0, PlatformSizeParam(size.x, size.y));
}

// ---- Window class and window ----------------------------------------------

namespace {

// The application's icon, RGBA rows top to bottom (made at build time from
// the same bitmap as the installed one).
constexpr int kIconSide = PLIX_WINDOW_ICON_SIZE;  // px
const unsigned char kIconPixels[kIconSide * kIconSide * 4] = {
#include "window_icon.inc"
};

// A class with an icon (the stock logo the program asks for is the
// application's here) gives its windows the application's icon.
void SetIcon(SDL_Window* window, HICON classIcon) {
    if (classIcon == nullptr) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kIconPixels), kIconSide,
                                                           kIconSide, 32, kIconSide * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Positions are the program's from the primary display's top left corner,
// as on Windows: where that display lies among the others, px.
SDL_Point PrimaryDisplayOrigin() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(kPrimaryDisplay, &bounds) != 0) return {0, 0};
    return {bounds.x, bounds.y};
}

// How a new window is to be full screen: a popup after a display-mode switch
// in that mode; a popup that covers the primary display exactly at its own
// mode (the display left as it is); any other window not.
Uint32 FullScreenFlag(bool popup, int x, int y, int width, int height) {
    if (!popup || !windowSystem.video->ShowsFullScreen()) return 0;
    if (windowSystem.displayModeChanged) return SDL_WINDOW_FULLSCREEN;
    int displayWidth = 0, displayHeight = 0;
    const bool coversDisplay = windowSystem.video->PrimaryDisplaySize(&displayWidth, &displayHeight) && x == 0 &&
                               y == 0 && width == displayWidth && height == displayHeight;
    return coversDisplay ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
}

}  // namespace

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
    auto found = className ? windowSystem.classes.find(className) : windowSystem.classes.end();
    if (found == windowSystem.classes.end() || windowSystem.video == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    const bool popup = (style & WS_POPUP) != 0;
    const Uint32 fullScreenFlag = FullScreenFlag(popup, x, y, width, height);
    const SDL_Point origin = PrimaryDisplayOrigin();
    x += origin.x;
    y += origin.y;

    // Sizes asked are the desktop's units; where it scales them (a Wayland
    // output's scale), the GL surface has the pixels it covers.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | fullScreenFlag;
    if (popup) flags |= SDL_WINDOW_BORDERLESS;
    if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;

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
    if (fullScreenFlag == SDL_WINDOW_FULLSCREEN && SDL_SetWindowDisplayMode(sdl, &windowSystem.fullScreenMode) != 0) {
        PlatformReportSdlFailure("cannot set the full-screen mode");
    }

    SetIcon(sdl, found->second.hIcon);

    auto* window = new SdlWindow(found->second.lpfnWndProc, sdl, !popup);
    window->coversDisplay = fullScreenFlag == SDL_WINDOW_FULLSCREEN_DESKTOP;
    PlatformAddWindow(window);

    // Creation reports itself to the window procedure synchronously.
    PlatformSend(window, WM_CREATE, 0, 0);
    int clientWidth = 0, clientHeight = 0;
    SDL_GL_GetDrawableSize(sdl, &clientWidth, &clientHeight);
    PlatformSend(window, WM_SIZE, 0, PlatformSizeParam(clientWidth, clientHeight));
    // The program sets up its picture for the size it asked once its GL
    // context is current: a surface of another size (the offscreen one, or
    // a scaling desktop's pixels) is learned as a resize after that.
    window->reportedSize = {width, height};
    PlatformPostClientSize(window, resized);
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
    if (window->coversDisplay) {
        // Asked once more now that the window is mapped: weston's X window
        // manager (Xwayland) under load lost the state set before the map,
        // and the window stayed framed at the display's size; SDL sends the
        // request only for a change, so it leaves full screen and enters it.
        window->coversDisplay = false;
        SDL_SetWindowFullscreen(window->sdl, 0);
        if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            PlatformReportSdlFailure("cannot cover the display");
        }
    }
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

// ---- System metrics ----------------------------------------------------------

int GetSystemMetrics(int index) {
    int width = 0, height = 0;
    if (windowSystem.video == nullptr || !windowSystem.video->PrimaryDisplaySize(&width, &height)) return 0;
    switch (index) {
        case SM_CXSCREEN: return width;
        case SM_CYSCREEN: return height;
        default: return 0;
    }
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
    if (!windowSystem.connection->SwitchesModes()) return DISP_CHANGE_BADMODE;

    const bool wantWidth = (mode->dmFields & DM_PELSWIDTH) != 0;
    const bool wantHeight = (mode->dmFields & DM_PELSHEIGHT) != 0;
    // Colour depth is not matched: modern displays offer 24 or 32 bits only.
    const int count = SDL_GetNumDisplayModes(kPrimaryDisplay);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode candidate{};
        if (SDL_GetDisplayMode(kPrimaryDisplay, i, &candidate) != 0) continue;
        if ((!wantWidth || candidate.w == static_cast<int>(mode->dmPelsWidth)) &&
            (!wantHeight || candidate.h == static_cast<int>(mode->dmPelsHeight))) {
            windowSystem.fullScreenMode = candidate;
            windowSystem.displayModeChanged = true;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_BADMODE;
}
