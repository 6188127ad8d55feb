// A scratch working directory with its own Data/ bitmaps, and the platform
// started offscreen with message boxes answered from a script.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_testing.h"
#include "render/render_window.h"
#include "platform/platform.h"
#include "platform/window/input.h"
#include "platform/win32.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"

namespace plixtest {

struct RecordedBox {
    std::string caption;
    std::string text;
    unsigned type;
};

class DemoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace("plix-app");
        dir = folder_->path();
        std::filesystem::create_directory(dir / "Data");
        for (int n = 1; n <= 11; ++n) {
            const auto v = static_cast<std::uint8_t>(n * 20);
            ASSERT_NO_THROW(WriteSolidBmp((dir / ("Data/g" + std::to_string(n) + ".bmp")).string(),
                                                       8, {v, v, v}));
        }
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    // The platform and the program as a fresh process has them.
    void TearDown() override {
        PlatformStop();
        ResetDemoStateForTesting();
        std::filesystem::current_path(startDir_);  // out of the folder before it goes
        folder_.reset();
    }

    // Starts the platform offscreen, with no sound device; boxes are
    // answered from `answers` in order (IDOK once they run out). A surface
    // size, px, makes every window's surface (and the display) that size.
    void StartPlatform(int surfaceWidth = 0, int surfaceHeight = 0) {
        PlatformConfig config = HeadlessConfig();
        config.surfaceWidth = surfaceWidth;
        config.surfaceHeight = surfaceHeight;
        config.answerMessageBox = [this](const char* text, const char* caption, unsigned type) {
            boxes.push_back({caption, text, type});
            if (answers.empty()) return IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        config.onPresent = [this] {
            ++swaps;
            if (onSwap) onSwap();
        };
        ASSERT_TRUE(PlatformStart(config));
    }

    // What the user does to the demo's window, as every window system of
    // the platform's own hands it to the program (window/input.h).
    static void PressKey(int virtualKey) { InputKey(DemoWindow(), virtualKey, true); }
    static void ReleaseKey(int virtualKey) { InputKey(DemoWindow(), virtualKey, false); }
    static void CloseDemoWindow() { InputClose(DemoWindow()); }
    static void MinimiseDemoWindow(bool minimised) { InputMinimised(DemoWindow(), minimised); }

    // The demo's window; a test that acts on it before it exists fails.
    static HWND DemoWindow() {
        EXPECT_NE(windowHandle, nullptr) << "the demo has no window";
        return windowHandle;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const RecordedBox& b : boxes) out.push_back(b.caption + ": " + b.text);
        return out;
    }

    std::filesystem::path dir;
    std::deque<int> answers;
    std::vector<RecordedBox> boxes;
    int swaps = 0;
    std::function<void()> onSwap;

private:
    const std::filesystem::path startDir_ = std::filesystem::current_path();
    std::optional<TempDir> folder_;
};

}  // namespace plixtest
