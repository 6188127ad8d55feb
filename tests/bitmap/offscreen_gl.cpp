// The offscreen GL context and read-back helpers.
#include "tests/bitmap/offscreen_gl.h"

#include <cstdlib>
#include <vector>

namespace plixtest {

namespace {

// Rows of width RGB triplets stored under GL's default alignment of 4,
// first row = bottom, turned into a picture with row 0 = top.
Picture FromGlRows(const std::vector<std::uint8_t>& data, int width, int height) {
    // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and occupies 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        // Flips the picture: with a height of 4, y = 0 reads stored row 3. The padding at the
        // row's end is skipped because x stops at width.
        const std::uint8_t* row = &data[static_cast<std::size_t>(height - 1 - y) * rowBytes];
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
        }
    }
    return picture;
}

}  // namespace

// Failures are kept in error_ instead of thrown. An early return leaves the later handles null,
// which the destructor relies on.
OffscreenGl::OffscreenGl() {
    // SDL picks its video driver during SDL_Init, so this must come first; the 1 overrides a value
    // already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    window_ = SDL_CreateWindow("bitmap test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (window_ == nullptr) {
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return;
    }
    // Creating the context also makes it current, so GL calls can follow at once.
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
    }
}

OffscreenGl::~OffscreenGl() {
    // The context goes before its window, and both before SDL_Quit shuts the video system down.
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

void TextureSize(GLuint name, int* width, int* height) {
    // The texture stays bound on return, and ReadTexture depends on that for its glGetTexImage
    // call.
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    *width = w;
    *height = h;
}

Picture ReadTexture(GLuint name) {
    int width = 0;
    int height = 0;
    TextureSize(name, &width, &height);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> data(rowBytes * static_cast<std::size_t>(height));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    return FromGlRows(data, width, height);
}

Picture ReadFrame() {
    // 64 pixels take 192 bytes, already a multiple of 4, so these rows carry no padding.
    const std::size_t rowBytes = (static_cast<std::size_t>(OffscreenGl::kWidth) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> data(rowBytes * OffscreenGl::kHeight);
    glReadPixels(0, 0, OffscreenGl::kWidth, OffscreenGl::kHeight, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    return FromGlRows(data, OffscreenGl::kWidth, OffscreenGl::kHeight);
}

}  // namespace plixtest
