// The run-time's pseudo-random generator, reproduced draw for draw.
//
// A 32-bit seed starts at 0 and is never reseeded, so every run of the demo
// draws the same numbers and shows the same star field and particle cloud.
#pragma once

// A whole number r with 0 <= r < n, for n >= 1. Steps the seed as
// seed := seed * 134775813 + 1 (mod 2^32) and answers the upper 32 bits of
// the unsigned 64-bit product seed * n.
int RandomBelow(int n);
