// Command line of plix.
#pragma once

#include <optional>
#include <string>

#include "render/render_window.h"
#include "scene/pace.h"

struct DemoOptions {
    Pace pace = Pace::Frame;                       // how the star field and particle cloud advance
    DisplayMode displayMode = DisplayMode::Desktop;  // what full screen does to the display
    bool help = false;                             // print the usage and do nothing else
};

constexpr const char* kDemoUsage =
    "usage: plix [--pace frame|60] [--display-mode desktop|switch]\n"
    "  --pace frame    the star field and the particle cloud take one step per drawn\n"
    "                  frame: their speed follows the display's rate (the default)\n"
    "  --pace 60       they take 60 steps per second of song time at any rate\n"
    "  --display-mode desktop\n"
    "                  full screen keeps the display's own mode and resolution: the\n"
    "                  picture is drawn at it, 4:3 between black bars (the default)\n"
    "  --display-mode switch\n"
    "                  full screen switches the display to 640x480, as the demo\n"
    "                  first did, and back at the end\n"
    "  --help          print this and exit\n";

// Parses argv; on a bad command line answers nothing and sets `error`.
std::optional<DemoOptions> ParseDemoOptions(int argc, const char* const* argv, std::string& error);
