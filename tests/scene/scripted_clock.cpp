/*
 * Replaces the song clock with plain variables a test sets and reads; the read count is never
 * reset here.
 */
#include "tests/scene/scripted_clock.h"

#include "music/music.h"

namespace {
char fakeSong;  // only its address is used
}  // namespace

// Non-null, but must never be dereferenced.
FMUSIC_MODULE* song = reinterpret_cast<FMUSIC_MODULE*>(&fakeSong);

namespace plixtest {
int scriptedSongTime = 0;
int songTimeReads = 0;
FMUSIC_MODULE* songTimeAskedFor = nullptr;
}  // namespace plixtest

int FMUSIC_GetTime(FMUSIC_MODULE* module) {
    ++plixtest::songTimeReads;
    plixtest::songTimeAskedFor = module;
    return plixtest::scriptedSongTime;
}
