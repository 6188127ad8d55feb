// OpenGL 1.1 and GLU, as the program draws with them.
//
// Include this instead of <GL/gl.h> and <GL/glu.h>: Windows' GL headers
// need <windows.h> before them, which platform/win32.h brings where it is
// underneath. What draws is the platform's GL: Mesa on the desktop (a
// compatibility context), the browser's WebGL under emscripten's
// fixed-function emulation on the page, opengl32 and glu32 on Windows.
#pragma once

#include "platform/win32.h"

#include <GL/gl.h>
#include <GL/glu.h>
