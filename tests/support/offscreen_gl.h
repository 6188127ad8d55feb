// A real Mesa GL context for tests, made the way the demo makes its own:
// the platform started through PlatformStart with the headless
// configuration, then a window, device context, pixel format and WGL
// context through win32.h. Read-back of textures and the frame as pictures.
#pragma once

#include <string>

#include "platform/gl.h"
#include "platform/win32.h"
#include "tests/support/bmp_writer.h"

namespace plixtest {

class OffscreenGl {
public:
    // A surface of width × height px (the demo's own is 640 × 480).
    explicit OffscreenGl(int width = 64, int height = 64);
    // Releases the context and window, then PlatformStop().
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Empty when the context is current, otherwise why not.
    const std::string& error() const { return error_; }

    int width() const { return width_; }    // px
    int height() const { return height_; }  // px

    // The whole frame as a picture, read with glReadPixels (row 0 = window's top).
    Picture ReadFrame() const;

private:
    int width_;
    int height_;
    HWND window_ = nullptr;
    HDC deviceContext_ = nullptr;
    HGLRC context_ = nullptr;
    std::string error_;
};

// Level 0 of texture name as a picture, read with glGetTexImage under GL's
// default pack alignment. Texture row t = 0 counts as the bottom of the
// picture, as it lands at the bottom of the demo's quads.
Picture ReadTexture(GLuint name);

// Width and height of level 0 of texture name (0 × 0 when nothing was uploaded).
void TextureSize(GLuint name, int* width, int* height);

}  // namespace plixtest
