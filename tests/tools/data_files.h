// The demo's data files as the tests see them: names, the sizes the
// picture generator makes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace plixtest {

struct ExpectedBitmap {
    const char* file;  // name inside Data/
    int width;         // px
    int height;        // px
    const char* role;  // what the demo shows it as
};

// One row per texture slot, slot k = file g(k+1).bmp.
inline const ExpectedBitmap kBitmaps[] = {
    {"g1.bmp", 256, 256, "zoom plate / spin-out front plate"},
    {"g2.bmp", 64, 64, "star glow"},
    {"g3.bmp", 256, 256, "spinning plate"},
    {"g4.bmp", 256, 256, "incoming plate"},
    {"g5.bmp", 32, 32, "particle glow"},
    {"g6.bmp", 256, 256, "first caption"},
    {"g7.bmp", 256, 256, "second caption"},
    {"g8.bmp", 128, 128, "blinking picture, late half"},
    {"g9.bmp", 128, 128, "blinking picture, early half"},
    {"g10.bmp", 256, 256, "third caption"},
    {"g11.bmp", 256, 256, "fourth caption"},
};

inline void PrintTo(const ExpectedBitmap& b, std::ostream* out) { *out << b.file << " (" << b.role << ")"; }

inline std::string DataPath(const std::string& name) { return std::string(PLIX_DATA_DIR) + "/" + name; }

}  // namespace plixtest
