/*
 * Turns the song time into one drawn frame. DrawFrame reads the clock, and each schedule row whose
 * window holds that time is called with its offset and a step count. Rows naming the same stepper
 * share one counter in paceState, so a later row carries on from the steps its earlier rows took.
 * Within a frame the rows also share the model-view matrix, which makes their order matter.
 */
#include "scene/timeline.h"

#include "music/music.h"
#include "platform/gl.h"
#include "scene/captions.h"
#include "scene/particle_cloud.h"
#include "scene/plate_effects.h"
#include "scene/star_field.h"

namespace {
// Each effect as the table holds it: the particle cloud takes no offset,
// the plates take no steps.
void StarFieldRow(int offset, FrameSteps steps) {
    DrawStarField(offset, steps);
}
void ZoomPlateRow(int offset, FrameSteps /*steps*/) {
    DrawZoomPlate(offset);
}
void SpinOutPairRow(int offset, FrameSteps /*steps*/) {
    DrawSpinOutPair(offset);
}
void FlyInPairRow(int offset, FrameSteps /*steps*/) {
    DrawFlyInPair(offset);
}
void ParticleCloudRow(int /*offset*/, FrameSteps steps) {
    DrawParticleCloud(steps);
}

bool Runs(const ScheduleRow& row, int t) {
    const bool afterStart = row.fromIncluded ? t >= row.from : t > row.from;
    return afterStart && t < row.until;
}

FrameSteps StepsOf(int index, int t) {
    const Stepper stepper = kSchedule[index].stepper;
    // Tested before the stepper, so this pace leaves the counters untouched; rows without a
    // stepper get the single step too, and their wrappers drop it.
    if (paceState.pace == Pace::Frame) {
        return kOneStepPerFrame;
    }
    if (stepper == Stepper::None) {
        return FrameSteps{0, 0.0};
    }
    return CountSteps(paceState.counters[static_cast<int>(stepper)], TickWindowOf(index), t);
}
}  // namespace

// Row 6 starts at 55 s but continues the star field's spin from offset 10 000.
const ScheduleRow kSchedule[kScheduleRows] = {
    //   from   incl    until    base   effect            stepper                  name
    {    1000, false,   15000,   1000, StarFieldRow,     Stepper::StarField,      "star field"},      // 1
    {   10000, true,    15000,  10000, ZoomPlateRow,     Stepper::None,           "zoom plate"},      // 2
    {   15000, true,    25000,  15000, SpinOutPairRow,   Stepper::None,           "spin-out pair"},   // 3
    {   25000, true,    35000,  25000, FlyInPairRow,     Stepper::None,           "fly-in pair"},     // 4
    {   35000, true,    60000,  35000, ParticleCloudRow, Stepper::ParticleCloud,  "particle cloud"},  // 5
    {   55000, true,    80000,  45000, StarFieldRow,     Stepper::StarField,      "star field"},      // 6
    {   80000, true,    85000,  80000, ZoomPlateRow,     Stepper::None,           "zoom plate"},      // 7
    {   85000, true,    95000,  85000, SpinOutPairRow,   Stepper::None,           "spin-out pair"},   // 8
    {   95000, true,   105000,  95000, FlyInPairRow,     Stepper::None,           "fly-in pair"},     // 9
    {  105000, true,   126000, 105000, StarFieldRow,     Stepper::StarField,      "star field"},      // 10
};

TickWindow TickWindowOf(int index) {
    const ScheduleRow& row = kSchedule[index];
    TickWindow window = TicksInside(row.from, row.fromIncluded, row.until);
    // For the last row, row 1 holds ticks 61 to 899 (tick 60 falls on the excluded 1000 ms), which
    // is 839, and row 6 holds 3300 to 4799, which is 1500, so earlierSteps is 2339.
    for (int earlier = 0; earlier < index; ++earlier) {
        const ScheduleRow& other = kSchedule[earlier];
        if (other.stepper == row.stepper) {
            const TickWindow ticks = TicksInside(other.from, other.fromIncluded, other.until);
            window.earlierSteps += ticks.endTick - ticks.firstTick;
        }
    }
    return window;
}

bool DrawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Effects leave their rotations in the matrix, so without this reset they would pile up from
    // frame to frame.
    glLoadIdentity();

    const int t = FMUSIC_GetTime(song);  // ms
    DrawCaptions(t);
    // From 10000 to 15000 ms the zoom plate inherits the turn the star field has just left; from
    // 55000 to 60000 ms the cloud is drawn before the stars turn the matrix.
    for (int index = 0; index < kScheduleRows; ++index) {
        const ScheduleRow& row = kSchedule[index];
        if (Runs(row, t)) {
            row.draw(t - row.offsetBase, StepsOf(index, t));
        }
    }
    // At 125001 ms this answers false, although row 10 runs to 126000 and has already been drawn
    // and stepped.
    return t <= kLastSongTime;
}
