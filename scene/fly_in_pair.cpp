#include "platform/gl.h"
#include "render/texture_set.h"
#include "scene/plate.h"
#include "scene/plate_effects.h"

namespace {
// Front plate: nearer than the near plane, so only its rotation shows.
constexpr int kFrontSlot = 2;             // texture slot
constexpr int kTurnLeadMs = 10000;        // ms added to the offset before turning
constexpr double kMsPerDegree = 50.0;     // ms per degree of turn
constexpr double kBrightnessMs = 1000.0;  // ms: brightness is this / offset
constexpr double kFrontDepth = -0.05;     // view units, clipped away

// Incoming plate: from behind the far plane toward the viewer.
constexpr int kIncomingSlot = 3;                // texture slot
constexpr double kUnitsPerMs = 0.01;            // view units moved per ms of offset
constexpr double kIncomingStartDepth = -101.0;  // view units at offset 0
}  // namespace

void DrawFlyInPair(const EffectTime& time) {
    const int offset = time.offset;
    glBindTexture(GL_TEXTURE_2D, textures[kFrontSlot]);
    glRotatef(static_cast<GLfloat>((offset + kTurnLeadMs) / kMsPerDegree), 0.0f, 0.0f, 1.0f);
    const GLfloat c = static_cast<GLfloat>(kBrightnessMs / offset);  // +inf at offset 0
    glColor4f(c, c, c, 1.0f);
    DrawPlate(kFrontDepth);

    glBindTexture(GL_TEXTURE_2D, textures[kIncomingSlot]);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawPlate(offset * kUnitsPerMs + kIncomingStartDepth);
}
