// Y and N at a Yes/No box on an X display (this folder only).
//
// SDL's own X11 box takes Return and Escape alone; Windows' boxes also
// answer Yes to Y and No to N, and so do ours: a small process beside the
// box watches its keys on a connection of its own and, for Y or N, hands
// the box the key it knows for that button (Return for Yes, Escape for
// No). Without an X display (the Wayland driver's boxes) it does nothing.
#pragma once

#include <sys/types.h>

#include <string>

// Starts the watcher for the box about to be shown with `caption`; its
// pid, or -1 when none could be started.
pid_t BoxKeysStart(const std::string& caption);

// Ends the watcher `pid` (nothing for -1).
void BoxKeysStop(pid_t pid);
