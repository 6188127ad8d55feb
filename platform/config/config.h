// The configuration PlatformStart was given, kept for the stand-ins
// (platform/ only). Every area reads it through PlatformCurrentConfig();
// only the start-up in start/ writes it.
#pragma once

#include "platform/platform.h"

// From now on PlatformCurrentConfig() answers `config`.
void PlatformSetConfig(const PlatformConfig& config);

// Back to the defaults (display, sound device, no hooks).
void PlatformResetConfig();
