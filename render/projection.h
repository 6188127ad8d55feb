// How the scene is seen and blended: viewport, perspective, fixed GL state.
#pragma once

// The picture keeps the demo's 4:3 framing in a window of any shape: the
// viewport is the largest 4:3 box of whole pixels centred in the window
// (rounded down; the bars beside or above it stay black, as the clear
// leaves them), seen through a 45-degree vertical field of view at aspect
// 4/3 with near plane 0.1 and far plane 100 (view units). A 4:3 window is
// covered whole. width, height: px, at least 0; a height of 0 counts as 1.
// Leaves the model-view matrix selected and reset.
void SetProjection(int width, int height);

// The viewport SetProjection gives a window of width x height px.
struct PictureBox {
    int x, y;           // px from the window's lower left corner
    int width, height;  // px
};
PictureBox PictureBoxFor(int width, int height);

// Loads the texture set and sets the fixed render state: texturing on,
// additive blending (source alpha, one), black clear colour, no depth test,
// no lighting. Always answers true (a missing bitmap ends the process).
bool PrepareRenderState();
