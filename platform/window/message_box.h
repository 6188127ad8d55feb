// What every message box does before a window system shows it, the same for
// every backend of the platform's own: the box is written as "caption: text"
// (PlatformWriteBoxLine), and a configured answerer (tests, the capture)
// answers it instead of a person.
#pragma once

#include "platform/win32.h"

// Writes the box's line; answers true with `*answer` set when the
// configuration answers the box, false when it is to be shown. Null texts
// become empty ones.
bool AnswerBoxWithoutShowing(const char*& text, const char*& caption, UINT type, int* answer);
