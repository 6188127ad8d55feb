// plix-make-song OUTPUT_DIR: composes the demo's song and writes it as
// OUTPUT_DIR/m1.xm (the directory must exist). Every run writes the same bytes.
#include <cstdio>
#include <string>

#include "tools/song/score.h"
#include "tools/song/xm_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plix-make-song OUTPUT_DIR\n");
        return 2;
    }
    plixsong::Module song;
    if (!plixsong::ComposeSong(song)) return 1;
    return plixsong::WriteXm(song, std::string(argv[1]) + "/m1.xm") ? 0 : 1;
}
