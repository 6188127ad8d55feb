#include "scene/random.h"
#include "scene/scene_testing.h"

#include <cstdint>

namespace {
constexpr std::uint32_t kMultiplier = 134775813u;
constexpr std::uint32_t kIncrement = 1u;

std::uint32_t seed = 0;  // whole 32-bit range; 0 at start, never reseeded
}  // namespace

int RandomBelow(int n) {
    seed = seed * kMultiplier + kIncrement;  // unsigned: wraps mod 2^32
    const std::uint64_t product =
        static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(n);
    return static_cast<int>(product >> 32);
}

// Test hook, declared in scene_testing.h.
void ResetRandomForTesting() { seed = 0; }
