// The rule that keeps a quick key tap from going unseen, shared by every
// window system of the platform (the queue of window/sdl and window/web,
// and Windows' own queue in window/windows/peek_message.cpp).
//
// A program looks at its key state on an idle pass, a pass of its loop
// that found no message. A key pressed and released between two idle
// passes (both messages taken in one pass of a slow frame) would never be
// seen held: so the release of a key pressed since the last idle pass is
// held back, and delivered after the next one.
#pragma once

#include <vector>

#include "platform/win32.h"

struct KeyHolds {
    bool pressedSinceIdle[256] = {};  // per virtual-key code
    std::vector<MSG> heldReleases;    // WM_KEYUPs kept back, oldest first
};

// A key message on its way to the program: marks a press; answers whether
// it is a release to hold back, and then keeps it. Other messages pass.
bool HoldBackRelease(KeyHolds& holds, const MSG& message);

// An idle pass: no key counts as pressed since; answers the releases held
// back, oldest first, to be delivered now, and forgets them.
std::vector<MSG> TakeHeldReleases(KeyHolds& holds);
