// PlatformStart and PlatformStop: the configuration, then each area.
#include <cstdio>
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

const char* UnhonouredRequest(const PlatformConfig& config, const WindowSystemAbilities& abilities) {
    if (config.video == PlatformConfig::Video::Offscreen && !abilities.offscreenVideo) return "offscreen video";
    if (config.answerMessageBox && !abilities.answeredBoxes) return "message boxes answered by the program";
    if (config.onPresent && !abilities.presentHook) return "a hook at each presented frame";
    return nullptr;
}

bool PlatformStart(const PlatformConfig& config) {
    static const bool stopsAtExit = std::atexit(StopAtExit) == 0;
    (void)stopsAtExit;

    PlatformStop();
    if (const char* request = UnhonouredRequest(config, kWindowSystemAbilities)) {
        std::fprintf(stderr, "plix: %s cannot give %s\n", kWindowSystemAbilities.name, request);
        return false;
    }
    ProcessStart();
    PlatformSetConfig(config);
    return WindowSystemStart(config);
}

void PlatformStartProcess() {
    ProcessStart();
}

void PlatformStop() {
    SoundSystemStop();
    WindowSystemStop();
    PlatformResetConfig();
    ProcessStop();
}

int PlatformStopSignal() { return ProcessStopSignal(); }
