#include "fake_texture_names.h"

#include "render/texture_set.h"

GLuint textures[kTextureCount] = {
    kFakeTextureBase + 0, kFakeTextureBase + 1, kFakeTextureBase + 2, kFakeTextureBase + 3,
    kFakeTextureBase + 4, kFakeTextureBase + 5, kFakeTextureBase + 6, kFakeTextureBase + 7,
    kFakeTextureBase + 8, kFakeTextureBase + 9, kFakeTextureBase + 10,
};
