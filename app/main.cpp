// plix: the demo on the user's display and sound card.
#include "app/demo.h"
#include "platform/platform.h"

int main() {
    // The demo takes no options; without a display the stand-ins report
    // their failures and the demo ends the way it would without one.
    PlatformStart(PlatformConfig{});
    return DemoMain();
}
