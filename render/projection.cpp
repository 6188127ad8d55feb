#include "render/projection.h"

#include "platform/gl.h"
#include "render/texture_set.h"

#include <cstdint>

namespace {
constexpr double kFieldOfView = 45.0;  // degrees, vertical
constexpr double kNearPlane = 0.1;     // view units
constexpr double kFarPlane = 100.0;    // view units
// The picture's width : height. 640 / 480 as floats gives the same double,
// 1.3333333333333333.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
}  // namespace

PictureBox PictureBoxFor(int width, int height) {
    if (height == 0) height = 1;
    const std::int64_t w = width, h = height;
    if (w * kAspectHeight >= h * kAspectWidth) {  // as wide as 4:3 or wider: bars beside
        const int boxWidth = static_cast<int>(h * kAspectWidth / kAspectHeight);
        return {(width - boxWidth) / 2, 0, boxWidth, height};
    }
    const int boxHeight = static_cast<int>(w * kAspectHeight / kAspectWidth);  // narrower: bars above and below
    return {0, (height - boxHeight) / 2, width, boxHeight};
}

void SetProjection(int width, int height) {
    const PictureBox box = PictureBoxFor(width, height);
    glViewport(box.x, box.y, box.width, box.height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<double>(kAspectWidth) / kAspectHeight, kNearPlane, kFarPlane);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool PrepareRenderState() {
    LoadTextureSet();
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Additive: every fragment adds colour x alpha; black adds nothing.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    return true;
}
