// The full-size square plate the plate effects are built from.
#pragma once

// A textured quad from -1 to 1 in x and y at the given depth (view units,
// negative in front of the viewer; an IEEE infinity is allowed).
void DrawPlate(double depth);
