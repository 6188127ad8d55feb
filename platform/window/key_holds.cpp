/*
 * Remembers presses per key code between idle passes to decide which releases must wait.
 */
#include "window/key_holds.h"

#include <algorithm>
#include <iterator>
#include <utility>

bool HoldBackRelease(KeyHolds& holds, const MSG& message) {
    // The code indexes a 256-entry array, so larger values must leave here.
    if (message.wParam > 255) return false;
    if (message.message == WM_KEYDOWN) holds.pressedSinceIdle[message.wParam] = true;
    if (message.message != WM_KEYUP || !holds.pressedSinceIdle[message.wParam]) return false;
    holds.heldReleases.push_back(message);
    return true;
}

std::vector<MSG> TakeHeldReleases(KeyHolds& holds) {
    // Clearing the marks lets a key held across this pass release at once.
    std::fill(std::begin(holds.pressedSinceIdle), std::end(holds.pressedSinceIdle), false);
    return std::exchange(holds.heldReleases, {});
}
