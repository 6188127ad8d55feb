/*
 * Turns the song time into one drawn frame by testing it against a fixed table of rows and calling
 * the effects whose windows hold it. At the 60-Hz pace a stepped row's window becomes a range of
 * tick indices, and rows that share a counter carry one step count on from row to row. Asking for
 * a row's steps advances that counter, so it is done once per running row in a frame.
 */
#include "scene/timeline.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "music/music.h"
#include "platform/gl.h"
#include "scene/captions.h"
#include "scene/particle_cloud.h"
#include "scene/plate_effects.h"
#include "scene/star_field.h"

namespace {
// The end is exclusive: at 15000 ms rows 1 and 2 have stopped and row 3 alone runs.
bool Runs(const ScheduleRow& row, int t) {
    const bool afterStart = row.fromIncluded ? t >= row.from : t > row.from;
    return afterStart && t < row.until;
}

FrameSteps StepsOf(int index, int t) {
    const ScheduleRow& row = kSchedule[index];
    if (row.steps == nullptr) return FrameSteps{0, 0.0};
    if (paceState.pace == Pace::Frame) return kOneStepPerFrame;
    return CountSteps(*row.steps, TickWindowOf(index), t);
}

// Row 1 holds ticks 61 to 899, as its excluded start drops tick 60: 839 steps. Row 6 adds 1500, so
// row 10 starts with earlierSteps 2339.
std::vector<TickWindow> ComputeTickWindows() {
    std::vector<TickWindow> windows;
    for (int index = 0; index < kScheduleRows; ++index) {
        const ScheduleRow& row = kSchedule[index];
        TickWindow window = TicksInside(row.from, row.fromIncluded, row.until);
        for (int earlier = 0; earlier < index; ++earlier) {
            if (row.steps != nullptr && kSchedule[earlier].steps == row.steps) {
                window.earlierSteps += windows[earlier].endTick - windows[earlier].firstTick;
            }
        }
        windows.push_back(window);
    }
    return windows;
}
}  // namespace

// Row 6 starts at 55 s but continues the star field's spin from offset 10 000;
// row 10 runs past the demo's last frame.
const ScheduleRow kSchedule[] = {
    //   from   incl                 until    base   effect             steps                 name
    {    1000, false,               15000,   1000, DrawStarField,     &starFieldSteps,      "star field"},      // 1
    {   10000, true,                15000,  10000, DrawZoomPlate,     nullptr,              "zoom plate"},      // 2
    {   15000, true,                25000,  15000, DrawSpinOutPair,   nullptr,              "spin-out pair"},   // 3
    {   25000, true,                35000,  25000, DrawFlyInPair,     nullptr,              "fly-in pair"},     // 4
    {   35000, true,                60000,  35000, DrawParticleCloud, &particleCloudSteps,  "particle cloud"},  // 5
    {   55000, true,                80000,  45000, DrawStarField,     &starFieldSteps,      "star field"},      // 6
    {   80000, true,                85000,  80000, DrawZoomPlate,     nullptr,              "zoom plate"},      // 7
    {   85000, true,                95000,  85000, DrawSpinOutPair,   nullptr,              "spin-out pair"},   // 8
    {   95000, true,               105000,  95000, DrawFlyInPair,     nullptr,              "fly-in pair"},     // 9
    {  105000, true, kLastSongTime + 1000, 105000, DrawStarField,     &starFieldSteps,      "star field"},      // 10
};
const int kScheduleRows = static_cast<int>(std::size(kSchedule));

const ScheduleRow* ScheduleRowNamed(const char* name, int occurrence) {
    for (const ScheduleRow& row : kSchedule) {
        // The count drops only on a matching name, so occurrence 2 of "star field" finds row 6;
        // zero or less finds nothing.
        if (std::strcmp(row.name, name) == 0 && --occurrence == 0) return &row;
    }
    return nullptr;
}

const TickWindow& TickWindowOf(int index) {
    // Built on the first call and kept; `index` is not range-checked.
    static const std::vector<TickWindow> windows = ComputeTickWindows();
    return windows[static_cast<std::size_t>(index)];
}

bool DrawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    const int t = FMUSIC_GetTime(song);  // ms
    DrawCaptions(t);
    // Row order shows on screen: rotations stay in the matrix, so from 10 to 15 s the zoom plate
    // turns on top of the star field's spin.
    for (int index = 0; index < kScheduleRows; ++index) {
        const ScheduleRow& row = kSchedule[index];
        if (Runs(row, t)) {
            row.draw(EffectTime{t - row.offsetBase, StepsOf(index, t)});
        }
    }
    return t <= kLastSongTime;
}
