/*
 * Gives each pixel test a real GL context with known textures, and the arithmetic to find where a
 * view point lands. SetUp writes one bitmap per texture slot into a scratch folder, makes that the
 * working folder, opens the context, proves that it draws, and only then applies the demo's own
 * projection and render state. Tests then draw, turn view points into window positions with
 * Project and compare ReadPixel's colours there. TearDown undoes the set-up.
 */
#include "tests/scene/scene_gl.h"

#include <cmath>
#include <string>

#include "app/demo_testing.h"
#include "platform/gl.h"
#include "platform/sound/offline.h"
#include "render/projection.h"
#include "render/texture_set.h"
#include "tests/support/files.h"

namespace plixtest {

namespace {

constexpr int kTexels = 64;  // fixture picture width and height, px

// The picture of one texture slot as a person sees it (row 0 = top), so
// texture corner (0,0) is the picture's lower left.
Picture FixturePicture(int slot) {
    Picture picture;
    picture.width = kTexels;
    picture.height = kTexels;
    for (int y = 0; y < kTexels; ++y) {
        for (int x = 0; x < kTexels; ++x) {
            Rgb c = {255, 255, 255};
            if (slot == kQuarteredSlot) {
                const bool right = x >= kTexels / 2;
                // Row 0 is the top, so pixel (10, 50) has right and top both false and turns red.
                const bool top = y < kTexels / 2;
                if (!right && !top) c = {255, 0, 0};
                if (right && !top) c = {0, 255, 0};
                if (!right && top) c = {0, 0, 255};
            }
            picture.pixels.push_back(c);
        }
    }
    return picture;
}

}  // namespace

void SceneGlTest::SetUp() {
    folder_.emplace("plix-scene");
    const std::filesystem::path data = folder_->path() / "Data";
    std::filesystem::create_directory(data);
    for (int slot = 0; slot < kTextureCount; ++slot) {
        // File numbers start at 1: slot 5 is read from g6.bmp.
        WriteBytes(data / ("g" + std::to_string(slot + 1) + ".bmp"), EncodeBmp24(FixturePicture(slot)));
    }
    // Must precede PrepareRenderState(), which looks for Data/ relative to the working folder.
    std::filesystem::current_path(folder_->path());

    gl_ = std::make_unique<OffscreenGl>(kFrameWidth, kFrameHeight);
    ASSERT_EQ(gl_->error(), "");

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
    const Rgb probe = ReadPixel(kFrameWidth / 2, kFrameHeight / 2);
    ASSERT_EQ(probe.g, 255) << "no fixed-function GL: " << glGetString(GL_VERSION);
    ASSERT_EQ(probe.r, 0) << "no fixed-function GL: " << glGetString(GL_VERSION);

    // Only after the probe, whose quad fills the view just under the default matrices.
    SetProjection(kFrameWidth, kFrameHeight);
    ASSERT_TRUE(PrepareRenderState());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void SceneGlTest::TearDown() {
    gl_.reset();  // the context, the window, then PlatformStop()
    ResetDemoStateForTesting();
    // Leave the scratch folder before deleting it, as Windows won't remove a process's current
    // directory.
    std::filesystem::current_path(startDir_);
    folder_.reset();
}

void SceneGlTest::SetSongTime(int ms) {
    SoundOfflineAdvanceClock(ms);
}

Rgb SceneGlTest::ReadPixel(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

void SceneGlTest::Project(double x, double y, double z, double degrees, double& wx, double& wy) {
    const double pi = std::acos(-1.0);
    const double a = degrees * pi / 180.0;
    const double rx = x * std::cos(a) - y * std::sin(a);
    const double ry = x * std::sin(a) + y * std::cos(a);
    // gluPerspective(45, 640 / 480, ...): f = cot(22.5 degrees).
    const double f = 1.0 / std::tan(22.5 * pi / 180.0);
    const double aspect = double(kFrameWidth) / kFrameHeight;
    // The viewer looks down -z, so z must be negative. For x = 2.5, z = -5, no turn: 2.4142 /
    // 1.3333 * 2.5 / 5 = 0.905, giving wx = 609.7.
    const double ndcX = f / aspect * rx / -z;
    const double ndcY = f * ry / -z;
    wx = (ndcX + 1.0) / 2.0 * kFrameWidth;
    wy = (ndcY + 1.0) / 2.0 * kFrameHeight;
}

void SceneGlTest::StartFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}

}  // namespace plixtest
