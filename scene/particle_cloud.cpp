#include "scene/particle_cloud.h"

#include "platform/gl.h"
#include "render/texture_set.h"
#include "scene/random.h"
#include "scene/textured_quad.h"

Particle particles[kParticleCount];
ParticlePosition positionsBeforeStep[kParticleCount];
StepCounter particleCloudSteps;

namespace {
constexpr int kParticleSlot = 4;  // texture slot of every particle

// Start-up state, as RandomBelow ranges and shifts.
constexpr int kStateRange = 20;   // position and velocity draw 0..19
constexpr int kStateShift = -10;  // ... and end in -10..9
constexpr int kGreenRange = 100;  // green 0..99
constexpr int kBlueRange = 255;   // blue 0..254

constexpr double kCloudDistance = 50.0;  // view units from the viewer to the cloud's centre
constexpr double kHalfSize = 1.0;       // view units
constexpr double kStepsPerUnit = 200.0;  // steps per unit of velocity and of pull
constexpr GLubyte kHalfAlpha = 127;      // each sprite adds about half its colour

// Forward step: the position moves with the old velocity, the velocity is
// pulled back by the old position.
void Step(Particle& p) {
    const double px = p.x;
    const double py = p.y;
    const double pz = p.z;
    p.x = px + p.vx / kStepsPerUnit;
    p.y = py + p.vy / kStepsPerUnit;
    p.z = pz + p.vz / kStepsPerUnit;
    p.vx = p.vx - px / kStepsPerUnit;
    p.vy = p.vy - py / kStepsPerUnit;
    p.vz = p.vz - pz / kStepsPerUnit;
}
}  // namespace

void InitParticleCloud() {
    for (Particle& p : particles) {
        p.x = RandomBelow(kStateRange) + kStateShift;
        p.y = RandomBelow(kStateRange) + kStateShift;
        p.z = RandomBelow(kStateRange) + kStateShift;
        p.vx = RandomBelow(kStateRange) + kStateShift;
        p.vy = RandomBelow(kStateRange) + kStateShift;
        p.vz = RandomBelow(kStateRange) + kStateShift;
        p.r = 0;
        p.g = static_cast<std::uint8_t>(RandomBelow(kGreenRange));
        p.b = static_cast<std::uint8_t>(RandomBelow(kBlueRange));
    }
    for (int i = 0; i < kParticleCount; ++i) {
        positionsBeforeStep[i] = ParticlePosition{particles[i].x, particles[i].y, particles[i].z};
    }
}

void DrawParticleCloud(const EffectTime& time) {
    const FrameSteps& steps = time.steps;
    glBindTexture(GL_TEXTURE_2D, textures[kParticleSlot]);
    for (int i = 0; i < kParticleCount; ++i) {
        Particle& p = particles[i];
        ParticlePosition& before = positionsBeforeStep[i];
        for (int step = 0; step < steps.steps; ++step) {
            before = ParticlePosition{p.x, p.y, p.z};
            Step(p);
        }

        const double px = BetweenSteps(before.x, p.x, steps.fraction);
        const double py = BetweenSteps(before.y, p.y, steps.fraction);
        const double pz = BetweenSteps(before.z, p.z, steps.fraction);
        glColor4ub(p.r, p.g, p.b, kHalfAlpha);
        DrawTexturedQuad(px - kHalfSize, py - kHalfSize, px + kHalfSize, py + kHalfSize,
                         pz - kCloudDistance);
    }
}

void DrawParticleCloud() {
    DrawParticleCloud(EffectTime{0, kOneStepPerFrame});
}
