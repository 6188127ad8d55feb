// GL calls that emscripten's fixed-function emulation over WebGL answers
// differently from a desktop OpenGL 1.1, defined here so that they take the
// place of the emulation's own at link time. The immediate mode and the
// matrices are gl_batch.cpp's; everything else is the emulation's.
#include "platform/gl.h"
#include "window/web/internal.h"

extern "C" {

// The emulation's own versions, under the names it also exports them by.
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glHint(GLenum target, GLenum mode);

// OpenGL 1.1 takes the number of colour components (1-4) as the internal
// format; WebGL takes only a format name, and answers INVALID_VALUE to a
// count (the texture stays black). A count becomes the format it stands for.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
    switch (internalFormat) {
        case 1: internalFormat = GL_LUMINANCE; break;
        case 2: internalFormat = GL_LUMINANCE_ALPHA; break;
        case 3: internalFormat = GL_RGB; break;
        case 4: internalFormat = GL_RGBA; break;
        default: break;
    }
    PlatformFlushGl();  // the quads collected so far were given the old image
    emscripten_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

// WebGL always interpolates with perspective correction and has no such
// hint (INVALID_ENUM): the hint is accepted and has nothing left to ask for.
void glHint(GLenum target, GLenum mode) {
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) return;
    emscripten_glHint(target, mode);
}

// The emulation writes each attribute call between glBegin and glEnd into
// one interleaved vertex stream and takes every vertex to repeat the same
// calls. A normal given once for a whole batch (GL keeps it current for
// the vertices after it) then shifts every vertex after the first: garbled
// quads. Normals only matter to lighting, which this backend does not do
// (the emulation's fixed-function lighting is never set up): dropped.
void glNormal3f(GLfloat, GLfloat, GLfloat) {}

// WebGL interpolates colours across a primitive always, which is GL_SMOOTH,
// the default; the emulation has no flat shading and logs a reminder on
// every call. Nothing is left to set.
void glShadeModel(GLenum) {}

}  // extern "C"
