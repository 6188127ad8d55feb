// The particle cloud: 1001 translucent sprites, each on its own spring
// pulled toward the cloud's centre 50 view units in front of the viewer.
#pragma once

#include <cstdint>

struct Particle {
    double x, y, z;     // position relative to the cloud's centre, view units
    double vx, vy, vz;  // velocity, view units per 200 drawn frames
    std::uint8_t r;     // colour: red always 0,
    std::uint8_t g;     //   green 0..99,
    std::uint8_t b;     //   blue 0..254
};

constexpr int kParticleCount = 1001;

// Filled once by InitParticleCloud, advanced one step per drawn frame, never reset.
extern Particle particles[kParticleCount];

// Draws eight RandomBelow values per particle, particles 0 to 1000 in
// order. Runs right after InitStarField.
void InitParticleCloud();

// Draws every particle where it is now, then takes one forward step of the
// spring (x'' = -x / 40000 per frame). Applies no rotation.
void DrawParticleCloud();
