// Window system, GDI and WGL stand-ins over SDL2.
#include "platform/win32.h"

#include <SDL.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32_internal.h"

// Turns window, message, drawing-context and OpenGL calls made in the Win32 style into SDL2 calls.
// A handle is the address of an object here, and `windows` lists the windows that may still be
// used, so calls check a handle against it before following it. Input goes from SDL through
// TranslateEvent into `queue`, PeekMessageA hands it out, and DispatchMessageA passes it to the
// window procedure; creation, showing and destruction call the procedure directly. The order
// matters: video marked as started, class registered, window created, pixel format set, then the
// OpenGL context created and made current. A display mode must be chosen before the popup window
// that is to fill the screen with it.
struct PlatformModule {};
struct PlatformResource {
    const char* name;
};

// Part of its PlatformWindow, so an HDC stays valid exactly as long as the window does and is
// never freed by itself.
struct PlatformDeviceContext {
    PlatformWindow* window;
    int pixelFormat;  // 0 until SetPixelFormat
};

struct PlatformWindow {
    SDL_Window* sdl;
    WNDPROC procedure;
    bool framed;     // has a caption and border (not a popup)
    // Kept between events because focus changes do not say whether the window is minimised, yet
    // WM_ACTIVATE must.
    bool minimised;  // as last reported by the window system
    PlatformDeviceContext deviceContext;
};

// The window is kept so that wglMakeCurrent can refuse a device context of another window; it is
// compared there, not followed.
struct PlatformGlContext {
    SDL_GLContext gl;
    PlatformWindow* window;
};

namespace {

// The single pixel format this layer offers: a double-buffered RGBA window
// surface with a depth buffer.
constexpr int kPixelFormat = 1;

// Colour and depth bits asked of the driver; it may give more.
constexpr int kDisplayRedBits = 5, kDisplayGreenBits = 6, kDisplayBlueBits = 5;
constexpr int kOffscreenChannelBits = 8;  // offscreen frames are read back: keep full colour
constexpr int kDepthBits = 16;

// These objects exist for their addresses, which serve as handles: whatever module, icon or cursor
// name is asked for, the same one comes back.
PlatformModule theModule;
PlatformResource winLogo{IDI_WINLOGO};
PlatformResource arrow{IDC_ARROW};

// Until this is set, no events are polled, no window is created, no display mode is chosen and SDL
// is not told about the cursor.
bool videoStarted = false;
std::map<std::string, WNDCLASSA> classes;  // by class name
// In order of creation: the front one gets the quit request and key events that carry no window
// id.
std::vector<PlatformWindow*> windows;       // every live window
std::deque<MSG> queue;                      // posted messages, oldest first
int cursorCounter = 0;                      // >= 0: cursor shown
bool displayModeChanged = false;            // ChangeDisplaySettingsA switched the mode
// Meaningful only while displayModeChanged is true.
SDL_DisplayMode fullScreenMode{};           // the mode it switched to

// Compares addresses without following them, so it can be asked about null or about a window
// already deleted; both give false.
bool IsLive(HWND window) {
    for (PlatformWindow* w : windows) {
        if (w == window) return true;
    }
    return false;
}

// Id 0, which SDL uses when no window is concerned, matches the first window. An id that is no
// longer known, such as that of a window just destroyed, gives null and the event is dropped.
HWND WindowForId(Uint32 id) {
    for (PlatformWindow* w : windows) {
        if (id == 0 || SDL_GetWindowID(w->sdl) == id) return w;
    }
    return nullptr;
}

// Runs the procedure at once, past anything waiting in the queue. The window must be live on
// entry, but the procedure may destroy it before this returns, so callers should not assume the
// handle survives.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window->procedure(window, message, wParam, lParam);
}

// The window may be null, as for WM_QUIT, which belongs to the program and not to a window.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = SDL_GetTicks();
    queue.push_back(m);
}

// Width in the low word, height in the high word: 800 x 600 gives 0x02580320. Clamping keeps an
// out-of-range value from wrapping: 70000 becomes 65535, not 4464.
LPARAM SizeParam(int width, int height) {
    auto clamp16 = [](int v) { return static_cast<WORD>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); };
    return MAKELPARAM(clamp16(width), clamp16(height));
}

// State in the low word, minimised flag in the high word: losing focus while minimised gives
// 0x00010000.
WPARAM ActivateParam(WORD state, bool minimised) {
    return MAKEWPARAM(state, minimised ? 1 : 0);
}

// Virtual-key code for an SDL key; 0 for keys the demo's platform has no code for.
int VirtualKeyFor(SDL_Keycode key) {
    // SDL names letter keys by their lower-case character, Win32 by the upper-case one: SDLK_c is
    // 2 past SDLK_a and gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    // Both sets number F1 to F12 consecutively, so the offset carries over: F5 is VK_F1 + 4.
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN: return VK_RETURN;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        // The left and right keys share one code, so the window procedure cannot tell them apart.
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        default: return 0;
    }
}

// Turns one SDL event into the window messages it stands for, queued.
void TranslateEvent(const SDL_Event& event) {
    // One event yields at most one message, and many yield none, which is why PeekMessageA calls
    // this in a loop.
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            HWND window = WindowForId(event.key.windowID);
            const int vk = VirtualKeyFor(event.key.keysym.sym);
            if (window == nullptr || vk == 0) return;
            // lParam: repeat count 1; key-up also carries the previous-state
            // and transition bits.
            const bool down = event.type == SDL_KEYDOWN;
            // SDL's repeat events are not filtered out, so a key held down posts further
            // WM_KEYDOWN messages.
            Post(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                 down ? 1 : static_cast<LPARAM>(0xC0000001u));
            return;
        }
        case SDL_WINDOWEVENT: {
            HWND window = WindowForId(event.window.windowID);
            if (window == nullptr) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    // Only a request: the window stays until its procedure acts on WM_CLOSE, or
                    // passes it to DefWindowProcA, which destroys it.
                    Post(window, WM_CLOSE, 0, 0);
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Set before any later focus event is translated, so that a following
                    // FOCUS_LOST also reports the window as minimised.
                    window->minimised = true;
                    Post(window, WM_ACTIVATE, ActivateParam(WA_INACTIVE, true), 0);
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    window->minimised = false;
                    Post(window, WM_ACTIVATE, ActivateParam(WA_ACTIVE, false), 0);
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Post(window, WM_ACTIVATE, ActivateParam(WA_ACTIVE, window->minimised), 0);
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Post(window, WM_ACTIVATE, ActivateParam(WA_INACTIVE, window->minimised), 0);
                    return;
                // SDL reports this for resizes made by the program as well as by the user, so the
                // adjustment in ShowWindow also reaches the procedure as WM_SIZE.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Post(window, WM_SIZE, 0, SizeParam(event.window.data1, event.window.data2));
                    return;
                default:
                    return;
            }
        }
        case SDL_QUIT:
            // Only signals (Ctrl-C, SIGTERM) get here: ask the window to close.
            PlatformRequestQuit();
            return;
        default:
            return;
    }
}

// Call it straight after the SDL call that failed, since SDL_GetError gives the latest error and
// another call may replace it.
void ReportSdlFailure(const char* what) {
    std::fprintf(stderr, "plix: %s: %s\n", what, SDL_GetError());
}

// SDL keeps these settings globally and reads them when a window or context is created, so they
// must be in place before SDL_CreateWindow. The reset first clears whatever an earlier request
// left.
void RequestGlAttributes() {
    SDL_GL_ResetAttributes();
    const bool offscreen = PlatformCurrentConfig().video == PlatformConfig::Video::Offscreen;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, offscreen ? kOffscreenChannelBits : kDisplayRedBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, offscreen ? kOffscreenChannelBits : kDisplayGreenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, offscreen ? kOffscreenChannelBits : kDisplayBlueBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The compatibility profile keeps the old fixed-function OpenGL calls, which a core profile
    // drops.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

}  // namespace

// ---- Platform-internal --------------------------------------------------------

void PlatformMarkVideoStarted() { videoStarted = true; }

// Can be called repeatedly: the mode is given back only if one was chosen, and doing so clears the
// flag. The cursor is shown without changing cursorCounter.
void PlatformRestoreDisplay() {
    if (displayModeChanged) {
        ChangeDisplaySettingsA(nullptr, 0);
    }
    if (cursorCounter < 0 && videoStarted) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

// Posted, not sent, so the window closes when the program next works through its messages. Without
// a window nothing happens.
void PlatformRequestQuit() {
    if (!windows.empty()) Post(windows.front(), WM_CLOSE, 0, 0);
}

// ---- Window class and window ----------------------------------------------

HINSTANCE GetModuleHandleA(const char*) { return &theModule; }

HICON LoadIconA(HINSTANCE, const char*) { return &winLogo; }

HCURSOR LoadCursorA(HINSTANCE, const char*) { return &arrow; }

// A name can be registered once; a second try returns 0 and leaves the first class in place.
// Classes are not removed, so the count after insertion serves as a distinct, non-zero atom: 1 for
// the first, 2 for the second.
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
    // A popup fills the screen only if ChangeDisplaySettingsA chose a mode beforehand; otherwise
    // it is a plain borderless window.
    const bool fullScreen = popup && displayModeChanged;

    // Hidden until ShowWindow, so creation messages are handled before anything appears.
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
    RequestGlAttributes();
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (sdl == nullptr) {
        // The reset stays in force, so the context wglCreateContext makes later for this window
        // also uses SDL's defaults.
        SDL_GL_ResetAttributes();  // accept whatever the driver has
        sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    }
    if (sdl == nullptr) {
        ReportSdlFailure("cannot create the window");
        return nullptr;
    }
    // A failure here is reported but not fatal: the window is kept.
    if (fullScreen && SDL_SetWindowDisplayMode(sdl, &fullScreenMode) != 0) {
        ReportSdlFailure("cannot set the full-screen mode");
    }

    auto* window = new PlatformWindow{sdl, found->second.lpfnWndProc, !popup, false, {}};
    // Filled in afterwards because the window's address is not known until it has been allocated.
    window->deviceContext.window = window;
    // Listed before WM_CREATE is sent, or GetDC and the other calls a procedure makes while
    // handling it would reject the window as not live.
    windows.push_back(window);

    // Creation reports itself to the window procedure synchronously.
    Send(window, WM_CREATE, 0, 0);
    // Read back from SDL, since the window system may have given a size other than the one asked.
    int clientWidth = 0, clientHeight = 0;
    SDL_GetWindowSize(sdl, &clientWidth, &clientHeight);
    Send(window, WM_SIZE, 0, SizeParam(clientWidth, clientHeight));
    if (resized) {
        // The WM_SIZE above arrives while creation is still running; this one repeats the size
        // through the message loop, once the caller has its handle.
        Post(window, WM_SIZE, 0, SizeParam(clientWidth, clientHeight));
    }
    return window;
}

BOOL ShowWindow(HWND window, int command) {
    if (!IsLive(window)) return FALSE;
    // Taken before anything changes, because the result is the earlier visibility, not success. A
    // hidden window being shown therefore returns FALSE.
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
        // Where the window system cannot tell the border sizes, or there are none, the size stays
        // as it is.
        if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0 &&
            top + left + bottom + right > 0) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window->sdl, &w, &h);
            // With side borders of 1, a top of 24 and a bottom of 1, 640 x 480 becomes 638 x 455.
            SDL_SetWindowSize(window->sdl, w - left - right, h - top - bottom);
        }
    }
    // Sent directly, so the program knows it is active before this call returns; SDL's own focus
    // event may add another WM_ACTIVATE later.
    Send(window, WM_ACTIVATE, ActivateParam(WA_ACTIVE, false), 0);
    return wasVisible;
}

BOOL SetForegroundWindow(HWND window) {
    if (!IsLive(window)) return FALSE;
    SDL_RaiseWindow(window->sdl);
    return TRUE;
}

// The result is null in every case: the window that had the focus before is not tracked.
HWND SetFocus(HWND window) {
    if (IsLive(window)) {
        SDL_SetWindowInputFocus(window->sdl);
    }
    return nullptr;
}

BOOL DestroyWindow(HWND window) {
    if (!IsLive(window)) return FALSE;
    // Sent while the window is still listed and whole, so the procedure can still use its device
    // context to release OpenGL objects.
    Send(window, WM_DESTROY, 0, 0);
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (*it == window) {
            windows.erase(it);
            break;
        }
    }
    // Drops messages still waiting for this window, whose handle is about to dangle. A WM_QUIT
    // posted during WM_DESTROY has a null window and so survives for the message loop to find.
    for (auto it = queue.begin(); it != queue.end();) {
        it = (it->hwnd == window) ? queue.erase(it) : it + 1;
    }
    // OpenGL contexts are separate objects and are not freed here; each needs its own
    // wglDeleteContext.
    SDL_DestroyWindow(window->sdl);
    delete window;
    return TRUE;
}

// Calls add up, as on Windows: from 0, two hides reach -2, and it takes two shows to bring the
// cursor back. Before video starts only the counter moves.
int ShowCursor(BOOL show) {
    cursorCounter += show ? 1 : -1;
    if (videoStarted) {
        SDL_ShowCursor(cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return cursorCounter;
}

// ---- Message queue ----------------------------------------------------------

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlag) {
    if (message == nullptr) return FALSE;
    SDL_Event event;
    // SDL is asked only when nothing is queued, so messages already posted come first. The loop
    // ends at the first event that yields a message, leaving the others with SDL, or when SDL has
    // none left.
    while (queue.empty() && videoStarted && SDL_PollEvent(&event)) {
        TranslateEvent(event);
    }
    if (queue.empty()) return FALSE;
    *message = queue.front();
    // Without PM_REMOVE the message stays at the front, and the next call returns the same one.
    if ((removeFlag & PM_REMOVE) != 0) queue.pop_front();
    return TRUE;
}

// Character messages are not generated: nothing in the demo reads text input.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
    // Catches a message copied out of the queue before its window was destroyed, and WM_QUIT,
    // which has no window.
    if (message == nullptr || !IsLive(message->hwnd)) return 0;
    return Send(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) { Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (!IsLive(window)) return 0;
    switch (message) {
        case WM_SYSCOMMAND:
            // Windows reserves the low four bits of the command, so they are masked off: 0xF063
            // still counts as SC_CLOSE (0xF060). WM_CLOSE goes through the window's own procedure,
            // which can refuse it.
            if ((wParam & 0xFFF0) == SC_CLOSE) Send(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            // DestroyWindow calls the window procedure again with WM_DESTROY, nested inside this
            // call; on return the handle is dead.
            DestroyWindow(window);
            return 0;
        default:
            return 0;
    }
}

// ---- Message boxes --------------------------------------------------------

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    text = text ? text : "";
    caption = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);

    const PlatformConfig& config = PlatformCurrentConfig();
    // The program's answer is returned as it is and no box appears, though the text has already
    // gone to stderr.
    if (config.answerMessageBox) {
        return config.answerMessageBox(text, caption, type);
    }

    // The low four bits choose the buttons and the next four the icon. 0x24 gives 4, Yes and No,
    // and 0x20, which falls to the information style. Any other button set is shown with OK alone.
    const bool yesNo = (type & 0x0F) == MB_YESNO;
    // The Win32 result codes serve as SDL button ids, so the id of the pressed button can be
    // returned without translation.
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & 0xF0) {
        case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONEXCLAMATION: flags = SDL_MESSAGEBOX_WARNING; break;
        default: break;
    }
    SDL_MessageBoxData box{};
    box.flags = flags;
    box.title = caption;
    box.message = text;
    box.numbuttons = yesNo ? 2 : 1;
    box.buttons = yesNo ? yesNoButtons : okButtons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "plix: the message box could not be shown: %s\n", SDL_GetError());
        // 0 is also what Windows returns on failure, and it matches none of the buttons.
        return 0;
    }
    if (pressed < 0) {  // closed without a button: the safe answer
        return yesNo ? IDNO : IDOK;
    }
    return pressed;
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
        // Also stops popups created later from going full screen.
        displayModeChanged = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!videoStarted) return DISP_CHANGE_FAILED;

    // A dimension not flagged in dmFields holds no request, so it matches any mode.
    const bool wantWidth = (mode->dmFields & DM_PELSWIDTH) != 0;
    const bool wantHeight = (mode->dmFields & DM_PELSHEIGHT) != 0;
    // Colour depth is not matched: modern displays offer 24 or 32 bits only.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode candidate{};
        if (SDL_GetDisplayMode(0, i, &candidate) != 0) continue;
        if ((!wantWidth || candidate.w == static_cast<int>(mode->dmPelsWidth)) &&
            (!wantHeight || candidate.h == static_cast<int>(mode->dmPelsHeight))) {
            // Nothing changes on screen yet: the mode is kept for the next popup window. SDL lists
            // larger, deeper and faster modes first, so the first match is the best of those that
            // fit; asking for a width alone gives the tallest.
            fullScreenMode = candidate;
            displayModeChanged = true;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    // A mode chosen earlier stays in force when this request finds no match.
    return DISP_CHANGE_BADMODE;
}

// ---- Device context and pixel format -------------------------------------

HDC GetDC(HWND window) { return IsLive(window) ? &window->deviceContext : nullptr; }

// Nothing is freed; the result just says whether the device context belongs to that window.
int ReleaseDC(HWND window, HDC deviceContext) {
    return (IsLive(window) && deviceContext == &window->deviceContext) ? 1 : 0;
}

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    if (deviceContext == nullptr || request == nullptr) return 0;
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // Just the two flags and the pixel type decide; the colour and depth bits in the request are
    // not looked at, as RequestGlAttributes has already settled them.
    if ((request->dwFlags & needed) != needed || request->iPixelType != PFD_TYPE_RGBA) return 0;
    return kPixelFormat;
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    // A window's pixel format can be set once.
    if (deviceContext == nullptr || !IsLive(deviceContext->window) || format != kPixelFormat ||
        deviceContext->pixelFormat != 0) {
        return FALSE;
    }
    deviceContext->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC deviceContext) {
    if (deviceContext == nullptr || !IsLive(deviceContext->window)) return FALSE;
    const PlatformConfig& config = PlatformCurrentConfig();
    // Runs before the swap, while the back buffer still holds the finished frame; after it the
    // contents are undefined.
    if (config.onPresent) config.onPresent();
    SDL_GL_SwapWindow(deviceContext->window->sdl);
    return TRUE;
}

// ---- WGL -------------------------------------------------------------------

HGLRC wglCreateContext(HDC deviceContext) {
    // SetPixelFormat must have succeeded first, as wglCreateContext on Windows also requires.
    if (deviceContext == nullptr || !IsLive(deviceContext->window) ||
        deviceContext->pixelFormat == 0) {
        return nullptr;
    }
    SDL_Window* sdl = deviceContext->window->sdl;
    SDL_GLContext gl = SDL_GL_CreateContext(sdl);
    if (gl == nullptr) {
        ReportSdlFailure("cannot create an OpenGL context");
        return nullptr;
    }
    // SDL makes a new context current; here that waits for wglMakeCurrent.
    SDL_GL_MakeCurrent(sdl, nullptr);
    // The caller owns the result and gives it back through wglDeleteContext.
    return new PlatformGlContext{gl, deviceContext->window};
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
    // A null context releases the current one, whatever device context comes with it.
    if (renderContext == nullptr) {
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0 ? TRUE : FALSE;
    }
    if (deviceContext == nullptr || !IsLive(deviceContext->window) ||
        renderContext->window != deviceContext->window) {
        return FALSE;
    }
    if (SDL_GL_MakeCurrent(deviceContext->window->sdl, renderContext->gl) != 0) {
        ReportSdlFailure("cannot make the OpenGL context current");
        return FALSE;
    }
    // Present at display rate: adaptive sync where offered, else plain vsync.
    if (PlatformCurrentConfig().video == PlatformConfig::Video::Display &&
        SDL_GL_SetSwapInterval(-1) != 0) {
        // The result is not checked: without vsync the context is still current and the call still
        // succeeds.
        SDL_GL_SetSwapInterval(1);
    }
    return TRUE;
}

// Does not look at the context's window, so the order of this call and DestroyWindow does not
// matter to the bookkeeping here.
BOOL wglDeleteContext(HGLRC renderContext) {
    if (renderContext == nullptr) return FALSE;
    // Released first if current, so that the thread is not left with a deleted context.
    if (SDL_GL_GetCurrentContext() == renderContext->gl) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    SDL_GL_DeleteContext(renderContext->gl);
    delete renderContext;
    return TRUE;
}
