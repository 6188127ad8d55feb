// Offline mode: the song is mixed on request, sample for sample as
// libopenmpt renders it, and the clock moves only when told to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fmod.h"
#include "platform/platform.h"
#include "platform/sound/offline.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/headless.h"
#include "tests/support/reference_render.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_xm.h"

namespace {

using plixtest::CorpusPath;
using plixtest::ReferenceRender;
using plixtest::TinyXm;
using plixtest::kTinyXmSeconds;

class SoundOffline : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformStart(plixtest::HeadlessConfig()));
        // Offline output needs no device, not even a driver that exists.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    }
    void TearDown() override {
        FSOUND_Close();
        PlatformStop();
    }

    FMUSIC_MODULE* Load(const std::vector<std::uint8_t>& data) {
        const std::string path = dir + "/song.xm";
        plixtest::WriteBytes(path, data);
        return FMUSIC_LoadSong(path.c_str());
    }

    // Mixes `frames` frames in uneven pieces, as a capture tool would per video frame.
    static std::vector<std::int16_t> MixInPieces(int frames) {
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
        const int pieces[] = {735, 736, 1, 4096, 333};  // frames
        int done = 0;
        for (int i = 0; done < frames; ++i) {
            const int take = std::min(pieces[i % 5], frames - done);
            EXPECT_EQ(SoundOfflineMix(out.data() + 2 * done, take), take);
            done += take;
        }
        return out;
    }

    const plixtest::TempDir tempDir_{"plix-music"};
    const std::string dir = tempDir_.path().string();
};

TEST_F(SoundOffline, ClockMovesOnlyWhenTold) {
    FMUSIC_MODULE* song = Load(TinyXm());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(FMUSIC_GetTime(song), 0);  // loaded, not playing
    FMUSIC_PlaySong(song);
    EXPECT_EQ(FMUSIC_GetTime(song), 0);
    std::vector<std::int16_t> audio(2 * 44100);
    SoundOfflineMix(audio.data(), 44100);
    EXPECT_EQ(FMUSIC_GetTime(song), 0);  // mixing does not move the clock

    SoundOfflineAdvanceClock(1234);
    EXPECT_EQ(FMUSIC_GetTime(song), 1234);
    EXPECT_EQ(FMUSIC_GetTime(nullptr), 1234);
    SoundOfflineAdvanceClock(1000);  // never back
    EXPECT_EQ(FMUSIC_GetTime(song), 1234);

    // Past the end of the song (1.92 s) the clock keeps counting.
    SoundOfflineAdvanceClock(125001);
    EXPECT_EQ(FMUSIC_GetTime(song), 125001);
}

TEST_F(SoundOffline, PlayingStartsTheSongClockAtZero) {
    SoundOfflineAdvanceClock(500);  // e.g. time spent before the song starts
    FMUSIC_MODULE* song = Load(TinyXm());
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);
    EXPECT_EQ(FMUSIC_GetTime(song), 0);
    SoundOfflineAdvanceClock(2500);
    EXPECT_EQ(FMUSIC_GetTime(song), 2000);
    EXPECT_EQ(FMUSIC_GetTime(nullptr), 2500);
}

TEST_F(SoundOffline, MixEqualsLibopenmptsRenderAcrossTheLoop) {
    const std::vector<std::uint8_t> data = TinyXm();
    FMUSIC_MODULE* song = Load(data);
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);
    const int frames = static_cast<int>(3.5 * kTinyXmSeconds * 44100);  // three loops and a half
    const std::vector<std::int16_t> mixed = MixInPieces(frames);
    const std::vector<std::int16_t> reference = ReferenceRender(data, frames);
    ASSERT_EQ(mixed.size(), reference.size());
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        ASSERT_EQ(mixed[i], reference[i]) << "sample " << i;
    }
    // The song loops: the last pass is not silent.
    long long energy = 0;
    for (std::size_t i = mixed.size() - 44100; i < mixed.size(); ++i) energy += std::abs(mixed[i]);
    EXPECT_GT(energy, 0);
}

TEST_F(SoundOffline, MixEqualsLibopenmptsRenderForARealSong) {
    PLIX_NEED_CORPUS("xm/music/drozerix_sexxxy_bit_3.xm");
    const std::string path = CorpusPath("xm/music/drozerix_sexxxy_bit_3.xm");
    FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);
    const int frames = 20 * 44100;
    const std::vector<std::int16_t> mixed = MixInPieces(frames);
    const std::vector<std::int16_t> reference = ReferenceRender(plixtest::ReadBytes(path), frames);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < mixed.size(); ++i) differing += mixed[i] != reference[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(SoundOffline, PlayingAgainStartsFromTheBeginning) {
    const std::vector<std::uint8_t> data = TinyXm();
    FMUSIC_MODULE* song = Load(data);
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);
    std::vector<std::int16_t> first(2 * 22050), again(2 * 22050);
    SoundOfflineMix(first.data(), 22050);
    SoundOfflineAdvanceClock(700);
    FMUSIC_PlaySong(song);
    EXPECT_EQ(FMUSIC_GetTime(song), 0);
    SoundOfflineMix(again.data(), 22050);
    // The second start plays the same notes; libopenmpt's seek may differ
    // from a fresh start only in its smoothing, so compare loudness.
    long long firstEnergy = 0, againEnergy = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        firstEnergy += std::abs(first[i]);
        againEnergy += std::abs(again[i]);
    }
    EXPECT_GT(firstEnergy, 0);
    EXPECT_NEAR(static_cast<double>(againEnergy), static_cast<double>(firstEnergy), 0.05 * firstEnergy);
}

TEST_F(SoundOffline, NoSongMixesSilence) {
    std::vector<std::int16_t> audio(2 * 1000, 123);
    EXPECT_EQ(SoundOfflineMix(audio.data(), 1000), 1000);
    for (std::int16_t sample : audio) ASSERT_EQ(sample, 0);
}

}  // namespace
