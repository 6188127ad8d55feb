// The song clock the scene reads, scripted for the tests.
//
// scripted_clock.cpp defines `song` as a fake handle and FMUSIC_GetTime
// answering scriptedSongTime, counting how often it was asked.
#pragma once

#include "platform/fmod.h"

namespace plixtest {

// The song time FMUSIC_GetTime answers, ms.
extern int scriptedSongTime;

// How often FMUSIC_GetTime was asked, and for which song the last time.
extern int songTimeReads;
extern FMUSIC_MODULE* songTimeAskedFor;

}  // namespace plixtest
