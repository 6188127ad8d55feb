// PlatformStart and PlatformStop: the configuration, then each area.
#include <cstdlib>

#include "config/config.h"
#include "platform/platform.h"
#include "process/process.h"
#include "sound/sound_system.h"
#include "window/window_system.h"

namespace {

// Whatever way the process ends, the user gets the display mode and cursor
// back, as the original window system guaranteed.
void StopAtExit() { PlatformStop(); }

}  // namespace

bool PlatformStart(const PlatformConfig& config) {
    static const bool stopsAtExit = std::atexit(StopAtExit) == 0;
    (void)stopsAtExit;

    PlatformStop();
    ProcessStart();
    PlatformSetConfig(config);
    return WindowSystemStart(config);
}

void PlatformStop() {
    SoundSystemStop();
    WindowSystemStop();
    PlatformResetConfig();
    ProcessStop();
}

int PlatformStopSignal() { return ProcessStopSignal(); }
