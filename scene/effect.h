// What every effect is handed for one frame: its time, as data. Effects
// never read a clock; the timeline works out both values once per frame.
#pragma once

#include "scene/pace.h"

struct EffectTime {
    int offset;                // ms into the effect's schedule row (the song time less the row's base)
    FrameSteps steps{0, 0.0};  // for a stepped effect, the steps to take first and where to draw
                               // between the last two; {0, 0} for an effect of the offset alone
};

// An effect: draws one frame of itself at `time`.
using EffectDraw = void (*)(const EffectTime& time);
