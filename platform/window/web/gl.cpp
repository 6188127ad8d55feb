// Device contexts, pixel formats, presenting frames and WGL on the page's
// canvas: a WebGL 1 context under emscripten's fixed-function GL emulation.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/win32.h"
#include "window/web/internal.h"

namespace {

// Creates the canvas's WebGL context the way the GL emulation expects (its
// immediate mode is set up when a context is created this way) and makes it
// current; answers its handle, 0 when the browser has no WebGL for it.
EM_JS(int, CreateCanvasGl, (), {
    const canvas = Module['canvas'];
    if (!canvas) return 0;
    const attributes = {
        alpha: false, depth: true, stencil: false, antialias: false,
        premultipliedAlpha: false, preserveDrawingBuffer: false, majorVersion: 1, minorVersion: 0
    };
    const gl = Browser.createContext(canvas, true, true, attributes);
    if (!gl || !GL.currentContext) {
        err('plix: the browser gives this page no WebGL');
        return 0;
    }
    return GL.currentContext.handle;
});

// The page's own hook before a frame is shown (a test reads the canvas here).
EM_JS(void, CallPageBeforePresent, (), {
    const hook = Module['plixBeforePresent'];
    if (hook) hook();
});

// The frame drawn so far is shown when the program gives the browser back
// its turn; it goes on in the browser's next animation frame.
EM_ASYNC_JS(void, WaitForNextAnimationFrame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
});

}  // namespace

WebGlContext::~WebGlContext() {
    if (windowSystem.current == this) {
        emscripten_webgl_make_context_current(0);
        windowSystem.current = nullptr;
    }
}

// ---- Presenting ------------------------------------------------------------

// Shows the frame and waits for the browser's next animation frame: one
// frame per display refresh, and the page stays responsive in between.
BOOL SwapBuffers(HDC deviceContext) {
    if (deviceContext == nullptr || !PlatformIsLive(deviceContext->window)) return FALSE;
    PlatformFlushGl();
    const PlatformConfig& config = PlatformCurrentConfig();
    if (config.onPresent) config.onPresent();
    CallPageBeforePresent();
    WaitForNextAnimationFrame();
    return TRUE;
}

// ---- WGL -------------------------------------------------------------------

HGLRC wglCreateContext(HDC deviceContext) {
    if (deviceContext == nullptr || !PlatformIsLive(deviceContext->window) ||
        deviceContext->pixelFormat == 0 || !windowSystem.contexts.empty()) {
        return nullptr;
    }
    const int webgl = CreateCanvasGl();
    if (webgl == 0) return nullptr;
    // A new context is current; here that waits for wglMakeCurrent.
    emscripten_webgl_make_context_current(0);
    auto* context = new WebGlContext(webgl, deviceContext->window);
    PlatformAddGlContext(context);
    windowSystem.gl = GlBatch{};  // the new context's emulation starts afresh too
    return context;
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
    PlatformFlushGl();  // into the context that was current
    if (renderContext == nullptr) {
        emscripten_webgl_make_context_current(0);
        windowSystem.current = nullptr;
        return TRUE;
    }
    if (deviceContext == nullptr || !PlatformIsLive(deviceContext->window) ||
        renderContext->window != deviceContext->window) {
        return FALSE;
    }
    auto* context = static_cast<WebGlContext*>(renderContext);
    if (emscripten_webgl_make_context_current(context->webgl) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_log(EM_LOG_ERROR, "plix: cannot make the WebGL context current");
        return FALSE;
    }
    windowSystem.current = context;
    return TRUE;
}
