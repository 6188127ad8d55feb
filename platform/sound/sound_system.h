// What the sound library gives the platform's start-up (platform/ only).
#pragma once

// Closes output, frees every song, and forgets everything the library kept:
// the error code, the output chosen, the version a test asked for and the
// start of the clock without a song. Safe to call twice, and without a start.
void SoundSystemStop();
