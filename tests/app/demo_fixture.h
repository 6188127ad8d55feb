// A scratch working directory with its own Data/ bitmaps, and the platform
// started offscreen with message boxes answered from a script.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_testing.h"
#include "platform/platform.h"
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

    // SDL's id of the demo's window: the one its GL context is current on
    // (events are pushed while a frame is presented). 0 when there is none.
    static Uint32 DemoWindowId() {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        return window != nullptr ? SDL_GetWindowID(window) : 0;
    }

    // Queues an SDL event as the window system would deliver it: for the
    // demo's window.
    static void PushWindowEvent(Uint8 which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        event.window.windowID = DemoWindowId();
        EXPECT_NE(event.window.windowID, 0u) << "no window is presenting a frame";
        SDL_PushEvent(&event);
    }

    // A key as SDL delivers it to the window with its keyboard focus, the
    // demo's; `windowId` 0 is a key while SDL knows of no focus.
    static void PushKey(Uint32 type, SDL_Keycode key, Uint32 windowId = DemoWindowId()) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId;
        event.key.keysym.sym = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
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
