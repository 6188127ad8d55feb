/*
 * Turns argv into a DemoOptions in one left-to-right pass that ends at the first argument it
 * cannot accept, so error describes that one alone.
 */
#include "app/options.h"

std::optional<DemoOptions> ParseDemoOptions(int argc, const char* const* argv, std::string& error) {
    DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            options.help = true;
            // Later arguments go unchecked: "--help --x" succeeds, while "--x --help" fails.
            return options;
        }
        if (arg != "--pace") {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = "--pace needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (!ParsePace(value.c_str(), &options.pace)) {
            error = "--pace wants frame or 60, not \"" + value + "\"";
            return std::nullopt;
        }
    }
    return options;
}
