// Test hook of the sound library stand-in: never used by the program.
//
// The stand-in reports version 3.2, the interface it implements. A test of
// the program's version check makes it report another number instead.
#pragma once

// From now on, until PlatformStop, FSOUND_GetVersion answers `version`.
void SoundReportVersionForTesting(float version);
