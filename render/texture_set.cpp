// The eleven textures, loaded once right after the GL context is current.
#include "render/texture_set.h"

#include <cstdlib>

#include "platform/glaux.h"

GLuint textures[kTextureCount];
AUX_RGBImageRec* textureImages[kTextureCount];

namespace {

// Bitmap file of each slot; slot k holds bitmap number k + 1.
const char* const kSlotFiles[kTextureCount] = {
    "Data/g1.bmp", "Data/g2.bmp", "Data/g3.bmp", "Data/g4.bmp",  "Data/g5.bmp",  "Data/g6.bmp",
    "Data/g7.bmp", "Data/g8.bmp", "Data/g9.bmp", "Data/g10.bmp", "Data/g11.bmp",
};

}  // namespace

void LoadTextureSet() {
    glGenTextures(kTextureCount, textures);
    for (int slot = 0; slot < kTextureCount; ++slot) {
        AUX_RGBImageRec* image = auxDIBImageLoadA(kSlotFiles[slot]);
        if (image == nullptr) {
            // The loader has named the file and the reason on stderr. Nothing
            // of the program is cleaned up: the process ends here.
            std::exit(1);
        }
        textureImages[slot] = image;
        glBindTexture(GL_TEXTURE_2D, textures[slot]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, image->sizeX, image->sizeY, 0, GL_RGB, GL_UNSIGNED_BYTE, image->data);
    }
}
