/*
 * Fills the global texture table with distinct made-up names and no GL call, so that slot 5, for
 * example, holds 706.
 */
#include "tests/scene/fake_texture_names.h"

#include "render/texture_set.h"

GLuint textures[kTextureCount] = {
    plixtest::kFakeTextureBase + 0, plixtest::kFakeTextureBase + 1, plixtest::kFakeTextureBase + 2, plixtest::kFakeTextureBase + 3,
    plixtest::kFakeTextureBase + 4, plixtest::kFakeTextureBase + 5, plixtest::kFakeTextureBase + 6, plixtest::kFakeTextureBase + 7,
    plixtest::kFakeTextureBase + 8, plixtest::kFakeTextureBase + 9, plixtest::kFakeTextureBase + 10,
};
