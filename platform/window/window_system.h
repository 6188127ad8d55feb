// What every window-system backend provides to the platform's start-up
// (platform/ only). A backend lives in its own folder below window/ and
// implements these two calls plus everything win32.h declares.
#pragma once

#include "platform/platform.h"

// What of PlatformConfig a window system can do. Each backend defines
// kWindowSystemAbilities; PlatformStart refuses a configuration that asks
// for more (see UnhonouredRequest).
struct WindowSystemAbilities {
    const char* name;     // the window system, in the user's words
    bool offscreenVideo;  // PlatformConfig::Video::Offscreen (and the surface size)
    bool answeredBoxes;   // PlatformConfig::answerMessageBox
    bool presentHook;     // PlatformConfig::onPresent
};
extern const WindowSystemAbilities kWindowSystemAbilities;

// What `config` asks of a window system with `abilities` that it cannot
// do, in the user's words ("offscreen video", ...); nullptr when it can do
// everything asked.
const char* UnhonouredRequest(const PlatformConfig& config, const WindowSystemAbilities& abilities);

// Starts the window system for `config` (video backend, message boxes).
// Answers false, after one stderr line naming the reason, when it cannot.
bool WindowSystemStart(const PlatformConfig& config);

// Forgets every window class, destroys every live window and GL context
// without messages to the program, drops queued messages, leaves any
// display mode the program switched to, shows the cursor and shuts the
// window system down. Safe to call twice, and without a start.
void WindowSystemStop();
