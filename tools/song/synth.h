// The song's instruments, synthesised from scratch: drums from shaped noise
// and swept sines, the tonal ones from band-limited waveforms. Looped
// samples hold a whole number of cycles of every partial, so their loops
// join without a click. Each instrument is tuned so that pattern notes
// sound at their true pitch (C-4 = 261.63 Hz).
#pragma once

#include "tools/song/xm_file.h"

namespace plixsong {

Instrument MakeKick();
Instrument MakeSnare();
Instrument MakeClosedHat();
Instrument MakeOpenHat();
Instrument MakeCrash();
Instrument MakeBass();
Instrument MakePad();
Instrument MakeLead();
Instrument MakeBell();

}  // namespace plixsong
