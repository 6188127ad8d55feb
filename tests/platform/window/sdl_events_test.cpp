// The desktop backend's SDL events as the window messages the program takes:
// keys to the window with the keyboard focus (the demo's when SDL names
// none), the close button, minimising and the focus. Offscreen, with real
// SDL events in SDL's own queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/window/sdl/internal.h"
#include "tests/support/headless.h"

namespace {

struct Taken {
    HWND window;
    UINT message;
    WPARAM wParam;
};

// Every message until the queue is empty, as one pass of the loop takes them.
std::vector<Taken> TakePass() {
    std::vector<Taken> taken;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) taken.push_back({message.hwnd, message.message, message.wParam});
    return taken;
}

class SdlEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformStart(plixtest::HeadlessConfig()));
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "SdlEventsTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        for (HWND* window : {&first, &second}) {
            *window = CreateWindowExA(0, "SdlEventsTest", "t", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, nullptr,
                                      nullptr, nullptr);
            ASSERT_NE(*window, nullptr);
        }
        TakePass();  // what creation posted (the client sizes)
    }
    void TearDown() override { PlatformStop(); }

    static Uint32 IdOf(HWND window) { return SDL_GetWindowID(SdlWindowOf(window)); }

    static void PushKey(Uint32 type, SDL_Keycode key, Uint32 windowId) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId;
        event.key.keysym.sym = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushWindowEvent(Uint8 which, Uint32 windowId) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        event.window.windowID = windowId;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    HWND first = nullptr;
    HWND second = nullptr;
};

TEST_F(SdlEventsTest, KeysGoToTheWindowSdlNamesOrTheFirstWhenItNamesNone) {
    struct Case {
        const char* what;
        SDL_Keycode key;
        bool toSecond;  // named: the second window; else no window named
        WPARAM virtualKey;
    };
    const Case cases[] = {
        {"Escape in the second window", SDLK_ESCAPE, true, VK_ESCAPE},
        {"a letter, as its capital", SDLK_q, true, 'Q'},
        {"a function key", SDLK_F5, true, VK_F1 + 4},
        {"a key while SDL knows of no focus (after a mode switch)", SDLK_ESCAPE, false, VK_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PushKey(SDL_KEYDOWN, c.key, c.toSecond ? IdOf(second) : 0);
        const std::vector<Taken> taken = TakePass();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].window, c.toSecond ? second : first);
        EXPECT_EQ(taken[0].message, WM_KEYDOWN);
        EXPECT_EQ(taken[0].wParam, c.virtualKey);
        PushKey(SDL_KEYUP, c.key, c.toSecond ? IdOf(second) : 0);
        TakePass();  // the release, after the idle pass that saw the key held
        EXPECT_EQ(TakePass().size(), 0u);
    }
}

TEST_F(SdlEventsTest, KeysWithNoVirtualKeyAndEventsOfNoWindowOfOursAreDropped) {
    PushKey(SDL_KEYDOWN, SDLK_CAPSLOCK, IdOf(first));
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, IdOf(second) + 100);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, IdOf(second) + 100);
    EXPECT_EQ(TakePass().size(), 0u);
}

TEST_F(SdlEventsTest, WindowEventsAreTheMessagesWindowsSends) {
    struct Case {
        const char* what;
        Uint8 event;
        UINT message;
        WPARAM wParam;
    };
    // In order: each after the ones before (minimised stays so until restored).
    const Case cases[] = {
        {"the close button", SDL_WINDOWEVENT_CLOSE, WM_CLOSE, 0},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1)},
        {"the focus lost while minimised", SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1)},
        {"restored", SDL_WINDOWEVENT_RESTORED, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0)},
        {"the focus lost", SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0)},
        {"the focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PushWindowEvent(c.event, IdOf(second));
        const std::vector<Taken> taken = TakePass();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].window, second);
        EXPECT_EQ(taken[0].message, c.message);
        EXPECT_EQ(taken[0].wParam, c.wParam);
    }
}

}  // namespace
