// How the scene is seen and blended: viewport, perspective, fixed GL state.
#pragma once

// Viewport over the whole window and a 45-degree perspective with near
// plane 0.1 and far plane 100 (view units). width, height: px; a height of
// 0 counts as 1. Leaves the model-view matrix selected and reset.
void SetProjection(int width, int height);

// Loads the texture set and sets the fixed render state: texturing on,
// additive blending (source alpha, one), black clear colour, no depth test,
// no lighting. Always answers true (a missing bitmap ends the process).
bool PrepareRenderState();
