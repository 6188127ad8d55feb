// The eleven textures every effect draws with.
#pragma once

#include "platform/gl.h"

constexpr int kTextureCount = 11;

// GL texture names by slot 0..10; slot k holds "Data/g<k+1>.bmp".
//   0 zoom plate, spin-out front plate    6 second caption
//   1 every star                          7 blinking picture, late half
//   2 spinning plate, fly-in front plate  8 blinking picture, early half
//   3 incoming plate of the fly-in pair   9 third caption
//   4 every particle                     10 fourth caption
//   5 first caption
extern GLuint textures[kTextureCount];

// The loaded picture behind each slot; kept until the process ends and
// never released.
struct AUX_RGBImageRec;
extern AUX_RGBImageRec* textureImages[kTextureCount];

// Generates the eleven names and uploads the eleven bitmaps in slot order.
// A bitmap that cannot be loaded ends the process at once with exit code 1.
void LoadTextureSet();
