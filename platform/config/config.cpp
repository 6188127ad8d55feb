// The one copy of the chosen configuration.
#include "config/config.h"

namespace {

PlatformConfig current;  // what PlatformStart was given; defaults before

}  // namespace

const PlatformConfig& PlatformCurrentConfig() { return current; }

void PlatformSetConfig(const PlatformConfig& config) { current = config; }

void PlatformResetConfig() { current = PlatformConfig{}; }
