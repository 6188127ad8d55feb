// Device contexts and pixel formats: the same for every window-system
// backend of the platform's own.
#include "platform/win32.h"
#include "window/backend.h"

HDC GetDC(HWND window) { return PlatformDeviceContextOf(window); }

int ReleaseDC(HWND window, HDC deviceContext) {
    return (deviceContext != nullptr && deviceContext == PlatformDeviceContextOf(window)) ? 1 : 0;
}

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    if (deviceContext == nullptr || request == nullptr) return 0;
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if ((request->dwFlags & needed) != needed || request->iPixelType != PFD_TYPE_RGBA) return 0;
    return kPlatformPixelFormat;
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    // A window's pixel format can be set once.
    if (deviceContext == nullptr || !PlatformIsLive(deviceContext->window) || format != kPlatformPixelFormat ||
        deviceContext->pixelFormat != 0) {
        return FALSE;
    }
    deviceContext->pixelFormat = format;
    return TRUE;
}
