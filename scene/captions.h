// The caption track: four captions that slide in from the right, rest in
// the lower left and slide out again, and between them a picture in the
// lower middle blinking between two bitmaps.
#pragma once

// Draws the one picture whose window contains song time t (ms), if any.
// Keeps no state and applies no rotation; the timeline calls it first in
// every frame, under the identity matrix.
void DrawCaptions(int t);
