// The timeline: one frame of the demo, keyed to the song clock.
#pragma once

#include "scene/effect.h"
#include "scene/pace.h"

// One row of the choreography: an effect and the song times it runs for.
struct ScheduleRow {
    int from;                  // ms, song time where the row starts
    bool fromIncluded;         // false only for row 1
    int until;                 // ms, first song time after the row
    int offsetBase;            // ms, subtracted from the song time to give the offset
    EffectDraw draw;           // the effect
    StepCounter* steps;        // a stepped effect's counter, shared by all its rows; null for an
                               // effect of the offset alone
    const char* name;          // what the row shows, for people reading figures
};

// The choreography, tested in this order every frame; overlapping rows
// both run.
extern const ScheduleRow kSchedule[];
extern const int kScheduleRows;  // as many as the table holds

// The `occurrence`-th row (from 1) named `name`, or null.
const ScheduleRow* ScheduleRowNamed(const char* name, int occurrence = 1);

constexpr int kLastSongTime = 125000;  // ms, the last song time that continues the demo

// The ticks inside row `index`'s window, with the steps its effect takes in
// its earlier rows (computed once).
const TickWindow& TickWindowOf(int index);

// Clears the frame, resets the model-view matrix, reads the song time once,
// draws the caption track and then every effect whose schedule row contains
// that time, in row order, each with its offset into the row and, for a
// stepped effect, the steps of paceState's pace (CountSteps). Answers true
// while the song time is at most kLastSongTime (present the frame, go on) and
// false once it has passed it (the demo is over).
bool DrawFrame();
