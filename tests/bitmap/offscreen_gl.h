// A real Mesa GL context on SDL2's offscreen video driver, and read-back of
// textures and the frame as pictures.
#pragma once

#include <SDL2/SDL.h>
#include <GL/gl.h>

#include <string>

#include "tests/support/bmp_writer.h"

namespace plixtest {

class OffscreenGl {
public:
    static constexpr int kWidth = 64;   // px of the window's frame
    static constexpr int kHeight = 64;  // px

    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Empty when the context is current, otherwise why not.
    const std::string& error() const { return error_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

// Level 0 of texture name as a picture, read with glGetTexImage under GL's
// default pack alignment. Texture row t = 0 counts as the bottom of the
// picture, as it lands at the bottom of the demo's quads.
Picture ReadTexture(GLuint name);

// Width and height of level 0 of texture name (0 × 0 when nothing was uploaded).
void TextureSize(GLuint name, int* width, int* height);

// The whole frame as a picture, read with glReadPixels (row 0 = window's top).
Picture ReadFrame();

}  // namespace plixtest
