#include "scene/timeline.h"

#include <GL/gl.h>

#include "music/music.h"
#include "scene/captions.h"
#include "scene/particle_cloud.h"
#include "scene/plate_effects.h"
#include "scene/star_field.h"

namespace {
// The particle cloud takes no offset; this lets it sit in the table.
void DrawParticleCloudRow(int /*offset*/) {
    DrawParticleCloud();
}

struct ScheduleRow {
    int from;                  // ms, song time where the row starts
    bool fromIncluded;         // false only for row 1
    int until;                 // ms, first song time after the row
    int offsetBase;            // ms, subtracted from the song time to give the offset
    void (*draw)(int offset);  // the effect
};

// The choreography, tested in this order every frame; overlapping rows
// both run. Row 6 starts at 55 s but continues the star field's spin from
// offset 10 000.
constexpr ScheduleRow kSchedule[] = {
    //   from   incl    until    base   effect
    {    1000, false,   15000,   1000, DrawStarField},         // 1
    {   10000, true,    15000,  10000, DrawZoomPlate},         // 2
    {   15000, true,    25000,  15000, DrawSpinOutPair},       // 3
    {   25000, true,    35000,  25000, DrawFlyInPair},         // 4
    {   35000, true,    60000,  35000, DrawParticleCloudRow},  // 5
    {   55000, true,    80000,  45000, DrawStarField},         // 6
    {   80000, true,    85000,  80000, DrawZoomPlate},         // 7
    {   85000, true,    95000,  85000, DrawSpinOutPair},       // 8
    {   95000, true,   105000,  95000, DrawFlyInPair},         // 9
    {  105000, true,   126000, 105000, DrawStarField},         // 10
};

constexpr int kLastSongTime = 125000;  // ms, the last song time that continues the demo

bool Runs(const ScheduleRow& row, int t) {
    const bool afterStart = row.fromIncluded ? t >= row.from : t > row.from;
    return afterStart && t < row.until;
}
}  // namespace

bool DrawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    const int t = FMUSIC_GetTime(song);  // ms
    DrawCaptions(t);
    for (const ScheduleRow& row : kSchedule) {
        if (Runs(row, t)) {
            row.draw(t - row.offsetBase);
        }
    }
    return t <= kLastSongTime;
}
