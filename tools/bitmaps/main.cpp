// plix-make-bitmaps OUTPUT_DIR: writes g1.bmp ... g11.bmp, the demo's
// pictures, into OUTPUT_DIR (which must exist). The output depends on
// nothing but this program, so every run writes the same bytes.
#include <cstdio>
#include <string>

#include "tools/bitmaps/bmp_file.h"
#include "tools/bitmaps/pictures.h"

using plixdata::Canvas;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plix-make-bitmaps OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    Canvas title(1, 1), subtitle(1, 1), credits(1, 1), closing(1, 1);
    if (!plixdata::MakeTitleCaption(title) || !plixdata::MakeSubtitleCaption(subtitle) ||
        !plixdata::MakeCreditsCaption(credits) || !plixdata::MakeClosingCaption(closing)) {
        return 1;
    }

    // File number k + 1 goes to texture slot k.
    const Canvas pictures[11] = {
        plixdata::MakeSunPlate(),     plixdata::MakeStarGlow(),  plixdata::MakeSpiralPlate(),
        plixdata::MakeLogoPlate(),    plixdata::MakeParticleGlow(), title,
        subtitle,                     plixdata::MakeMeterFrame(1), plixdata::MakeMeterFrame(0),
        credits,                      closing,
    };
    for (int i = 0; i < 11; ++i) {
        const std::string path = dir + "/g" + std::to_string(i + 1) + ".bmp";
        if (!plixdata::WriteBmp(pictures[i], path)) return 1;
    }
    return 0;
}
