// Device output through SDL's audio drivers: dummy (no sound, real time),
// disk (the mixed audio written to a file) and a driver that does not exist.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/fmod.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/reference_render.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_xm.h"

namespace {

using plixtest::CorpusPath;
using plixtest::ReferenceRender;
using plixtest::TinyXm;

using Clock = std::chrono::steady_clock;

// Waits (at most `limit`) until the song clock reaches `ms`, checking on the
// way that it never goes back. Answers the last reading.
int WaitForSongTime(FMUSIC_MODULE* song, int ms, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    int last = FMUSIC_GetTime(song);
    while (last < ms && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int now = FMUSIC_GetTime(song);
        EXPECT_GE(now, last);
        last = now;
    }
    return last;
}

FMUSIC_MODULE* LoadTiny(const std::string& dir) {
    plixtest::WriteBytes(dir + "/tiny.xm", TinyXm());
    return FMUSIC_LoadSong((dir + "/tiny.xm").c_str());
}

TEST(SoundOutput, DummyDriverPlaysAndTheClockRuns) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0)) << "error " << FSOUND_GetError();
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0));  // once only
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_BUSY);
    const plixtest::TempDir dir("plix-music");
    FMUSIC_MODULE* song = LoadTiny(dir.path().string());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(FMUSIC_GetTime(song), 0);
    EXPECT_TRUE(FMUSIC_PlaySong(song));
    // The song is 1.92 s long and loops: the clock counts on past its end.
    EXPECT_GE(WaitForSongTime(song, 2500, std::chrono::seconds(20)), 2500);
    EXPECT_TRUE(FMUSIC_FreeSong(song));
    FSOUND_Close();
}

// The disk driver writes what the callback mixed; after the silence it
// wrote before the song started, that is libopenmpt's render of the song.
void ExpectDiskOutputIsTheRender(const std::vector<std::uint8_t>& data, const std::string& path,
                                 int playMs) {
    const plixtest::TempDir dir("plix-music");
    const std::string outPath = dir.File("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", outPath.c_str(), 1);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0)) << "error " << FSOUND_GetError();
    FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(song, nullptr) << "error " << FSOUND_GetError();
    FMUSIC_PlaySong(song);
    EXPECT_GE(WaitForSongTime(song, playMs, std::chrono::seconds(30)), playMs);
    FSOUND_Close();  // closes the device and its file

    const std::vector<std::uint8_t> bytes = plixtest::ReadBytes(outPath);
    const std::size_t frames = bytes.size() / 4;
    ASSERT_GE(frames, static_cast<std::size_t>(playMs) * 441 / 10);
    std::vector<std::int16_t> written(2 * frames);
    for (std::size_t i = 0; i < written.size(); ++i) {
        written[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    std::size_t lead = 0;  // silent frames before the song
    while (lead < frames && written[2 * lead] == 0 && written[2 * lead + 1] == 0) ++lead;
    ASSERT_LT(lead, frames) << "the device wrote only silence";

    const std::vector<std::int16_t> reference = ReferenceRender(data, static_cast<int>(frames));
    std::size_t songStart = 0;  // where the song's own leading silence ends
    while (reference[2 * songStart] == 0 && reference[2 * songStart + 1] == 0) ++songStart;
    ASSERT_GE(lead, songStart);
    const std::size_t offset = lead - songStart;  // frames of device silence
    std::size_t differing = 0;
    for (std::size_t i = 2 * offset; i < written.size(); ++i) {
        differing += written[i] != reference[i - 2 * offset];
    }
    EXPECT_EQ(differing, 0u) << "of " << written.size() - 2 * offset << " samples";
}

TEST(SoundOutput, DiskDriverFileIsLibopenmptsRenderOfTheTinySong) {
    const plixtest::TempDir dir("plix-music");
    plixtest::WriteBytes(dir.File("tiny.xm"), TinyXm());
    ExpectDiskOutputIsTheRender(TinyXm(), dir.File("tiny.xm"), 2500);
}

TEST(SoundOutput, DiskDriverFileIsLibopenmptsRenderOfARealSong) {
    PLIX_NEED_CORPUS("xm/music/drozerix_sexxxy_bit_3.xm");
    const std::string path = CorpusPath("xm/music/drozerix_sexxxy_bit_3.xm");
    ExpectDiskOutputIsTheRender(plixtest::ReadBytes(path), path, 2000);
}

TEST(SoundOutput, NoDeviceFailsWithCodeThreeAndTheClockStillRuns) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);
    FSOUND_Close();
    EXPECT_EQ(FMUSIC_LoadSong("Data/m1.xm"), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    // Without a song the clock is real time since its first reading.
    const int first = FMUSIC_GetTime(nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_GE(WaitForSongTime(nullptr, 100, std::chrono::seconds(10)), 100);
}

}  // namespace
