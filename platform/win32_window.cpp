// Window classes, windows, the cursor and display modes over SDL2.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/win32_internal.h"

struct PlatformModule {};
struct PlatformResource {
    const char* name;
};

namespace {

// The program's module, icon and cursor handles are the addresses of these three statics, so
// nothing has to be allocated or released for them.
PlatformModule theModule;
PlatformResource winLogo{IDI_WINLOGO};
PlatformResource arrow{IDC_ARROW};

// Until this is set, CreateWindowExA and mode switches fail, and ShowCursor only counts.
bool videoStarted = false;
std::map<std::string, WNDCLASSA> classes;  // by class name
std::vector<PlatformWindow*> windows;       // every live window
int cursorCounter = 0;                      // >= 0: cursor shown
bool displayModeChanged = false;            // ChangeDisplaySettingsA switched the mode
SDL_DisplayMode fullScreenMode{};           // the mode it switched to

}  // namespace

// ---- Platform-internal --------------------------------------------------------

void PlatformMarkVideoStarted() { videoStarted = true; }

bool PlatformVideoStarted() { return videoStarted; }

const std::vector<PlatformWindow*>& PlatformLiveWindows() { return windows; }

// Compares addresses without dereferencing, so null or the handle of a destroyed window can be
// passed and answers false.
bool PlatformIsLive(HWND window) {
    for (PlatformWindow* w : windows) {
        if (w == window) return true;
    }
    return false;
}

// Goes through the null-mode path of ChangeDisplaySettingsA, which takes the windows still in the
// list out of full screen. The cursor is shown directly and its counter keeps its value.
void PlatformRestoreDisplay() {
    if (displayModeChanged) {
        ChangeDisplaySettingsA(nullptr, 0);
    }
    if (cursorCounter < 0 && videoStarted) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

// ---- Window class and window ----------------------------------------------

HINSTANCE GetModuleHandleA(const char*) { return &theModule; }

HICON LoadIconA(HINSTANCE, const char*) { return &winLogo; }

HCURSOR LoadCursorA(HINSTANCE, const char*) { return &arrow; }

// A second registration under the same name is refused and the first stays. The result is the
// number of classes so far, 1 for the first, so success is non-zero.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr || classes.count(windowClass->lpszClassName) != 0) {
        return 0;
    }
    classes[windowClass->lpszClassName] = *windowClass;
    return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
    auto found = className ? classes.find(className) : classes.end();
    if (found == classes.end() || !videoStarted || width <= 0 || height <= 0) {
        return nullptr;
    }
    const bool popup = (style & WS_POPUP) != 0;
    // Full screen needs the mode switch to come before the window is created; a popup made without
    // one is only borderless.
    const bool fullScreen = popup && displayModeChanged;

    // The window starts hidden and appears only when ShowWindow is called.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (popup) flags |= SDL_WINDOW_BORDERLESS;
    if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN;

    // An offscreen surface has one fixed size for its whole life: create it
    // at the size asked at start-up; the program learns it as a resize.
    const PlatformConfig& config = PlatformCurrentConfig();
    const bool resized = config.video == PlatformConfig::Video::Offscreen &&
                         config.surfaceWidth > 0 && config.surfaceHeight > 0;
    if (resized) {
        width = config.surfaceWidth;
        height = config.surfaceHeight;
    }

    // The window must be GL-capable from the start; SDL picks the visual now.
    PlatformRequestGlAttributes();
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (sdl == nullptr) {
        SDL_GL_ResetAttributes();  // accept whatever the driver has
        sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    }
    if (sdl == nullptr) {
        PlatformReportSdlFailure("cannot create the window");
        return nullptr;
    }
    // A refused mode is reported but does not fail the creation; the window is kept.
    if (fullScreen && SDL_SetWindowDisplayMode(sdl, &fullScreenMode) != 0) {
        PlatformReportSdlFailure("cannot set the full-screen mode");
    }

    auto* window = new PlatformWindow{sdl, found->second.lpfnWndProc, !popup, false, {}};
    // The back pointer can be set only now that the record has an address; GL setup reaches the
    // window through its device context.
    window->deviceContext.window = window;
    // Listed before any message is sent, so calls the window procedure makes with this handle
    // during WM_CREATE or WM_SIZE find it live.
    windows.push_back(window);

    // Creation reports itself to the window procedure synchronously.
    PlatformSend(window, WM_CREATE, 0, 0);
    int clientWidth = 0, clientHeight = 0;
    // Read back from SDL, since the window may not have got the size asked for.
    SDL_GetWindowSize(sdl, &clientWidth, &clientHeight);
    PlatformSend(window, WM_SIZE, 0, PlatformSizeParam(clientWidth, clientHeight));
    if (resized) {
        // The same size again through the queue, so that it also arrives after CreateWindowExA has
        // returned and the program has begun pumping messages.
        PlatformPost(window, WM_SIZE, 0, PlatformSizeParam(clientWidth, clientHeight));
    }
    return window;
}

BOOL ShowWindow(HWND window, int command) {
    if (!PlatformIsLive(window)) return FALSE;
    // Taken before the change, because the result tells whether the window was visible earlier,
    // not whether the call worked.
    const bool wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE) {
        SDL_HideWindow(window->sdl);
        return wasVisible;
    }
    SDL_ShowWindow(window->sdl);
    if (window->framed) {
        // The size asked at creation is the outer size: once the window
        // manager has framed the window, the client area gives way to it.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0 &&
            top + left + bottom + right > 0) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window->sdl, &w, &h);
            // With borders of 1 left, 1 right, 30 top and 1 bottom, a 640x480 window gets a client
            // area of 638x449. When SDL cannot tell the borders or all are 0, the size stays.
            SDL_SetWindowSize(window->sdl, w - left - right, h - top - bottom);
        }
    }
    PlatformSend(window, WM_ACTIVATE, PlatformActivateParam(WA_ACTIVE, false), 0);
    return wasVisible;
}

BOOL SetForegroundWindow(HWND window) {
    if (!PlatformIsLive(window)) return FALSE;
    SDL_RaiseWindow(window->sdl);
    return TRUE;
}

HWND SetFocus(HWND window) {
    if (PlatformIsLive(window)) {
        SDL_SetWindowInputFocus(window->sdl);
    }
    // The previously focused window is not tracked, so the answer is null even when the focus was
    // set.
    return nullptr;
}

// The order matters: WM_DESTROY runs while the handle is still live, then the window leaves the
// list and its queued messages are dropped, and only then are the SDL window and the record freed.
// Otherwise a queued message could still carry a pointer to the freed record.
BOOL DestroyWindow(HWND window) {
    if (!PlatformIsLive(window)) return FALSE;
    PlatformSend(window, WM_DESTROY, 0, 0);
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (*it == window) {
            windows.erase(it);
            break;
        }
    }
    PlatformForgetMessages(window);
    SDL_DestroyWindow(window->sdl);
    delete window;
    return TRUE;
}

// Calls add up: from 0, two hides give -2, and the cursor returns only after two shows bring the
// counter back to 0.
int ShowCursor(BOOL show) {
    cursorCounter += show ? 1 : -1;
    if (videoStarted) {
        SDL_ShowCursor(cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return cursorCounter;
}

// ---- Display modes --------------------------------------------------------

long ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (mode == nullptr) {
        // Back to the mode the display had: leave full screen everywhere.
        if (displayModeChanged) {
            for (PlatformWindow* w : windows) {
                if ((SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN) != 0) {
                    SDL_SetWindowFullscreen(w->sdl, 0);
                }
            }
        }
        // Popups created from now on are borderless windows again, not full screen.
        displayModeChanged = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!videoStarted) return DISP_CHANGE_FAILED;

    // A dimension counts only if its dmFields bit is set; with neither set, the first readable
    // mode matches.
    const bool wantWidth = (mode->dmFields & DM_PELSWIDTH) != 0;
    const bool wantHeight = (mode->dmFields & DM_PELSHEIGHT) != 0;
    // Colour depth is not matched: modern displays offer 24 or 32 bits only.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode candidate{};
        if (SDL_GetDisplayMode(0, i, &candidate) != 0) continue;
        if ((!wantWidth || candidate.w == static_cast<int>(mode->dmPelsWidth)) &&
            (!wantHeight || candidate.h == static_cast<int>(mode->dmPelsHeight))) {
            // The display itself does not change here: the mode is only remembered, and
            // CreateWindowExA applies it to the next popup.
            fullScreenMode = candidate;
            displayModeChanged = true;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    // Without a match, a mode chosen by an earlier call stays in force.
    return DISP_CHANGE_BADMODE;
}
