// Shared by the web window-system backend (this folder only): the objects
// behind the handles, the backend's state in one struct, and what one part
// asks of another. The page holds one canvas, "#canvas"; the one window the
// demo creates is that canvas.
//   system.cpp     start and stop, the state
//   window.cpp     the window, cursor, full screen
//   messages.cpp   the message queue, page events as messages, message boxes
//   gl.cpp         presenting, WGL
//   gl_batch.cpp   the immediate mode and the model-view matrix, batched
//   gl_fixes.cpp   GL calls the browser's GL emulation gets wrong
// What runs on the page itself (dialogs, the end of the demo) is in page.html.
#pragma once

#include <vector>

#include "platform/gl.h"
#include "platform/win32.h"
#include "window/backend.h"

// The canvas is the one window (at most one lives); it is minimised while
// the page is hidden (another tab, a minimised browser).

// The canvas's WebGL context (at most one lives); deleting the record lets
// go of it, but the canvas keeps its own.
struct WebGlContext final : PlatformGlContext {
    int webgl;  // as the GL emulation numbers it

    WebGlContext(int context, PlatformWindow* madeFor) : PlatformGlContext(madeFor), webgl(context) {}
    ~WebGlContext() override;
};

// One vertex of the collected quads, as the one draw reads it (24 bytes).
struct BatchVertex {
    float x, y, z;           // eye coordinates (the model-view matrix applied)
    float s, t;              // texture coordinates
    GLubyte r, g, b, a;      // colour, 0..255 for 0..1
};

// The immediate mode's state (gl_batch.cpp); new with each GL context.
struct GlBatch {
    double modelView[16];                // column-major, as GL's; the emulation's stays the identity
    GLenum matrixMode = GL_MODELVIEW;    // the matrix the program works on
    GLubyte colour[4] = {255, 255, 255, 255};  // current colour, 0..255 for 0..1
    float texCoord[2] = {0, 0};          // current texture coordinates
    GLenum primitive = 0;                // between glBegin and glEnd: its mode; else 0
    int quadVertices = 0;                // of the quad being given, 0..3
    std::vector<BatchVertex> quads;      // collected, not drawn yet: four vertices a quad
    GLuint boundTexture = 0;             // the 2D texture bound, when known
    bool textureKnown = false;

    GlBatch();
};

// Everything the backend keeps between calls. Zero state is "not started".
struct WebWindowSystem : WindowRecords {
    bool started = false;
    WebGlContext* current = nullptr;  // the context made current
    bool fullScreen = false;          // the canvas was given the whole screen
    GlBatch gl;                       // of the current context
    int canvasBoxWidth = 0;           // the canvas's box in device pixels, px, when it changed
    int canvasBoxHeight = 0;          // since the program last looked; 0: no change
};

extern WebWindowSystem windowSystem;

// ---- Windows (window.cpp) -----------------------------------------------------

// Leaves full screen and shows the cursor again.
void PlatformRestoreDisplay();

// Gives the canvas's drawing buffer the size of its box on the screen, in
// device pixels, when that changed, and posts the window its WM_SIZE.
void PlatformFollowCanvasBox();

// Stops watching the canvas's box.
void PlatformStopWatchingCanvas();

// ---- Messages (messages.cpp) ----------------------------------------------------

// Starts and stops listening to the page's keys and visibility.
void PlatformListenToPage();
void PlatformStopListening();

// ---- GL (gl_batch.cpp) ------------------------------------------------------------

// Draws the quads collected so far, in one call. Everything that changes
// what a draw does calls it first; so does presenting a frame.
void PlatformFlushGl();
