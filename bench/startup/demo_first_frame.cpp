// The demo, offscreen, ended right after its first presented frame; prints
// "presented" at that moment. Started by startup_bench from the data folder.
#include <cstdio>

#include "app/demo.h"
#include "platform/platform.h"
#include "platform/win32.h"

int main() {
    PlatformConfig config;
    config.video = PlatformConfig::Video::Offscreen;
    config.sound = PlatformConfig::Sound::Offline;
    config.answerMessageBox = [](const char*, const char*, unsigned type) {
        return (type & 0x0F) == MB_YESNO ? IDNO : IDOK;
    };
    bool presented = false;
    config.onPresent = [&presented] {
        if (presented) return;
        presented = true;
        std::puts("presented");
        std::fflush(stdout);
        PlatformRequestQuit();
    };
    if (!PlatformStart(config)) return 1;
    return DemoMain();
}
