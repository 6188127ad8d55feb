// The demo's run routine: start-up, the message-and-frame loop, shutdown.
#pragma once

#include "platform/win32.h"

extern bool finished;  // the loop stops at the next check when set

// Asks the full-screen question, opens the window, prepares the effects,
// starts the music and runs the loop until the song passes 125 s, Escape is
// held or the window is closed. Answers 0 when the window could not be
// opened, else the wParam of the last message taken from the queue. The
// arguments are those of the classic entry point and are not used.
int RunDemo(HINSTANCE module, HINSTANCE previous, char* commandLine, int showCommand);

// The program's entry after the run-time's start-up: marks the window
// active, runs the demo and answers the process exit code (always 0; a
// bitmap that cannot be loaded exits with 1 from inside).
int DemoMain();
