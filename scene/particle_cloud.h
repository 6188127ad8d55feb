// The particle cloud: 1001 translucent sprites, each on its own spring
// pulled toward the cloud's centre 50 view units in front of the viewer.
#pragma once

#include <cstdint>

#include "scene/effect.h"
#include "scene/pace.h"

struct Particle {
    double x, y, z;     // position relative to the cloud's centre, view units
    double vx, vy, vz;  // velocity, view units per 200 steps
    std::uint8_t r;     // colour: red always 0,
    std::uint8_t g;     //   green 0..99,
    std::uint8_t b;     //   blue 0..254
};

constexpr int kParticleCount = 1001;

// Filled once by InitParticleCloud, advanced by DrawParticleCloud, never reset.
extern Particle particles[kParticleCount];

struct ParticlePosition {
    double x, y, z;  // relative to the cloud's centre, view units
};

// Each particle's position before its last step: a frame that takes no
// step still draws between it and the particle's position now.
extern ParticlePosition positionsBeforeStep[kParticleCount];

// The particle cloud's steps at the 60-Hz pace.
extern StepCounter particleCloudSteps;

// Draws eight RandomBelow values per particle, particles 0 to 1000 in
// order. Runs right after InitStarField.
void InitParticleCloud();

// Takes `time.steps.steps` forward steps of every particle's spring
// (x'' = -x / 40000 per step) and draws it between its position before the
// last step and its position now by `time.steps.fraction`. The offset does
// not matter; applies no rotation.
void DrawParticleCloud(const EffectTime& time);

// One step per drawn frame: draws every particle where it is, then steps it.
void DrawParticleCloud();
