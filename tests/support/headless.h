// The platform as tests run it: no display, no sound card, no person.
#pragma once

#include "platform/platform.h"

namespace plixtest {

// Answers a message box as a person who declines would: No to a Yes/No
// question, OK to a notice.
int AnswerNo(const char* text, const char* caption, unsigned type);

// An offscreen GL surface, the offline song clock, and AnswerNo for every box.
PlatformConfig HeadlessConfig();

}  // namespace plixtest
