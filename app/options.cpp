/*
 * Walks the arguments once from left to right, overwriting the defaults of a DemoOptions, and
 * gives up at the first one it cannot take with a message in error.
 */
#include "app/options.h"

std::optional<DemoOptions> ParseDemoOptions(int argc, const char* const* argv, std::string& error) {
    DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            // Returns at once, so arguments after --help are not checked; a bad one before it has
            // already failed.
            options.help = true;
            return options;
        }
        if (arg != "--pace" && arg != "--display-mode") {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like: in "--pace --help" the second word is
        // the pace's value.
        const std::string value = argv[++i];
        if (arg == "--pace" && !ParsePace(value.c_str(), &options.pace)) {
            error = "--pace wants frame or 60, not \"" + value + "\"";
            return std::nullopt;
        }
        if (arg == "--display-mode" && !ParseDisplayMode(value.c_str(), &options.displayMode)) {
            error = "--display-mode wants desktop or switch, not \"" + value + "\"";
            return std::nullopt;
        }
    }
    return options;
}
