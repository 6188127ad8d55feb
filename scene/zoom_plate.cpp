#include "platform/gl.h"
#include "render/texture_set.h"
#include "scene/plate.h"
#include "scene/plate_effects.h"

namespace {
constexpr int kPlateSlot = 0;            // texture slot
constexpr GLubyte kFull = 255;           // colour and alpha: opaque white
constexpr double kMsPerDegree = 5000.0;  // ms of offset per degree of turn
constexpr double kDepthTimesMs = -500.0;  // view units x ms: depth = this / offset
}  // namespace

void DrawZoomPlate(const EffectTime& time) {
    const int offset = time.offset;
    glBindTexture(GL_TEXTURE_2D, textures[kPlateSlot]);
    glColor4ub(kFull, kFull, kFull, kFull);
    glRotatef(static_cast<GLfloat>(offset / kMsPerDegree), 0.0f, 0.0f, 1.0f);
    DrawPlate(kDepthTimesMs / offset);  // -inf at offset 0
}
