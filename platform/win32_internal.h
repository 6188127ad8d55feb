// Between platform.cpp and win32.cpp only: not part of the stand-in surface.
#pragma once

// Video is running: the window calls may create windows from now on.
void PlatformMarkVideoStarted();

// Leaves any display mode the program switched to and shows the cursor.
void PlatformRestoreDisplay();
