// The plate effects: one or two full-size square plates that turn about the
// view axis and move in depth as a function of the offset alone.
//
// Each works on the model-view matrix as it finds it and leaves its
// rotations in it. They keep nothing between frames. offset: ms into the
// effect's window, from 0; at offset 0 the divisions by the offset give
// IEEE infinities, which are handed to GL as they are.
#pragma once

#include "scene/effect.h"

// A plate rushing in from infinitely far away to the near plane over
// 5 000 ms, turning by at most one degree of its own.
void DrawZoomPlate(const EffectTime& time);

// A front plate on the near plane fading after 800 ms, and behind it a
// plate that spins up to about 200 degrees while moving toward the viewer.
void DrawSpinOutPair(const EffectTime& time);

// A clipped plate whose only trace is its rotation, and a plate flying in
// from behind the far plane through it over 10 000 ms.
void DrawFlyInPair(const EffectTime& time);
