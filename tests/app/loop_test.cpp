// The real start-up, message-and-frame loop and shutdown, on an offscreen
// window. Frames come from a scripted DrawFrame defined here, which the
// linker takes in place of the timeline: the loop's order is what is tested.
#include <functional>

#include "app/demo.h"
#include "app/window_proc.h"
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
        if (framesDrawn == 3) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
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
            PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
            PushKey(SDL_KEYUP, SDLK_ESCAPE);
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
        if (framesDrawn == 2) PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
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
            PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            drawnWhenMinimised = framesDrawn;
        } else if (!windowActive && ++minimisedSwaps == 5) {
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        } else if (windowActive && minimisedSwaps >= 5) {
            PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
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
    std::deque<int> answers;  // full-screen question, then the fallback question
    std::vector<std::string> boxesBeforeMusic;
    bool opens;
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class QuestionTest : public LoopTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionTest, AnswersChooseTheMode) {
    const QuestionCase& c = GetParam();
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

// The offscreen display offers no 640 x 480 mode, so full screen is refused.
const char* const kQuestion = "Start FullScreen: Would You Like To Run In FullScreen Mode?";
const char* const kFallback = "Vosk GL: This FullScreen Mode Is Not Supported. Use Windowed Mode Instead?";
INSTANTIATE_TEST_SUITE_P(
    Loop, QuestionTest,
    ::testing::Values(
        QuestionCase{"No", {IDNO}, {kQuestion}, true},
        QuestionCase{"YesThenYes", {IDYES, IDYES}, {kQuestion, kFallback}, true},
        QuestionCase{"YesThenNo", {IDYES, IDNO}, {kQuestion, kFallback, "Error: Program Will Now Close."}, false},
        QuestionCase{"NoBoxCountsAsYes", {0, 0}, {kQuestion, kFallback, "Error: Program Will Now Close."}, false}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

}  // namespace
