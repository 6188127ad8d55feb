// An independent model of the run-time generator, written from its
// definition (seed := seed * 134775813 + 1 mod 2^32 before each draw; the
// draw is floor(seed * n / 2^32)), for deriving expected star and particle
// values in the tests.
#pragma once

#include <cmath>
#include <cstdint>

namespace plixtest {

struct ReferenceGenerator {
    std::uint64_t seed = 0;  // kept below 2^32

    int Below(int n) {
        seed = (seed * 134775813u + 1u) % 4294967296u;
        // seed * n < 2^41 is exact in long double; so is the division by 2^32.
        return static_cast<int>(std::floor(static_cast<long double>(seed) * n / 4294967296.0L));
    }
};

}  // namespace plixtest
