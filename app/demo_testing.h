// Test hook of the program: never used by the program itself.
//
// The program keeps its state in globals that are zero at process start
// (windowActive aside, which the entry point sets). A test binary that runs
// many cases in one process calls this after PlatformStop in each case's
// TearDown, so the next case starts as a fresh process would.
#pragma once

// Every global of the program back to its value at process start: keyDown,
// windowActive, finished, the render window's handles and fullScreen, the
// texture names (the loaded pictures are released), song, and the scene's
// random seed, stars and particles. The handles are only forgotten: the
// platform has already released what they named.
void ResetDemoStateForTesting();
