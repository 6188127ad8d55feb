#include "platform/gl.h"
#include "render/texture_set.h"
#include "scene/plate.h"
#include "scene/plate_effects.h"

namespace {
// Front plate: on the near plane, full brightness until it fades.
constexpr int kFrontSlot = 0;                 // texture slot
constexpr double kFadeStart = 800.0;          // ms: brightness is this / offset, clamped to 1 by GL
constexpr double kFrontMsPerDegree = 5000.0;  // ms of offset per degree of turn
constexpr double kFrontDepth = -0.1;          // view units, the near plane

// Spinning plate: turns on top of the front plate's rotation.
constexpr int kSpinSlot = 2;                 // texture slot
constexpr double kSpinMsPerDegree = 50.0;    // ms of offset per degree of turn
constexpr double kSpinStartDepth = -1.05;    // view units at offset 0
constexpr double kSpinMsPerUnit = 10000.0;   // ms of offset per view unit moved toward the viewer
}  // namespace

void DrawSpinOutPair(const EffectTime& time) {
    const int offset = time.offset;
    glBindTexture(GL_TEXTURE_2D, textures[kFrontSlot]);
    const double brightness = kFadeStart / offset;  // +inf at offset 0
    const GLfloat c = static_cast<GLfloat>(brightness);
    glColor4f(c, c, c, 1.0f);
    glRotatef(static_cast<GLfloat>(offset / kFrontMsPerDegree), 0.0f, 0.0f, 1.0f);
    DrawPlate(kFrontDepth);

    glBindTexture(GL_TEXTURE_2D, textures[kSpinSlot]);
    glRotatef(static_cast<GLfloat>(offset / kSpinMsPerDegree), 0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawPlate(offset / kSpinMsPerUnit + kSpinStartDepth);
}
