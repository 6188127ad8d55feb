#include "scene/timeline.h"

#include "music/music.h"
#include "platform/gl.h"
#include "scene/captions.h"
#include "scene/particle_cloud.h"
#include "scene/plate_effects.h"
#include "scene/star_field.h"

namespace {
// The particle cloud takes no offset; this lets it sit in the table.
void DrawParticleCloudRow(int /*offset*/) {
    DrawParticleCloud();
}

bool Runs(const ScheduleRow& row, int t) {
    const bool afterStart = row.fromIncluded ? t >= row.from : t > row.from;
    return afterStart && t < row.until;
}
}  // namespace

// Row 6 starts at 55 s but continues the star field's spin from offset 10 000.
const ScheduleRow kSchedule[kScheduleRows] = {
    //   from   incl    until    base   effect                  name
    {    1000, false,   15000,   1000, DrawStarField,          "star field"},      // 1
    {   10000, true,    15000,  10000, DrawZoomPlate,          "zoom plate"},      // 2
    {   15000, true,    25000,  15000, DrawSpinOutPair,        "spin-out pair"},   // 3
    {   25000, true,    35000,  25000, DrawFlyInPair,          "fly-in pair"},     // 4
    {   35000, true,    60000,  35000, DrawParticleCloudRow,   "particle cloud"},  // 5
    {   55000, true,    80000,  45000, DrawStarField,          "star field"},      // 6
    {   80000, true,    85000,  80000, DrawZoomPlate,          "zoom plate"},      // 7
    {   85000, true,    95000,  85000, DrawSpinOutPair,        "spin-out pair"},   // 8
    {   95000, true,   105000,  95000, DrawFlyInPair,          "fly-in pair"},     // 9
    {  105000, true,   126000, 105000, DrawStarField,          "star field"},      // 10
};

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
