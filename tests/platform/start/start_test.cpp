// A configuration asks a window system for what it cannot do: the start
// names the first such request instead of quietly dropping it.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/window/window_system.h"

namespace {

const WindowSystemAbilities kNone = {"a window system that can do nothing extra", false, false, false};
const WindowSystemAbilities kAll = {"a window system that can do everything", true, true, true};

struct Request {
    const char* name;
    void (*ask)(PlatformConfig&);
    const char* refusal;  // what a window system without the ability says it cannot give
};

const Request kRequests[] = {
    {"offscreen", [](PlatformConfig& c) { c.video = PlatformConfig::Video::Offscreen; }, "offscreen video"},
    {"answered boxes", [](PlatformConfig& c) { c.answerMessageBox = [](const char*, const char*, unsigned) { return 1; }; },
     "message boxes answered by the program"},
    {"present hook", [](PlatformConfig& c) { c.onPresent = [] {}; }, "a hook at each presented frame"},
};

TEST(UnhonouredRequestTest, NamesEachRequestTheWindowSystemCannotGive) {
    for (const Request& request : kRequests) {
        SCOPED_TRACE(request.name);
        PlatformConfig config;
        request.ask(config);
        const char* refusal = UnhonouredRequest(config, kNone);
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(std::string(refusal), request.refusal);
        EXPECT_EQ(UnhonouredRequest(config, kAll), nullptr);
    }
}

TEST(UnhonouredRequestTest, ThePlainDemoAndTheSoundChoicesNeedNothingExtra) {
    PlatformConfig config;
    EXPECT_EQ(UnhonouredRequest(config, kNone), nullptr);
    config.sound = PlatformConfig::Sound::Offline;  // the song clock is the platform's own everywhere
    EXPECT_EQ(UnhonouredRequest(config, kNone), nullptr);
}

TEST(UnhonouredRequestTest, TheDesktopGivesWhatCaptureAndTheTestsAskFor) {
    PlatformConfig config;
    for (const Request& request : kRequests) request.ask(config);
    EXPECT_EQ(UnhonouredRequest(config, kWindowSystemAbilities), nullptr);
}

}  // namespace
