// The only primitive the scene draws.
#pragma once

// One GL_QUADS batch facing the viewer (normal 0, 0, 1) at depth z, with
// x0 < x1 and y0 < y1, all in view units. Texture corners (0,0), (1,0),
// (1,1), (0,1) go to (x0,y0), (x1,y0), (x1,y1), (x0,y1) in that order.
// The values are handed to GL as single-precision floats.
void DrawTexturedQuad(double x0, double y0, double x1, double y1, double z);
