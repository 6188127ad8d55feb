// The real start-up, message-and-frame loop and shutdown, on an offscreen
// window. Frames come from a scripted DrawFrame defined here, which the
// linker takes in place of the timeline: the loop's order is what is tested.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/window_proc.h"
#include "platform/gl.h"
#include "render/render_window.h"
#include "tests/app/demo_fixture.h"

namespace {
int framesDrawn = 0;                     // DrawFrame calls so far
std::function<bool()> frameAnswer;       // what DrawFrame answers; true when empty
}  // namespace

bool DrawFrame() {
    ++framesDrawn;
    return frameAnswer ? frameAnswer() : true;
}

namespace {

class LoopTest : public plixtest::DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        framesDrawn = 0;
        frameAnswer = nullptr;
        StartPlatform();
        windowActive = true;  // as the entry point does
    }
    int Run() { return RunDemo(nullptr, nullptr, nullptr, 0); }
};

TEST_F(LoopTest, EscapeEndsTheLoopWithoutPresentingTheFrameJustDrawn) {
    answers = {IDNO};
    onSwap = [] {
        if (framesDrawn == 3) PressKey(VK_ESCAPE);
    };
    const int result = Run();
    EXPECT_EQ(framesDrawn, 4);
    EXPECT_EQ(swaps, 3);
    EXPECT_EQ(result, VK_ESCAPE) << "the last message removed was the key press";
    EXPECT_EQ(windowHandle, nullptr) << "window closed after the loop";
}

TEST_F(LoopTest, EscapeTappedWithinOneFrameStillEndsTheLoop) {
    // Press and release both arrive before the next idle pass, as from a
    // remote desktop or an automation tool: the press still counts.
    answers = {IDNO};
    onSwap = [] {
        if (framesDrawn == 3) {
            PressKey(VK_ESCAPE);
            ReleaseKey(VK_ESCAPE);
        }
    };
    const int result = Run();
    EXPECT_EQ(framesDrawn, 4);
    EXPECT_EQ(swaps, 3);
    EXPECT_EQ(result, VK_ESCAPE) << "the last message removed was the key press";
}

TEST_F(LoopTest, FrameAnsweringFalseIsNotPresented) {
    answers = {IDNO};
    frameAnswer = [] { return framesDrawn < 3; };
    Run();
    EXPECT_EQ(framesDrawn, 3);
    EXPECT_EQ(swaps, 2);
}

TEST_F(LoopTest, ClosingTheWindowPostsQuitAndEndsTheLoop) {
    answers = {IDNO};
    onSwap = [] {
        if (framesDrawn == 2) CloseDemoWindow();
    };
    EXPECT_EQ(Run(), 0) << "WM_QUIT carries 0";
    EXPECT_EQ(framesDrawn, 2);
    EXPECT_EQ(swaps, 2);
}

TEST_F(LoopTest, MinimisedSwapsWithoutDrawingUntilRestored) {
    answers = {IDNO};
    int drawnWhenMinimised = -1;
    int minimisedSwaps = 0;
    onSwap = [&] {
        if (framesDrawn == 2 && drawnWhenMinimised < 0) {
            MinimiseDemoWindow(true);
            drawnWhenMinimised = framesDrawn;
        } else if (!windowActive && ++minimisedSwaps == 5) {
            MinimiseDemoWindow(false);
        } else if (windowActive && minimisedSwaps >= 5) {
            PressKey(VK_ESCAPE);
        }
    };
    Run();
    EXPECT_EQ(minimisedSwaps, 5);
    // Two frames before, none while minimised, one after restoring and one
    // more drawn but not presented once Escape is held.
    EXPECT_EQ(framesDrawn, 4);
}

struct QuestionCase {
    const char* name;
    DisplayMode mode;
    std::deque<int> answers;  // full-screen question, then the fallback question
    std::vector<std::string> boxesBeforeMusic;
    bool opens;
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class QuestionTest : public LoopTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionTest, AnswersChooseTheMode) {
    const QuestionCase& c = GetParam();
    displayMode = c.mode;
    answers = c.answers;
    frameAnswer = [] { return false; };  // end after the first frame
    Run();
    ASSERT_GE(boxes.size(), c.boxesBeforeMusic.size());
    const std::vector<std::string> shown = Captions();
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(c.boxesBeforeMusic.size())),
              c.boxesBeforeMusic);
    EXPECT_EQ(boxes.front().type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(framesDrawn, c.opens ? 1 : 0);
    if (!c.opens) {
        EXPECT_EQ(boxes.size(), c.boxesBeforeMusic.size()) << "no music after a failed open";
    }
}

// The offscreen display offers no mode to switch to, so a switch is
// refused; full screen at the display's own mode needs none.
const char* const kQuestion = "Start FullScreen: Would You Like To Run In FullScreen Mode?";
const char* const kFallback = "Vosk GL: This FullScreen Mode Is Not Supported. Use Windowed Mode Instead?";
constexpr DisplayMode kDesktop = DisplayMode::Desktop;
constexpr DisplayMode kSwitch = DisplayMode::Switch;
INSTANTIATE_TEST_SUITE_P(
    Loop, QuestionTest,
    ::testing::Values(
        QuestionCase{"No", kDesktop, {IDNO}, {kQuestion}, true},
        QuestionCase{"Yes", kDesktop, {IDYES}, {kQuestion}, true},
        QuestionCase{"NoBoxCountsAsYes", kDesktop, {0}, {kQuestion}, true},
        QuestionCase{"SwitchNo", kSwitch, {IDNO}, {kQuestion}, true},
        QuestionCase{"SwitchYesThenYes", kSwitch, {IDYES, IDYES}, {kQuestion, kFallback}, true},
        QuestionCase{"SwitchYesThenNo", kSwitch, {IDYES, IDNO},
                     {kQuestion, kFallback, "Error: Program Will Now Close."}, false},
        QuestionCase{"SwitchNoBoxCountsAsYes", kSwitch, {0, 0},
                     {kQuestion, kFallback, "Error: Program Will Now Close."}, false}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

// Full screen at the display's own mode: a popup covering the whole display
// (offscreen, the display is the surface), the picture the 4:3 box of it.
TEST_F(LoopTest, FullScreenCoversTheDisplayAndDrawsTheFourByThreeBoxAtItsResolution) {
    StartPlatform(1920, 1080);
    answers = {IDYES};
    std::vector<GLint> viewport(4);
    frameAnswer = [&] {
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        return false;  // the first frame is the last
    };
    Run();
    const std::vector<std::string> shown = Captions();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), kQuestion);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kFallback), 0) << "no question about the display's mode";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(viewport, (std::vector<GLint>{240, 0, 1440, 1080}));
}

}  // namespace
