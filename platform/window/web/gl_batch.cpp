// The immediate mode on the page, in the emulation's place: quads are
// collected, not drawn one by one.
//
// Under emscripten's GL emulation every glBegin/glEnd is its own upload and
// draw (17 WebGL calls), and a software WebGL rasteriser pays about 50 us
// of the browser's GPU process per draw: a thousand sprites a frame cost
// more than the frame has. Here GL_QUADS vertices are transformed by the
// model-view matrix, which is kept on this side (glLoadIdentity and
// glRotatef in model-view mode never reach the emulation, whose model-view
// stays the identity), and appended with their texture coordinates and
// colour to one list. The list is drawn in one call (PlatformFlushGl:
// client arrays drawn as GL_QUADS, which the emulation turns into triangles
// through an index buffer it keeps on the GPU, so only the vertices are
// uploaded) whenever something a draw depends on changes: glBindTexture to
// another texture (binding the bound one again is skipped), glEnable,
// glDisable, glBlendFunc, glTexParameteri, glTexImage2D (gl_fixes.cpp),
// glViewport, glMatrixMode, the projection's glLoadIdentity, glRotatef and
// gluPerspective, glClear, wglMakeCurrent and SwapBuffers (gl.cpp). A GL
// call that changes the drawing state and is not in that list must flush
// too before the program may use it. Within the one draw, GL keeps the
// primitives' order, so every pixel blends as it did.
//
// Only GL_QUADS are collected (the demo draws nothing else); any other
// primitive is handed to the emulation as before, with the matrix loaded.
#include <emscripten/html5.h>

#include <cmath>
#include <cstddef>

#include "platform/gl.h"
#include "window/web/internal.h"

extern "C" {

// The emulation's own versions, under the names it also exports them by.
void emscripten_glBegin(GLenum mode);
void emscripten_glEnd();
void emscripten_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void emscripten_glTexCoord2f(GLfloat s, GLfloat t);
void emscripten_glLoadMatrixf(const GLfloat* matrix);
void emscripten_glLoadIdentity();
void emscripten_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void emscripten_glMatrixMode(GLenum mode);
void emscripten_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glClear(GLbitfield mask);
void emscripten_glEnable(GLenum cap);
void emscripten_glDisable(GLenum cap);
void emscripten_glBlendFunc(GLenum source, GLenum destination);
void emscripten_glTexParameteri(GLenum target, GLenum name, GLint value);
void emscripten_glEnableClientState(GLenum array);
void emscripten_glDisableClientState(GLenum array);
void emscripten_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void emscripten_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void emscripten_glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void emscripten_glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);

}  // extern "C"

namespace {

// Quads drawn in one call at most: the emulation's buffers for client
// arrays hold 2 MB, and its quad indices are 16-bit.
constexpr std::size_t kMostQuads = 16384;

GlBatch& Batch() { return windowSystem.gl; }

// A colour component as GL stores 0..1 in 8 bits.
GLubyte ToByte(GLfloat c) {
    return static_cast<GLubyte>(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f));
}

bool NoCurrentContext() { return emscripten_webgl_get_current_context() == 0; }

// Between glBegin and glEnd of a primitive the emulation draws itself.
bool HandedToEmulation(const GlBatch& batch) {
    return batch.primitive != 0 && batch.primitive != GL_QUADS;
}

// matrix := matrix x rotation by `degrees` about (x, y, z), as glRotatef
// (column-major, like GL's).
void Rotate(double* m, double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) return;
    x /= length;
    y /= length;
    z /= length;
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    const double r[9] = {  // column-major 3 x 3
        x * x * t + c,     y * x * t + z * s, z * x * t - y * s,
        x * y * t - z * s, y * y * t + c,     z * y * t + x * s,
        x * z * t + y * s, y * z * t - x * s, z * z * t + c,
    };
    for (int row = 0; row < 4; ++row) {
        const double a0 = m[row], a1 = m[4 + row], a2 = m[8 + row];
        for (int column = 0; column < 3; ++column) {
            m[4 * column + row] = a0 * r[3 * column] + a1 * r[3 * column + 1] + a2 * r[3 * column + 2];
        }
    }
}

void LoadIdentity(double* m) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

}  // namespace

GlBatch::GlBatch() {
    LoadIdentity(modelView);
}

void PlatformFlushGl() {
    GlBatch& batch = Batch();
    if (batch.quads.empty()) return;
    if (NoCurrentContext()) {
        batch.quads.clear();
        return;
    }
    const BatchVertex* first = batch.quads.data();
    const GLsizei stride = sizeof(BatchVertex);
    emscripten_glEnableClientState(GL_VERTEX_ARRAY);
    emscripten_glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    emscripten_glEnableClientState(GL_COLOR_ARRAY);
    emscripten_glVertexPointer(3, GL_FLOAT, stride, &first->x);
    emscripten_glTexCoordPointer(2, GL_FLOAT, stride, &first->s);
    emscripten_glColorPointer(4, GL_UNSIGNED_BYTE, stride, &first->r);
    emscripten_glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(batch.quads.size()));
    emscripten_glDisableClientState(GL_COLOR_ARRAY);
    emscripten_glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    emscripten_glDisableClientState(GL_VERTEX_ARRAY);
    batch.quads.clear();
}

extern "C" {

// ---- The immediate mode -------------------------------------------------------

void glBegin(GLenum mode) {
    GlBatch& batch = Batch();
    batch.primitive = mode;
    batch.quadVertices = 0;
    if (mode == GL_QUADS) return;
    PlatformFlushGl();
    GLfloat matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<GLfloat>(batch.modelView[i]);
    emscripten_glMatrixMode(GL_MODELVIEW);
    emscripten_glLoadMatrixf(matrix);
    emscripten_glColor4ub(batch.colour[0], batch.colour[1], batch.colour[2], batch.colour[3]);
    emscripten_glTexCoord2f(batch.texCoord[0], batch.texCoord[1]);
    emscripten_glBegin(mode);
}

void glEnd() {
    GlBatch& batch = Batch();
    if (batch.primitive == GL_QUADS) {
        // A quad left incomplete is not drawn, as in GL.
        batch.quads.resize(batch.quads.size() - static_cast<std::size_t>(batch.quadVertices));
        batch.quadVertices = 0;
    } else if (HandedToEmulation(batch)) {
        emscripten_glEnd();
        emscripten_glLoadIdentity();
        emscripten_glMatrixMode(batch.matrixMode);
    }
    batch.primitive = 0;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    GlBatch& batch = Batch();
    if (batch.primitive != GL_QUADS) {
        emscripten_glVertex3f(x, y, z);
        return;
    }
    if (batch.quadVertices == 0 && batch.quads.size() >= 4 * kMostQuads) PlatformFlushGl();
    const double* m = batch.modelView;
    BatchVertex v;
    v.x = static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]);
    v.y = static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]);
    v.z = static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14]);
    v.s = batch.texCoord[0];
    v.t = batch.texCoord[1];
    v.r = batch.colour[0];
    v.g = batch.colour[1];
    v.b = batch.colour[2];
    v.a = batch.colour[3];
    batch.quads.push_back(v);
    batch.quadVertices = (batch.quadVertices + 1) % 4;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    GlBatch& batch = Batch();
    batch.texCoord[0] = s;
    batch.texCoord[1] = t;
    if (HandedToEmulation(batch)) emscripten_glTexCoord2f(s, t);
}

void glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
    GlBatch& batch = Batch();
    batch.colour[0] = red;
    batch.colour[1] = green;
    batch.colour[2] = blue;
    batch.colour[3] = alpha;
    if (HandedToEmulation(batch)) emscripten_glColor4ub(red, green, blue, alpha);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    glColor4ub(ToByte(red), ToByte(green), ToByte(blue), ToByte(alpha));
}

// ---- Matrices -------------------------------------------------------------------
// The model-view matrix lives here; the projection stays the emulation's.
// A window procedure sets the projection on WM_SIZE, which creation sends
// before any GL context exists: desktop GL ignores calls made with no
// current context, the emulation would fail on them.

void glMatrixMode(GLenum mode) {
    Batch().matrixMode = mode;
    if (NoCurrentContext()) return;
    PlatformFlushGl();
    emscripten_glMatrixMode(mode);
}

void glLoadIdentity() {
    GlBatch& batch = Batch();
    if (batch.matrixMode == GL_MODELVIEW) {
        LoadIdentity(batch.modelView);
        return;
    }
    if (NoCurrentContext()) return;
    PlatformFlushGl();
    emscripten_glLoadIdentity();
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    GlBatch& batch = Batch();
    if (batch.matrixMode == GL_MODELVIEW) {
        Rotate(batch.modelView, angle, x, y, z);
        return;
    }
    if (NoCurrentContext()) return;
    PlatformFlushGl();
    emscripten_glRotatef(angle, x, y, z);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    if (NoCurrentContext()) return;
    PlatformFlushGl();
    emscripten_gluPerspective(fovy, aspect, zNear, zFar);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (NoCurrentContext()) return;
    PlatformFlushGl();
    emscripten_glViewport(x, y, width, height);
}

// ---- What a draw depends on ----------------------------------------------------

void glBindTexture(GLenum target, GLuint texture) {
    GlBatch& batch = Batch();
    if (target == GL_TEXTURE_2D && batch.textureKnown && batch.boundTexture == texture) return;
    PlatformFlushGl();
    emscripten_glBindTexture(target, texture);
    if (target == GL_TEXTURE_2D) {
        batch.boundTexture = texture;
        batch.textureKnown = true;
    }
}

void glClear(GLbitfield mask) {
    PlatformFlushGl();
    emscripten_glClear(mask);
}

void glEnable(GLenum cap) {
    PlatformFlushGl();
    emscripten_glEnable(cap);
}

void glDisable(GLenum cap) {
    PlatformFlushGl();
    emscripten_glDisable(cap);
}

void glBlendFunc(GLenum source, GLenum destination) {
    PlatformFlushGl();
    emscripten_glBlendFunc(source, destination);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    PlatformFlushGl();
    emscripten_glTexParameteri(target, name, value);
}

}  // extern "C"
