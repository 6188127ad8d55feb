// Message boxes shown by a process of their own (this folder only).
//
// SDL shows a box on a display connection of its own, but around it touches
// the focused window and the cursor through the program's connection. The
// box process is forked before SDL opens the display, so it never holds the
// program's connection: what it does for a box cannot upset the program's
// conversation with the display (a full-screen window's hidden cursor, say).
// It shows one box at a time on request and answers which button was
// pressed; the program waits for the answer, watching for a termination
// signal. The process, and any helper SDL forks below it for a box, ends
// with the program, even with kill -9.
#pragma once

#include <sys/types.h>

#include <string>

#include "window/message_box.h"

struct BoxProcess {
    pid_t pid = -1;   // the box process; -1 when none runs
    int socket = -1;  // our end of the request and answer stream
};

// Forks the box process. Call before SDL opens the display. False, after a
// stderr line, when it could not be started; boxes then cannot be shown.
bool BoxProcessStart(BoxProcess& boxes);

// Ends the box process and any box it shows. Safe to call twice.
void BoxProcessStop(BoxProcess& boxes);

// Shows the box and waits for the answer: true with `*pressed` the button
// pressed (as PlatformShowBox says it), false with `*reason` set when it
// could not be shown. A termination signal while waiting ends the box and
// the program at once, with code 128 + the signal.
bool BoxProcessShow(BoxProcess& boxes, const BoxRequest& request, int* pressed, std::string* reason);
