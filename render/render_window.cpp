/*
 * Opens the program's one render window with a current GL context and takes it down again. Opening
 * is a chain in which each step needs the one before: class, display, window, device context,
 * pixel format, GL context, then projection and textures. Handles go into the shared globals as
 * they are obtained, and closing reads those globals to find what there is to release, so it also
 * serves an opening that stopped halfway. displayMode has to be chosen before opening and left
 * alone until closing, because both consult it.
 */
#include "render/render_window.h"

#include <cstring>

#include "app/window_proc.h"
#include "render/projection.h"

HGLRC renderContext = nullptr;
HDC deviceContext = nullptr;
HWND windowHandle = nullptr;
bool fullScreen = false;
DisplayMode displayMode = DisplayMode::Desktop;

namespace {

constexpr const char* kClassName = "OpenGl";
constexpr BYTE kDepthBits = 16;  // bits per depth value

// Closes before showing the box, so the display mode and the cursor are back when the user has to
// answer it.
void ShowOpenError(const char* text) {
    CloseRenderWindow();
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONEXCLAMATION);
}

// Gets the display ready for a full-screen window of *width x *height px
// at `bits` per pixel, as displayMode says: at its own mode, the window
// takes the display's size (false when the display cannot tell it: no
// display); switched, the display takes the window's mode (false when it
// has none such). Nothing has changed when it answers false.
bool MakeFullScreen(int* width, int* height, int bits) {
    if (displayMode == DisplayMode::Desktop) {
        const int displayWidth = GetSystemMetrics(SM_CXSCREEN);
        const int displayHeight = GetSystemMetrics(SM_CYSCREEN);
        if (displayWidth <= 0 || displayHeight <= 0) return false;
        *width = displayWidth;
        *height = displayHeight;
        return true;
    }
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = static_cast<DWORD>(*width);
    mode.dmPelsHeight = static_cast<DWORD>(*height);
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    // Only the members named here count; the refresh rate is left to the system.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // CDS_FULLSCREEN makes the change temporary: the stored desktop mode stays as it was, and
    // CloseRenderWindow can return to it.
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void ShowShutdownError(const char* text) {
    MessageBoxA(nullptr, text, " Shutdown Error", MB_OK | MB_ICONERROR);
}

}  // namespace

// The match is exact and case-sensitive. *mode is left untouched on false, and text must not be
// null.
bool ParseDisplayMode(const char* text, DisplayMode* mode) {
    if (std::strcmp(text, "desktop") == 0) {
        *mode = DisplayMode::Desktop;
        return true;
    }
    if (std::strcmp(text, "switch") == 0) {
        *mode = DisplayMode::Switch;
        return true;
    }
    return false;
}

bool OpenRenderWindow(const char* title, int width, int height, int bits, bool fullScreenWanted) {
    fullScreen = fullScreenWanted;

    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    // CS_OWNDC gives the window one device context for its whole life, so the pixel format and GL
    // context set up below stay attached to it.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = HandleWindowMessage;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = module;
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Without a background brush Windows does not erase the window before a repaint, which would
    // flicker over the GL picture.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass)) {
        MessageBoxA(nullptr, "Failed To Register The Window Class.", "Error", MB_OK | MB_ICONERROR);
        return false;
    }

    // At the desktop's own mode this overwrites width and height: 640 x 480 asked for on a 1920 x
    // 1080 display opens at 1920 x 1080, and SetProjection then centres a 1440 x 1080 picture at x
    // = 240.
    if (fullScreen && !MakeFullScreen(&width, &height, bits)) {
        if (MessageBoxA(nullptr, "This FullScreen Mode Is Not Supported. Use Windowed Mode Instead?", "Vosk GL",
                        MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            // Clearing the flag selects the framed style below and keeps CloseRenderWindow from
            // touching the display mode or cursor. width and height are still as asked.
            fullScreen = false;
        } else {
            MessageBoxA(nullptr, "Program Will Now Close.", "Error", MB_OK | MB_ICONERROR);
            return false;
        }
    }

    DWORD exStyle;
    DWORD style;
    if (fullScreen) {
        exStyle = WS_EX_APPWINDOW;
        style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        // ShowCursor counts calls, so this one is balanced by the ShowCursor(TRUE) in
        // CloseRenderWindow.
        ShowCursor(FALSE);
    } else {
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    }

    // Messages reach HandleWindowMessage before this call returns, while windowHandle is not yet
    // assigned.
    windowHandle = CreateWindowExA(exStyle, kClassName, title, style, 0, 0, width, height,
                                   nullptr, nullptr, module, nullptr);
    if (windowHandle == nullptr) {
        ShowOpenError("Window creation error.");
        return false;
    }

    PIXELFORMATDESCRIPTOR pixelFormat{};
    pixelFormat.nSize = sizeof(pixelFormat);
    pixelFormat.nVersion = 1;
    pixelFormat.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormat.iPixelType = PFD_TYPE_RGBA;
    pixelFormat.cColorBits = static_cast<BYTE>(bits);
    pixelFormat.cDepthBits = kDepthBits;
    pixelFormat.iLayerType = PFD_MAIN_PLANE;

    deviceContext = GetDC(windowHandle);
    if (deviceContext == nullptr) {
        ShowOpenError("Cant't create a GL device context.");
        return false;
    }
    // Answers the closest format on offer, so the colour and depth bits obtained may differ from
    // those requested.
    const int format = ChoosePixelFormat(deviceContext, &pixelFormat);
    if (format == 0) {
        ShowOpenError("Cant't Find A Suitable PixelFormat.");
        return false;
    }
    // A window's pixel format can be set only once, and must be set before wglCreateContext.
    if (!SetPixelFormat(deviceContext, format, &pixelFormat)) {
        ShowOpenError("Cant't set PixelFormat.");
        return false;
    }
    renderContext = wglCreateContext(deviceContext);
    if (renderContext == nullptr) {
        ShowOpenError("Cant't create a GL rendering context.");
        return false;
    }
    if (!wglMakeCurrent(deviceContext, renderContext)) {
        ShowOpenError("Cant't activate the GL rendering context.");
        return false;
    }

    ShowWindow(windowHandle, SW_SHOW);
    SetForegroundWindow(windowHandle);
    SetFocus(windowHandle);

    // GL calls need the current context made above.
    SetProjection(width, height);
    if (!PrepareRenderState()) {
        ShowOpenError("initialization failed.");
        return false;
    }
    return true;
}

void CloseRenderWindow() {
    if (fullScreen) {
        // A null mode returns the display to its stored settings.
        if (displayMode == DisplayMode::Switch) ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    if (renderContext != nullptr) {
        // The context is made non-current before it is deleted. A failed step is reported and the
        // rest still runs.
        if (!wglMakeCurrent(deviceContext, nullptr)) {
            ShowShutdownError("Release of DC and RC failed.");
        }
        if (!wglDeleteContext(renderContext)) {
            ShowShutdownError("Release of Rendering Context failed.");
        }
        renderContext = nullptr;
    }
    // Each handle is forgotten once released (or found unreleasable), so a
    // second call has nothing left to release twice.
    if (deviceContext != nullptr) {
        // Needs the window still alive, hence before DestroyWindow.
        if (!ReleaseDC(windowHandle, deviceContext)) {
            ShowShutdownError("Release of Device Context failed.");
        }
        deviceContext = nullptr;
    }
    if (windowHandle != nullptr) {
        if (!DestroyWindow(windowHandle)) {
            ShowShutdownError("Could not release hWnd.");
        }
        windowHandle = nullptr;
    }
}
