/*
 * Centres a square on the view axis, so a caller's rotation spins it in place.
 */
#include "scene/plate.h"

#include "scene/textured_quad.h"

namespace {
constexpr double kPlateHalfSize = 1.0;  // view units
}  // namespace

void DrawPlate(double depth) {
    DrawTexturedQuad(-kPlateHalfSize, -kPlateHalfSize, kPlateHalfSize, kPlateHalfSize, depth);
}
