#include "scene/captions.h"

#include "platform/gl.h"
#include "render/texture_set.h"
#include "scene/textured_quad.h"

namespace {
enum CaptionPhase { kSlideIn, kRest, kSlideOut, kBlink };

struct CaptionWindow {
    int from;           // ms, song time where the window opens
    bool fromIncluded;  // false where the window excludes its start
    int until;          // ms, first song time after the window
    int slot;           // texture slot; the blink chooses its own
    CaptionPhase phase;
};

// The track, tested in order; the windows do not overlap.
constexpr CaptionWindow kCaptionWindows[] = {
    //  from   incl    until  slot  phase
    {   1000, false,    2000,   5, kSlideIn},
    {   2000, true,    20000,   5, kRest},
    {  20000, true,    21000,   5, kSlideOut},
    {  25000, true,    26000,   6, kSlideIn},
    {  26000, true,    35000,   6, kRest},
    {  35000, true,    36000,   6, kSlideOut},
    {  40000, true,   100000,  -1, kBlink},
    { 100000, false,  101000,   9, kSlideIn},
    { 101000, true,   107000,   9, kRest},
    { 107000, true,   108000,   9, kSlideOut},
    { 108000, false,  109000,  10, kSlideIn},
    { 109000, true,   124000,  10, kRest},
    { 124000, true,   125000,  10, kSlideOut},
};

// Every picture: a quad at this depth and height.
constexpr double kDepth = -5.0;   // view units
constexpr double kBottom = -2.0;  // view units
constexpr double kTop = 0.0;      // view units

// Captions: slide position s runs 0 (outside the view on the right) to
// 10 (at rest in the lower left).
constexpr double kOutLeft = 7.5;       // view units, x0 at s = 0
constexpr double kOutRight = 9.5;      // view units, x1 at s = 0
constexpr double kRestPosition = 10.0;  // s at rest
constexpr double kMsPerUnit = 100.0;   // ms per view unit slid (10 units a second)

// Blinking picture: centred, alternating within each period.
constexpr double kBlinkLeft = -1.0;  // view units
constexpr double kBlinkRight = 1.0;  // view units
constexpr int kBlinkPeriod = 960;    // ms
constexpr int kBlinkEarlyEnd = 480;  // ms: t mod period up to here shows the early slot
constexpr int kBlinkEarlySlot = 8;
constexpr int kBlinkLateSlot = 7;

bool Contains(const CaptionWindow& window, int t) {
    const bool afterStart = window.fromIncluded ? t >= window.from : t > window.from;
    return afterStart && t < window.until;
}

// Slide position s for a caption window, 0..10.
double SlidePosition(const CaptionWindow& window, int t) {
    const double slid = (t - window.from) / kMsPerUnit;
    switch (window.phase) {
        case kSlideIn:
            return slid;
        case kSlideOut:
            return kRestPosition - slid;
        default:
            return kRestPosition;
    }
}

void DrawPicture(const CaptionWindow& window, int t) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (window.phase == kBlink) {
        const int slot = t % kBlinkPeriod <= kBlinkEarlyEnd ? kBlinkEarlySlot : kBlinkLateSlot;
        glBindTexture(GL_TEXTURE_2D, textures[slot]);
        DrawTexturedQuad(kBlinkLeft, kBottom, kBlinkRight, kTop, kDepth);
        return;
    }
    const double s = SlidePosition(window, t);
    glBindTexture(GL_TEXTURE_2D, textures[window.slot]);
    DrawTexturedQuad(kOutLeft - s, kBottom, kOutRight - s, kTop, kDepth);
}
}  // namespace

void DrawCaptions(int t) {
    for (const CaptionWindow& window : kCaptionWindows) {
        if (Contains(window, t)) {
            DrawPicture(window, t);
            return;
        }
    }
}
