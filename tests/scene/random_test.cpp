// RandomBelow against its definition: seed 0, never reseeded, stepped as
// seed * 134775813 + 1 (mod 2^32) before each draw, answering the upper
// 32 bits of seed * n.
#include <gtest/gtest.h>

#include "scene/random.h"
#include "tests/scene/reference_generator.h"

using plixtest::ReferenceGenerator;

namespace {

TEST(RandomBelow, FirstDrawsFromSeedZero) {
    // Worked by hand from the definition; these are the draws of the first
    // star (x, y, z, r, g, b).
    struct Case {
        int n;
        int expected;
    };
    const Case cases[] = {
        {400, 0},    // seed 1:          1 * 400 >> 32
        {400, 12},   // seed 134775814:  53910325600 >> 32
        {250, 215},  // seed 3698175007
        {255, 51},   // seed 870078620
        {255, 69},   // seed 1172187917
        {255, 171},  // seed 2884733762
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RandomBelow(c.n), c.expected) << "n = " << c.n;
    }
}

TEST(RandomBelow, MatchesTheDefinitionOverManyDrawsAndStaysInRange) {
    const int bounds[] = {1, 2, 7, 20, 100, 250, 255, 400, 65536, 2147483647};
    ReferenceGenerator reference;
    for (int i = 0; i < 20000; ++i) {
        const int n = bounds[i % (sizeof bounds / sizeof bounds[0])];
        const int r = RandomBelow(n);
        ASSERT_EQ(r, reference.Below(n)) << "draw " << i << ", n = " << n;
        ASSERT_GE(r, 0);
        ASSERT_LT(r, n);
    }
}

}  // namespace
