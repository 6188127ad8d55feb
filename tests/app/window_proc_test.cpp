// The window procedure and the render window's release, on a real
// offscreen window with a real Mesa context.
#include <SDL.h>  // the desktop backend's GL context, checked released

#include "app/window_proc.h"
#include "platform/gl.h"
#include "render/render_window.h"
#include "tests/app/demo_fixture.h"

namespace {

// Drives the window procedure by calling HandleWindowMessage directly, then checks what each
// message leaves behind: windowActive, the keyDown table, the message queue or the GL state. The
// first fixture opens a full render window for each test and closes it afterwards. The second
// starts the platform only, so its tests can fill the window, device and render context handles
// themselves and see how CloseRenderWindow copes with each combination. Both read the recorded
// message boxes to learn whether an open or a release reported an error.
class WindowProcTest : public plixtest::DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        StartPlatform();
        windowActive = true;
        // A failed assertion here makes the framework skip the test body but still run TearDown,
        // so CloseRenderWindow may meet a half-opened window.
        ASSERT_TRUE(OpenRenderWindow("Plix Demo", 640, 480, 16, false));
    }
    void TearDown() override {
        CloseRenderWindow();
        DemoFixture::TearDown();
    }

    // Takes every queued message; answers whether a WM_QUIT was among them.
    static bool DrainQuit() {
        // A WM_QUIT found early is kept while the loop runs on, so the queue is empty afterwards.
        // The queued messages are removed without being dispatched.
        bool quit = false;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) quit |= m.message == WM_QUIT;
        return quit;
    }
};

TEST_F(WindowProcTest, ActivationFollowsTheMinimisedFlagOnly) {
    DrainQuit();
    struct Case {
        WORD state;
        WORD minimised;
        bool active;
    };
    // The rows pair both states with both flags. The expected result is true exactly where
    // minimised is 0, so the state word has no influence.
    const Case cases[] = {
        {WA_INACTIVE, 1, false},  // minimised
        {WA_ACTIVE, 0, true},     // restored
        {WA_INACTIVE, 0, true},   // another window took focus: keeps running
        {WA_ACTIVE, 1, false},
    };
    for (const Case& c : cases) {
        // The state travels in the low word and the minimised flag in the high word: WA_INACTIVE
        // with 1 makes 0x00010000.
        EXPECT_EQ(HandleWindowMessage(windowHandle, WM_ACTIVATE, MAKEWPARAM(c.state, c.minimised), 0), 0);
        EXPECT_EQ(windowActive, c.active) << "state " << c.state << " minimised " << c.minimised;
    }
}

TEST_F(WindowProcTest, KeysSetAndClearTheirFlagOnly) {
    HandleWindowMessage(windowHandle, WM_KEYDOWN, VK_ESCAPE, 1);
    HandleWindowMessage(windowHandle, WM_KEYDOWN, 'A', 1);
    EXPECT_TRUE(keyDown[VK_ESCAPE]);
    EXPECT_TRUE(keyDown['A']);
    // 'A' stays held while Escape is released, which shows that a key-up clears its own entry and
    // leaves the others.
    HandleWindowMessage(windowHandle, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_FALSE(keyDown[VK_ESCAPE]);
    EXPECT_TRUE(keyDown['A']);
    EXPECT_FALSE(DrainQuit());
}

TEST_F(WindowProcTest, KeyCodesOutsideTheTableAreIgnored) {
    // Cut to eight bits these codes would become 0, 44 and 255 and set a flag that the scan below
    // finds. As a signed 32-bit number the last is -1, which an upper bound check alone would let
    // through.
    for (WPARAM code : {WPARAM{256}, WPARAM{300}, WPARAM{0xFFFFFFFF}}) {
        EXPECT_EQ(HandleWindowMessage(windowHandle, WM_KEYDOWN, code, 1), 0);
    }
    for (int k = 0; k < kKeyCount; ++k) EXPECT_FALSE(keyDown[k]) << k;
}

TEST_F(WindowProcTest, CloseRequestsQuitWithoutDestroyingTheWindow) {
    // The queue must be empty first, because the test below looks at just the first message it
    // finds.
    DrainQuit();
    EXPECT_EQ(HandleWindowMessage(windowHandle, WM_CLOSE, 0, 0), 0);
    MSG m;
    // This has to be an ASSERT: with nothing queued, m is never filled in and the checks after it
    // would read garbage.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 0u);
    // GetDC serves as the probe for a living window, since it gives null for one that was
    // destroyed.
    EXPECT_NE(GetDC(windowHandle), nullptr) << "the window must still exist";
}

TEST_F(WindowProcTest, SystemCommands) {
    DrainQuit();
    // Screen saver and monitor power-down are swallowed whole.
    EXPECT_EQ(HandleWindowMessage(windowHandle, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(HandleWindowMessage(windowHandle, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_FALSE(DrainQuit());
    // Close from the system menu reaches the default handling, which turns
    // it into WM_CLOSE and so into WM_QUIT.
    HandleWindowMessage(windowHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(DrainQuit());
    EXPECT_NE(GetDC(windowHandle), nullptr);
}

// The picture is the largest 4:3 box of whole pixels centred in the window,
// always seen at aspect 4/3.
TEST_F(WindowProcTest, SizeSetsTheCentredFourByThreeViewport) {
    struct Case {
        WORD width, height;
        GLint x, y, viewportWidth, viewportHeight;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480},          // 4:3: the whole window, as always
        {2560, 1920, 0, 0, 2560, 1920},
        {1920, 1080, 240, 0, 1440, 1080},    // 16:9: bars beside
        {1020, 724, 27, 0, 965, 724},        // a tiled window: 965.33 rounded down, the odd pixel right
        {636, 457, 13, 0, 609, 457},         // a framed client area, a little wide
        {480, 640, 0, 140, 480, 360},        // portrait: bars above and below
        {800, 0, 399, 0, 1, 1},              // height 0 counts as 1
        {1, 1, 0, 0, 1, 0},                  // no 4:3 box of whole pixels fits: nothing is drawn
        {65535, 65535, 0, 8192, 65535, 49151},  // both words unsigned
    };
    GLint maxSize[2];
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxSize);
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        HandleWindowMessage(windowHandle, WM_SIZE, 0, MAKELPARAM(c.width, c.height));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], c.x) << name;
        EXPECT_EQ(viewport[1], c.y) << name;
        EXPECT_EQ(viewport[2], std::min<GLint>(c.viewportWidth, maxSize[0])) << name;
        EXPECT_EQ(viewport[3], std::min<GLint>(c.viewportHeight, maxSize[1])) << name;
        // gluPerspective: m[0] = cot(fov/2) / aspect, m[5] = cot(fov/2), both
        // kept by Mesa in single precision.
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        EXPECT_FLOAT_EQ(static_cast<float>(projection[5] / projection[0]), 4.0f / 3.0f) << name;
        GLint mode;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

TEST_F(WindowProcTest, OpenLeavesARealCompatibilityContextWithTheRenderState) {
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint src, dst;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    // Together these two factors add light: a source of 0.8 at alpha 0.5 over 0.3 gives 0.4 + 0.3
    // = 0.7.
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    // The streamed text is evaluated only when the check fails, that is when a box was recorded,
    // so front() has an element to return.
    EXPECT_TRUE(boxes.empty()) << Captions().front();
}

// CloseRenderWindow with whatever subset of handles exists.
class CloseTest : public plixtest::DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        StartPlatform();
    }
};

TEST_F(CloseTest, ReleasesAnySubsetAndForgetsEverything) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "CloseTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

    // The order matters: each value includes the handles of those before it, and the >= tests
    // below build them up step by step.
    enum Have { kNone, kWindow, kWindowAndDc, kAll };
    for (Have have : {kNone, kWindow, kWindowAndDc, kAll}) {
        SCOPED_TRACE(have);
        // A local copy is needed because CloseRenderWindow clears windowHandle, and the old handle
        // is still wanted to probe whether the window is gone.
        HWND window = nullptr;
        if (have >= kWindow) {
            window = windowHandle = CreateWindowExA(0, "CloseTest", "t", WS_OVERLAPPEDWINDOW, 0, 0,
                                                    64, 64, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(windowHandle, nullptr);
        }
        if (have >= kWindowAndDc) deviceContext = GetDC(windowHandle);
        if (have >= kAll) {
            // The device context needs its pixel format before a GL context can be created on it.
            ASSERT_TRUE(SetPixelFormat(deviceContext, ChoosePixelFormat(deviceContext, &pfd), &pfd));
            renderContext = wglCreateContext(deviceContext);
            ASSERT_TRUE(wglMakeCurrent(deviceContext, renderContext));
        }
        CloseRenderWindow();
        EXPECT_EQ(renderContext, nullptr);
        EXPECT_EQ(deviceContext, nullptr);
        EXPECT_EQ(windowHandle, nullptr);
        EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
        if (window != nullptr) {
            EXPECT_EQ(GetDC(window), nullptr) << "window still alive";
        }
        EXPECT_TRUE(boxes.empty()) << Captions().front();
        CloseRenderWindow();  // nothing left: a second call releases nothing twice
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(CloseTest, ReportsEachFailedReleaseInOrder) {
    // A device context and window that are already gone cannot be released.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "CloseTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    windowHandle = CreateWindowExA(0, "CloseTest", "t", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                   nullptr, nullptr, nullptr);
    deviceContext = GetDC(windowHandle);
    HWND gone = windowHandle;
    // Destroying the window behind the globals' back leaves windowHandle and deviceContext stale
    // but not null, so CloseRenderWindow still tries to release both. renderContext was never set,
    // hence no caption about it.
    ASSERT_TRUE(DestroyWindow(gone));

    CloseRenderWindow();
    EXPECT_EQ(Captions(), (std::vector<std::string>{" Shutdown Error: Release of Device Context failed.",
                                                    " Shutdown Error: Could not release hWnd."}));
    for (const plixtest::RecordedBox& b : boxes) EXPECT_EQ(b.type, MB_OK | MB_ICONERROR);
    // A failed release still clears the handle, so a later close does not try it again.
    EXPECT_EQ(deviceContext, nullptr);
    EXPECT_EQ(windowHandle, nullptr);
}

}  // namespace
