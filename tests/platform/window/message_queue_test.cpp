// The message queue the platform's own window systems (SDL2, the page)
// feed: posted messages in order, and a key's release held back to the
// next idle pass when the key was pressed since the last one, so that a tap
// shorter than a frame is still seen held.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/message_queue.h"

namespace {

HWND const kWindow = reinterpret_cast<HWND>(1);
HWND const kOther = reinterpret_cast<HWND>(2);

// What one pass of a program's message loop takes: every message until the
// queue is empty (the idle pass), as {message, wParam}.
std::vector<std::pair<UINT, WPARAM>> TakePass(MessageQueue& queue) {
    std::vector<std::pair<UINT, WPARAM>> taken;
    MSG message{};
    while (QueueTake(queue, &message, PM_REMOVE)) taken.emplace_back(message.message, message.wParam);
    return taken;
}

using Pass = std::vector<std::pair<UINT, WPARAM>>;

TEST(MessageQueue, PostedMessagesComeInOrderAndAPeekLeavesThem) {
    MessageQueue queue;
    QueuePost(queue, kWindow, WM_SIZE, 0, 7, 10);
    QueuePost(queue, kWindow, WM_CLOSE, 0, 0, 11);
    MSG message{};
    ASSERT_TRUE(QueueTake(queue, &message, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_SIZE);
    EXPECT_EQ(message.time, 10u);
    EXPECT_EQ(TakePass(queue), (Pass{{WM_SIZE, 0}, {WM_CLOSE, 0}}));
    EXPECT_EQ(TakePass(queue), Pass{});
}

// Both a tap's messages arrive before the program looks: the release waits
// for the idle pass after the press, so the key is held at that one.
TEST(MessageQueue, ATapWithinOnePassIsSeenHeldAtItsIdlePass) {
    MessageQueue queue;
    QueueKey(queue, kWindow, VK_ESCAPE, true, 0);
    QueueKey(queue, kWindow, VK_ESCAPE, false, 5);
    EXPECT_EQ(TakePass(queue), (Pass{{WM_KEYDOWN, VK_ESCAPE}}));
    EXPECT_EQ(TakePass(queue), (Pass{{WM_KEYUP, VK_ESCAPE}}));
    EXPECT_EQ(TakePass(queue), Pass{});
}

// A key the program has already seen held is released in order with the
// rest; so is a release of a key it never saw pressed.
TEST(MessageQueue, AReleaseAfterAnIdlePassComesInOrder) {
    MessageQueue queue;
    QueueKey(queue, kWindow, 'A', true, 0);
    EXPECT_EQ(TakePass(queue), (Pass{{WM_KEYDOWN, 'A'}}));
    QueueKey(queue, kWindow, 'A', false, 20);
    QueueKey(queue, kWindow, 'B', false, 21);
    QueuePost(queue, kWindow, WM_CLOSE, 0, 0, 22);
    EXPECT_EQ(TakePass(queue), (Pass{{WM_KEYUP, 'A'}, {WM_KEYUP, 'B'}, {WM_CLOSE, 0}}));
}

TEST(MessageQueue, KeysCarryTheClassicBitsAndOnlyVirtualKeyCodes) {
    MessageQueue queue;
    QueueKey(queue, kWindow, 0, true, 0);
    QueueKey(queue, kWindow, 256, true, 0);
    QueueKey(queue, kWindow, VK_SPACE, true, 0);
    MSG message{};
    ASSERT_TRUE(QueueTake(queue, &message, PM_REMOVE));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_SPACE));
    EXPECT_EQ(message.lParam, 1);  // repeat count 1
    EXPECT_FALSE(QueueTake(queue, &message, PM_REMOVE));  // the idle pass lets the release go
    QueueKey(queue, kWindow, VK_SPACE, false, 1);
    ASSERT_TRUE(QueueTake(queue, &message, PM_REMOVE));
    EXPECT_EQ(static_cast<unsigned long>(message.lParam), 0xC0000001ul);  // previous state, transition
}

TEST(MessageQueue, AWindowGoingAwayTakesItsMessagesAndHeldReleasesAlong) {
    MessageQueue queue;
    QueueKey(queue, kOther, VK_ESCAPE, true, 0);
    QueueKey(queue, kOther, VK_ESCAPE, false, 1);
    QueuePost(queue, kWindow, WM_SIZE, 0, 0, 2);
    QueuePost(queue, kOther, WM_CLOSE, 0, 0, 3);
    QueueForget(queue, kOther);
    EXPECT_EQ(TakePass(queue), (Pass{{WM_SIZE, 0}}));
    EXPECT_EQ(TakePass(queue), Pass{});
}

}  // namespace
