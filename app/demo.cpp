#include "app/demo.h"

#include "app/window_proc.h"
#include "music/music.h"
#include "render/render_window.h"
#include "scene/particle_cloud.h"
#include "scene/star_field.h"
#include "scene/timeline.h"

bool finished = false;

namespace {
constexpr const char* kTitle = "Plix Demo";
constexpr int kWidth = 640;   // px, outer size of the window
constexpr int kHeight = 480;  // px
constexpr int kBits = 16;     // bits per pixel asked of the display
}  // namespace

int RunDemo(HINSTANCE, HINSTANCE, char*, int) {
    MSG message{};
    finished = false;

    const int answer = MessageBoxA(nullptr, "Would You Like To Run In FullScreen Mode?",
                                   "Start FullScreen", MB_YESNO | MB_ICONQUESTION);
    // Anything but a clear No, a box that could not be shown included, means full screen.
    fullScreen = answer != IDNO;

    if (!OpenRenderWindow(kTitle, kWidth, kHeight, kBits, fullScreen)) {
        return 0;
    }

    // Stars draw their random values before the particles do.
    InitStarField();
    InitParticleCloud();
    StartMusic();

    while (!finished) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                finished = true;
            } else {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            continue;  // no frame on a pass that handled a message
        }
        if (windowActive && !DrawFrame()) {
            finished = true;
            continue;  // the demo is over: this frame is not presented
        }
        if (keyDown[VK_ESCAPE]) {
            finished = true;
        } else {
            SwapBuffers(deviceContext);
        }
    }

    StopMusic();
    CloseRenderWindow();
    return static_cast<int>(message.wParam);
}

int DemoMain() {
    windowActive = true;
    RunDemo(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
    return 0;
}
