// plix: the demo on the user's display and sound card.
#include <cstdio>
#include <string>

#include "app/demo.h"
#include "app/options.h"
#include "platform/platform.h"
#include "render/render_window.h"
#include "scene/pace.h"

int main(int argc, char** argv) {
    std::string error;
    const std::optional<DemoOptions> options = ParseDemoOptions(argc, argv, error);
    if (!options || options->help) {
        PlatformStartProcess();  // where the lines below go
        if (!options) {
            std::fprintf(stderr, "plix: %s\nTry \"plix --help\" for the usage.\n", error.c_str());
            return 2;
        }
        std::fputs(kDemoUsage, stdout);
        return 0;
    }
    paceState.pace = options->pace;
    displayMode = options->displayMode;

    // Without a display the stand-ins report their failures and the demo
    // ends the way it would without one.
    PlatformStart(PlatformConfig{});
    return DemoMain();
}
