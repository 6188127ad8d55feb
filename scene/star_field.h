// The star field: 501 coloured sprites flying toward the viewer, spun into a
// widening spiral as the offset grows.
#pragma once

#include <cstdint>

#include "scene/effect.h"
#include "scene/pace.h"

struct Star {
    std::int32_t x;  // horizontal position x 10 (tenths of a view unit), -200..199
    std::int32_t y;  // vertical position x 10 (tenths of a view unit), -200..199
    std::int32_t z;  // distance in front of the viewer, view units; >= 1 between frames
    std::uint8_t r;  // colour, 0..254
    std::uint8_t g;
    std::uint8_t b;
};

constexpr int kStarCount = 501;

// Filled once by InitStarField, advanced by DrawStarField, never reset.
extern Star stars[kStarCount];

// Each star's depth before its last step (view units): a frame that takes
// no step still draws between it and the star's depth now.
extern std::int32_t depthsBeforeStep[kStarCount];

// The star field's steps at the 60-Hz pace, over all its schedule rows.
extern StepCounter starFieldSteps;

// Draws six RandomBelow values per star, stars 0 to 500 in order. Must run
// before InitParticleCloud so both show the same layout on every run.
void InitStarField();

// Moves every star `time.steps.steps` view units closer, one unit a step (a
// star that reaches the viewer starts again at depth 100), and draws it
// between its depth before the last step and its depth now by
// `time.steps.fraction`; a star that has just wrapped is drawn at whichever
// end the fraction is nearer, never between. Each star adds
// time.offset / 5000 degrees of rotation to the model-view matrix and
// leaves it there.
void DrawStarField(const EffectTime& time);

// One step per drawn frame: draws every star where it is, then moves it.
void DrawStarField(int offset);
