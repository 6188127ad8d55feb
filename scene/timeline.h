// The timeline: one frame of the demo, keyed to the song clock.
#pragma once

// Clears the frame, resets the model-view matrix, reads the song time once,
// draws the caption track and then every effect whose schedule row contains
// that time, in row order, each with its offset into the row. Answers true
// while the song time is at most 125 000 ms (present the frame, go on) and
// false once it has passed it (the demo is over).
bool DrawFrame();
