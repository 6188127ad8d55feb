// Command line of plix.
#pragma once

#include <optional>
#include <string>

#include "scene/pace.h"

struct DemoOptions {
    Pace pace = Pace::Frame;  // how the star field and particle cloud advance
    bool help = false;        // print the usage and do nothing else
};

constexpr const char* kDemoUsage =
    "usage: plix [--pace frame|60]\n"
    "  --pace frame    the star field and the particle cloud take one step per drawn\n"
    "                  frame: their speed follows the display's rate (the default)\n"
    "  --pace 60       they take 60 steps per second of song time at any rate\n"
    "  --help          print this and exit\n";

// Parses argv; on a bad command line answers nothing and sets `error`.
std::optional<DemoOptions> ParseDemoOptions(int argc, const char* const* argv, std::string& error);
