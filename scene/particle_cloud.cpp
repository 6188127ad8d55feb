#include "scene/particle_cloud.h"

#include "platform/gl.h"
#include "render/texture_set.h"
#include "scene/random.h"
#include "scene/textured_quad.h"

Particle particles[kParticleCount];

namespace {
constexpr int kParticleSlot = 4;  // texture slot of every particle

// Start-up state, as RandomBelow ranges and shifts.
constexpr int kStateRange = 20;   // position and velocity draw 0..19
constexpr int kStateShift = -10;  // ... and end in -10..9
constexpr int kGreenRange = 100;  // green 0..99
constexpr int kBlueRange = 255;   // blue 0..254

constexpr double kCloudDistance = 50.0;  // view units from the viewer to the cloud's centre
constexpr double kHalfSize = 1.0;       // view units
constexpr double kStepsPerUnit = 200.0;  // drawn frames per unit of velocity and of pull
constexpr GLubyte kHalfAlpha = 127;      // each sprite adds about half its colour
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
}

void DrawParticleCloud() {
    glBindTexture(GL_TEXTURE_2D, textures[kParticleSlot]);
    for (Particle& p : particles) {
        const double px = p.x;
        const double py = p.y;
        const double pz = p.z;

        glColor4ub(p.r, p.g, p.b, kHalfAlpha);
        DrawTexturedQuad(px - kHalfSize, py - kHalfSize, px + kHalfSize, py + kHalfSize,
                         pz - kCloudDistance);

        // Forward step: the position moves with the old velocity, the
        // velocity is pulled back by the old position.
        p.x = px + p.vx / kStepsPerUnit;
        p.y = py + p.vy / kStepsPerUnit;
        p.z = pz + p.vz / kStepsPerUnit;
        p.vx = p.vx - px / kStepsPerUnit;
        p.vy = p.vy - py / kStepsPerUnit;
        p.vz = p.vz - pz / kStepsPerUnit;
    }
}
