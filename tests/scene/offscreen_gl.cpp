/*
 * Gives each pixel test its own SDL window and GL context, set up through the demo's projection
 * and render state but with generated pictures as textures. SetUp proves that immediate-mode
 * drawing works before it hands over to the demo's setup code, which calls the LoadTextureSet
 * defined here. A test then uses StartFrame, draws, and compares ReadPixel at positions worked out
 * by Project, which repeats the projection in plain arithmetic.
 */
#include "offscreen_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/projection.h"
#include "render/texture_set.h"

GLuint textures[kTextureCount];

namespace {
constexpr int kTexels = 64;  // fixture picture width and height

// RGB rows, bottom row first (GL's order): rows of 192 bytes need no padding.
std::vector<unsigned char> FixturePicture(int slot) {
    std::vector<unsigned char> pixels;
    for (int row = 0; row < kTexels; ++row) {
        for (int column = 0; column < kTexels; ++column) {
            // White stays for the plain slots and for the top right quarter, which no condition
            // below matches.
            Rgb c = {255, 255, 255};
            if (slot == kQuarteredSlot) {
                // Columns 0 to 31 are the left half and 32 to 63 the right; rows split the same
                // way.
                const bool right = column >= kTexels / 2;
                const bool top = row >= kTexels / 2;
                if (!right && !top) c = {255, 0, 0};
                if (right && !top) c = {0, 255, 0};
                if (!right && top) c = {0, 0, 255};
            }
            pixels.push_back(static_cast<unsigned char>(c.r));
            pixels.push_back(static_cast<unsigned char>(c.g));
            pixels.push_back(static_cast<unsigned char>(c.b));
        }
    }
    return pixels;
}
}  // namespace

// Test-only texture set: the same GL calls as the real one, fixture pictures.
void LoadTextureSet() {
    glGenTextures(kTextureCount, textures);
    for (int slot = 0; slot < kTextureCount; ++slot) {
        const std::vector<unsigned char> pixels = FixturePicture(slot);
        glBindTexture(GL_TEXTURE_2D, textures[slot]);
        // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without
        // a plain linear filter the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, kTexels, kTexels, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
}

void OffscreenGlTest::SetUp() {
    // Must come before SDL_Init, which picks the video driver; the 1 overrides a value already in
    // the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << "SDL offscreen video: " << SDL_GetError();
    // SDL applies these attributes when it creates the window and context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window_ = SDL_CreateWindow("scene pixels", 0, 0, kFrameWidth, kFrameHeight, SDL_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr) << "offscreen GL window: " << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << "offscreen GL context: " << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(window_, context_), 0) << SDL_GetError();

    // The fixed-function pipeline must answer: a full-view quad in
    // immediate mode with the default matrices turns the frame green.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    // Reads the back buffer, GL's default source when double-buffered, so no swap is needed.
    const Rgb probe = ReadPixel(kFrameWidth / 2, kFrameHeight / 2);
    ASSERT_EQ(probe.g, 255) << "no fixed-function GL: " << glGetString(GL_VERSION);
    ASSERT_EQ(probe.r, 0) << "no fixed-function GL: " << glGetString(GL_VERSION);

    // Comes after the probe, whose -1..1 quad fills the view only under the default identity
    // matrices.
    SetProjection(kFrameWidth, kFrameHeight);
    ASSERT_TRUE(PrepareRenderState());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// GoogleTest runs this even after a failed assertion in SetUp, so either handle may still be null.
// The context goes before its window, and SDL itself last.
void OffscreenGlTest::TearDown() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

Rgb OffscreenGlTest::ReadPixel(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

void OffscreenGlTest::Project(double x, double y, double z, double degrees, double& wx,
                              double& wy) {
    const double pi = std::acos(-1.0);
    const double a = degrees * pi / 180.0;
    const double rx = x * std::cos(a) - y * std::sin(a);
    const double ry = x * std::sin(a) + y * std::cos(a);
    // gluPerspective(45, 640 / 480, ...): f = cot(22.5 degrees).
    const double f = 1.0 / std::tan(22.5 * pi / 180.0);
    const double aspect = double(kFrameWidth) / kFrameHeight;
    const double ndcX = f / aspect * rx / -z;
    const double ndcY = f * ry / -z;
    wx = (ndcX + 1.0) / 2.0 * kFrameWidth;
    wy = (ndcY + 1.0) / 2.0 * kFrameHeight;
}

void OffscreenGlTest::StartFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}
