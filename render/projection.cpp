#include "render/projection.h"

#include "platform/gl.h"
#include "render/texture_set.h"

namespace {
constexpr double kFieldOfView = 45.0;  // degrees, vertical
constexpr double kNearPlane = 0.1;     // view units
constexpr double kFarPlane = 100.0;    // view units
}  // namespace

void SetProjection(int width, int height) {
    if (height == 0) {
        height = 1;
    }
    glViewport(0, 0, width, height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Both sides as float, the quotient at full precision: 640 / 480 gives
    // 1.3333333333333333.
    const double aspect = static_cast<double>(static_cast<float>(width)) /
                          static_cast<double>(static_cast<float>(height));
    gluPerspective(kFieldOfView, aspect, kNearPlane, kFarPlane);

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
