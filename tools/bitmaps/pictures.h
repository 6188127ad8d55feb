// The eleven pictures of the demo, one maker per picture. Each answers the
// finished canvas; sizes are powers of two as GL 1.1 textures need.
#pragma once

#include "tools/bitmaps/canvas.h"

namespace plixdata {

Canvas MakeSunPlate();     // g1: zoom plate and spin-out front plate, 256 x 256
Canvas MakeStarGlow();     // g2: every star, 64 x 64
Canvas MakeSpiralPlate();  // g3: spinning plate, 256 x 256
Canvas MakeLogoPlate();    // g4: incoming plate, 256 x 256
Canvas MakeParticleGlow(); // g5: every particle, 32 x 32

// Captions, 256 x 256 each, written to out. Each answers false (after a
// message on stderr) when its text does not fit, so a bad edit to a caption
// stops the generator instead of writing a clipped picture.
bool MakeTitleCaption(Canvas& out);     // g6: "Plix Demo"
bool MakeSubtitleCaption(Canvas& out);  // g7: what the demo is
bool MakeCreditsCaption(Canvas& out);   // g10: code, music, graphics
bool MakeClosingCaption(Canvas& out);   // g11: the end

// The blinking picture, 128 x 128: frame 0 is shown in the early half of
// each 960 ms period (g9), frame 1 in the late half (g8).
Canvas MakeMeterFrame(int frame);

}  // namespace plixdata
