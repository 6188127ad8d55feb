// Test hook of the scene: never used by the program.
//
// The demo draws its random numbers once per process, from seed 0, into
// the star and particle arrays. A test binary that runs many cases in one
// process puts that state back between cases with this reset.
#pragma once

// The random seed back to 0, every star and particle back to zero and the
// pace back to one step per frame with no steps counted, as at process start.
void ResetSceneForTesting();

// The random seed back to 0 (scene/random.cpp keeps it to itself).
void ResetRandomForTesting();
