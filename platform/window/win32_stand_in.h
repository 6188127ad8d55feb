// The window-system, GDI and WGL declarations of platform/win32.h where
// Windows is not underneath: the platform's own stand-ins, implemented by
// the window backend of the build (window/sdl/, window/web/).
//
// Only what the demo uses is declared; values of the constants are the
// classic ones so that messages, keys and flags keep their usual meaning.
#pragma once

#include <cstdint>

// ---- Basic types -----------------------------------------------------------

using BOOL = int;
using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;

struct PlatformWindow;      // one top-level window
struct PlatformDeviceContext;  // the window's own drawing surface
struct PlatformGlContext;   // an OpenGL rendering context
struct PlatformModule;      // the running program
struct PlatformResource;    // a stock icon, cursor or brush

using HWND = PlatformWindow*;
using HDC = PlatformDeviceContext*;
using HGLRC = PlatformGlContext*;
using HINSTANCE = PlatformModule*;
using HICON = PlatformResource*;
using HCURSOR = PlatformResource*;
using HBRUSH = PlatformResource*;
using HMENU = PlatformResource*;

// Calling conventions matter on 32-bit Windows only; here they are empty.
#define CALLBACK
#define WINAPI

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// ---- Messages -------------------------------------------------------------

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;       // lParam: client width (low), height (high), px
constexpr UINT WM_ACTIVATE = 0x0006;   // wParam: WA_* (low), minimised flag (high)
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;       // wParam: the code given to PostQuitMessage
constexpr UINT WM_KEYDOWN = 0x0100;    // wParam: virtual-key code 0..255
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam: SC_*

constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;

constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

struct POINT {
    std::int32_t x, y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // ms since the platform started
    POINT pt;
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// ---- Virtual-key codes (letters and digits are their ASCII capitals) ------

constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F12

// ---- Window class and window ---------------------------------------------

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// Stock resources, as returned by LoadIcon/LoadCursor with no module.
constexpr const char* IDI_WINLOGO = "IDI_WINLOGO";
constexpr const char* IDC_ARROW = "IDC_ARROW";

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

HINSTANCE GetModuleHandleA(const char* moduleName);
HICON LoadIconA(HINSTANCE module, const char* name);
HCURSOR LoadCursorA(HINSTANCE module, const char* name);
ATOM RegisterClassA(const WNDCLASSA* windowClass);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE module, void* creationData);
BOOL ShowWindow(HWND window, int command);
BOOL SetForegroundWindow(HWND window);
HWND SetFocus(HWND window);
BOOL DestroyWindow(HWND window);
int ShowCursor(BOOL show);  // answers the display counter; the cursor shows while it is >= 0

// ---- Message queue --------------------------------------------------------

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Message boxes --------------------------------------------------------

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_TYPEMASK = 0x0000000F;  // the bits that name the buttons
constexpr UINT MB_ICONMASK = 0x000000F0;  // the bits that name the icon

constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Answers IDOK, IDYES or IDNO; 0 when the box could not be shown.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// ---- Display modes --------------------------------------------------------

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;

struct DEVMODEA {
    WORD dmSize;       // bytes, sizeof(DEVMODEA)
    DWORD dmFields;    // DM_* bits saying which fields below are set
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;   // px
    DWORD dmPelsHeight;  // px
    DWORD dmDisplayFrequency;  // Hz, 0 = any
};

constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr long DISP_CHANGE_SUCCESSFUL = 0;
constexpr long DISP_CHANGE_FAILED = -1;
constexpr long DISP_CHANGE_BADMODE = -2;

// With a mode: switch the display to it. With none: return to the mode the
// display had before. The original mode also comes back when the process
// exits in any way.
long ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// ---- System metrics ----------------------------------------------------------

constexpr int SM_CXSCREEN = 0;  // the primary display's width, px
constexpr int SM_CYSCREEN = 1;  // the primary display's height, px

// The metric asked for, as the display is now; 0 for one not known here,
// and while no display is open.
int GetSystemMetrics(int index);

// ---- Device context and pixel format -------------------------------------

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;  // bytes, sizeof(PIXELFORMATDESCRIPTOR)
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    BYTE cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC deviceContext);  // 1 when released
int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request);  // 0 = none
BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* request);
BOOL SwapBuffers(HDC deviceContext);

// ---- WGL -------------------------------------------------------------------

HGLRC wglCreateContext(HDC deviceContext);
BOOL wglMakeCurrent(HDC deviceContext, HGLRC renderContext);  // none/none: release the current one
BOOL wglDeleteContext(HGLRC renderContext);
