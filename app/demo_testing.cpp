// The program's globals as at process start, for tests.
#include "app/demo_testing.h"

#include <algorithm>
#include <iterator>

#include "app/demo.h"
#include "app/window_proc.h"
#include "music/music.h"
#include "platform/glaux.h"
#include "render/render_window.h"
#include "render/texture_set.h"
#include "scene/scene_testing.h"

// The reset works on plain memory and needs no live window or GL context.
void ResetDemoStateForTesting() {
    std::fill(std::begin(keyDown), std::end(keyDown), FALSE);
    windowActive = false;
    finished = false;

    renderContext = nullptr;
    deviceContext = nullptr;
    windowHandle = nullptr;
    fullScreen = false;
    displayMode = DisplayMode::Desktop;
    for (int slot = 0; slot < kTextureCount; ++slot) {
        // The picture is freed while the slot still names it. Clearing the pointer straight after
        // keeps a second reset from freeing the same picture twice.
        auxFreeImage(textureImages[slot]);
        textureImages[slot] = nullptr;
        textures[slot] = 0;
    }

    song = nullptr;
    ResetSceneForTesting();
}
