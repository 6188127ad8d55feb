/*
 * Brings up an offscreen GL context and reads textures and frames back as pictures. The
 * constructor runs in dependency order, from platform through window, device context and pixel
 * format to the current context, and stops at the first failure with error_ set. The destructor
 * undoes whatever was reached. Both read-backs pass their bytes through FromGlRows, which drops
 * the padding and flips the rows; they need the context to be current.
 */
#include "tests/support/offscreen_gl.h"

#include <vector>

#include "platform/platform.h"
#include "tests/support/headless.h"

namespace plixtest {

namespace {

constexpr const char* kClassName = "PlixTestGl";

// Rows of width RGB triplets stored under GL's default alignment of 4,
// first row = bottom, turned into a picture with row 0 = top.
Picture FromGlRows(const std::vector<std::uint8_t>& data, int width, int height) {
    // Five pixels take 15 bytes and are stored as 16, so stepping by width * 3 would shear the
    // picture.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &data[static_cast<std::size_t>(height - 1 - y) * rowBytes];
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
        }
    }
    return picture;
}

}  // namespace

OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    PlatformConfig config = HeadlessConfig();
    config.surfaceWidth = width;
    config.surfaceHeight = height;
    if (!PlatformStart(config)) {
        error_ = "PlatformStart: no offscreen video";
        return;
    }
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    // CS_OWNDC gives the window one device context for its lifetime, so the pixel format set below
    // stays with the one the GL context uses.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass)) {
        error_ = "RegisterClassA failed";
        return;
    }
    window_ = CreateWindowExA(0, kClassName, "plix test", WS_POPUP, 0, 0, width, height, nullptr,
                              nullptr, module, nullptr);
    if (window_ == nullptr) {
        error_ = "CreateWindowExA failed";
        return;
    }
    PIXELFORMATDESCRIPTOR pixelFormat{};
    pixelFormat.nSize = sizeof(pixelFormat);
    pixelFormat.nVersion = 1;
    pixelFormat.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormat.iPixelType = PFD_TYPE_RGBA;
    pixelFormat.cColorBits = 24;
    pixelFormat.cDepthBits = 16;
    pixelFormat.iLayerType = PFD_MAIN_PLANE;
    deviceContext_ = GetDC(window_);
    // 0 is also what ChoosePixelFormat returns on failure, so a missing device context takes the
    // same error path.
    const int format = deviceContext_ != nullptr ? ChoosePixelFormat(deviceContext_, &pixelFormat) : 0;
    if (format == 0 || !SetPixelFormat(deviceContext_, format, &pixelFormat)) {
        error_ = "no pixel format";
        return;
    }
    context_ = wglCreateContext(deviceContext_);
    if (context_ == nullptr || !wglMakeCurrent(deviceContext_, context_)) {
        error_ = "no current WGL context";
    }
}

OffscreenGl::~OffscreenGl() {
    if (context_ != nullptr) {
        // The context is released from the thread before it is deleted, and both happen while its
        // window and device context still exist.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
    }
    if (deviceContext_ != nullptr) ReleaseDC(window_, deviceContext_);
    if (window_ != nullptr) DestroyWindow(window_);
    PlatformStop();
}

void TextureSize(GLuint name, int* width, int* height) {
    // The binding is left on name, and ReadTexture relies on that when it calls glGetTexImage.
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

Picture OffscreenGl::ReadFrame() const {
    const std::size_t rowBytes = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> data(rowBytes * static_cast<std::size_t>(height_));
    // In a double-buffered context GL reads the back buffer by default, so read the frame before
    // swapping buffers.
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    return FromGlRows(data, width_, height_);
}

}  // namespace plixtest
