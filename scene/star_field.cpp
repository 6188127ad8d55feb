#include "scene/star_field.h"

#include "platform/gl.h"
#include "render/texture_set.h"
#include "scene/random.h"
#include "scene/textured_quad.h"

Star stars[kStarCount];
std::int32_t depthsBeforeStep[kStarCount];
StepCounter starFieldSteps;

namespace {
constexpr int kStarSlot = 1;  // texture slot of every star

// Start-up layout, as RandomBelow ranges and shifts.
constexpr int kPositionRange = 400;   // tenths of a view unit: x, y draw 0..399
constexpr int kPositionShift = -200;  // tenths of a view unit: x, y end in -200..199
constexpr int kDepthRange = 250;      // view units: z draws 0..249
constexpr int kDepthShift = 200;      // view units: z ends in 200..449
constexpr int kColourRange = 255;     // each channel 0..254

constexpr double kPositionScale = 10.0;  // stored x, y per view unit
constexpr double kHalfSize = 1.0;        // view units
constexpr double kMsPerDegree = 5000.0;  // ms of offset per degree each star adds
constexpr GLubyte kOpaque = 255;         // alpha

constexpr std::int32_t kNearestDepth = 1;  // view units: the closest a star gets
constexpr std::int32_t kRestartDepth = 100;  // view units: the far plane
}  // namespace

void InitStarField() {
    for (Star& star : stars) {
        star.x = RandomBelow(kPositionRange) + kPositionShift;
        star.y = RandomBelow(kPositionRange) + kPositionShift;
        star.z = RandomBelow(kDepthRange) + kDepthShift;
        star.r = static_cast<std::uint8_t>(RandomBelow(kColourRange));
        star.g = static_cast<std::uint8_t>(RandomBelow(kColourRange));
        star.b = static_cast<std::uint8_t>(RandomBelow(kColourRange));
    }
    for (int i = 0; i < kStarCount; ++i) {
        depthsBeforeStep[i] = stars[i].z;
    }
}

void DrawStarField(const EffectTime& time) {
    const FrameSteps& steps = time.steps;
    const double angle = time.offset / kMsPerDegree;  // degrees, per star

    glBindTexture(GL_TEXTURE_2D, textures[kStarSlot]);
    for (int i = 0; i < kStarCount; ++i) {
        Star& star = stars[i];
        for (int step = 0; step < steps.steps; ++step) {
            depthsBeforeStep[i] = star.z;
            star.z -= 1;
            if (star.z < kNearestDepth) {
                star.z = kRestartDepth;
            }
        }

        glRotatef(static_cast<GLfloat>(angle), 0.0f, 0.0f, 1.0f);
        glColor4ub(star.r, star.g, star.b, kOpaque);

        const double before = depthsBeforeStep[i];
        const double now = star.z;
        double depth = BetweenSteps(before, now, steps.fraction);  // view units
        if (now > before) {
            depth = steps.fraction < 0.5 ? before : now;  // wrapped: no smear
        }
        const double cx = star.x / kPositionScale;
        const double cy = star.y / kPositionScale;
        DrawTexturedQuad(cx - kHalfSize, cy - kHalfSize, cx + kHalfSize, cy + kHalfSize, -depth);
    }
}

void DrawStarField(int offset) {
    DrawStarField(EffectTime{offset, kOneStepPerFrame});
}
