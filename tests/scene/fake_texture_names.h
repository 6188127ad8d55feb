// Made-up texture names for the recording tests: slot k holds
// kFakeTextureBase + k, so binding a wrong slot shows as a wrong name.
#pragma once

#include "platform/gl.h"

namespace plixtest {

constexpr GLuint kFakeTextureBase = 701;  // name of slot 0

}  // namespace plixtest
