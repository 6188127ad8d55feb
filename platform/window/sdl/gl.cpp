// Device contexts, pixel formats, presenting frames and WGL over SDL2's GL.
#include <SDL.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/win32.h"
#include "window/sdl/internal.h"

namespace {

// Asks SDL for GL surface attributes, then makes, binds and presents GL contexts behind
// Win32-style calls. The attributes take effect at window creation, so they are requested before
// the window exists. A context is tied to the window it was made for and has to be bound by
// wglMakeCurrent before drawing. The video backend chosen at start gets a call after each
// successful bind and each swap, where it can set the swap interval or wait.
constexpr int kDepthBits = 16;  // depth buffer bits asked of the driver; it may give more

}  // namespace

void RequestCommonGlAttributes(int redBits, int greenBits, int blueBits) {
    // SDL keeps these attributes globally until they are reset, so a second window would otherwise
    // inherit whatever was set for the first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blueBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// ---- Presenting ------------------------------------------------------------

BOOL SwapBuffers(HDC deviceContext) {
    if (deviceContext == nullptr || !PlatformIsLive(deviceContext->window)) return FALSE;
    const PlatformConfig& config = PlatformCurrentConfig();
    // The hook runs before the swap, while the finished frame is still in the back buffer; after a
    // swap that buffer's contents are undefined.
    if (config.onPresent) config.onPresent();
    SDL_GL_SwapWindow(SdlWindowOf(deviceContext->window));
    windowSystem.video->Presented(SdlWindowOf(deviceContext->window));
    return TRUE;
}

// ---- WGL -------------------------------------------------------------------

HGLRC wglCreateContext(HDC deviceContext) {
    if (deviceContext == nullptr || !PlatformIsLive(deviceContext->window) ||
        deviceContext->pixelFormat == 0) {
        return nullptr;
    }
    SDL_Window* sdl = SdlWindowOf(deviceContext->window);
    SDL_GLContext gl = SDL_GL_CreateContext(sdl);
    if (gl == nullptr) {
        PlatformReportSdlFailure("cannot create an OpenGL context");
        return nullptr;
    }
    // SDL makes a new context current; here that waits for wglMakeCurrent.
    SDL_GL_MakeCurrent(sdl, nullptr);
    auto* context = new SdlGlContext(gl, deviceContext->window);
    PlatformAddGlContext(context);
    return context;
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
    // A null context releases the current one; the device context is not looked at on this path,
    // so it may be null too.
    if (renderContext == nullptr) {
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0 ? TRUE : FALSE;
    }
    if (deviceContext == nullptr || !PlatformIsLive(deviceContext->window) ||
        renderContext->window != deviceContext->window) {
        return FALSE;
    }
    if (SDL_GL_MakeCurrent(SdlWindowOf(deviceContext->window), static_cast<SdlGlContext*>(renderContext)->gl) != 0) {
        PlatformReportSdlFailure("cannot make the OpenGL context current");
        return FALSE;
    }
    // The swap interval applies to the current context, so the backend is told only once the bind
    // has succeeded.
    windowSystem.video->ContextMadeCurrent();
    return TRUE;
}
