/*
 * Configures the platform to run unattended, with message boxes answered in code.
 */
#include "tests/support/headless.h"

#include "platform/win32.h"

namespace plixtest {

int AnswerNo(const char*, const char*, unsigned type) {
    // Masks off icon and default-button bits, which share `type`.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

PlatformConfig HeadlessConfig() {
    PlatformConfig config;
    config.video = PlatformConfig::Video::Offscreen;
    config.sound = PlatformConfig::Sound::Offline;
    config.answerMessageBox = AnswerNo;
    return config;
}

}  // namespace plixtest
