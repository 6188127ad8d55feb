// FMUSIC_LoadSong on real, malformed, cut-short and foreign files: a song,
// or a clean failure with the error code the message texts are bound to.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/fmod.h"
#include "platform/platform.h"
#include "platform/sound/offline.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_xm.h"

namespace {

using plixtest::CorpusPath;
using plixtest::TinyXm;

// Each test gets a new fixture object, and with it a folder of its own and a fresh start of
// platform and sound. Tests hand bytes to LoadBytes, which writes them to a file for LoadPath, or
// give LoadPath a file directly. Tests that check the returned pointer itself call
// FMUSIC_LoadSong.
class SoundLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformStart(plixtest::HeadlessConfig()));
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    }
    // GoogleTest runs this even when an ASSERT in SetUp has failed, so it can meet a start that
    // got only half way.
    void TearDown() override {
        FSOUND_Close();
        PlatformStop();
    }

    // Loads `data` from a file; answers the error code (0 = loaded) and
    // checks that a loaded song plays without faults.
    int LoadBytes(const std::vector<std::uint8_t>& data) {
        const std::string path = dir + "/song.xm";
        plixtest::WriteBytes(path, data);
        return LoadPath(path);
    }
    int LoadPath(const std::string& path) {
        FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
        if (song == nullptr) return FSOUND_GetError();
        FMUSIC_PlaySong(song);
        // One second of stereo: 44100 frames of 2 samples make 88200. The audio is not compared;
        // mixing it makes the player walk through the loaded data.
        std::vector<std::int16_t> audio(2 * 44100);
        SoundOfflineMix(audio.data(), 44100);
        FMUSIC_FreeSong(song);
        return 0;
    }

    // Members are initialised in the order they are declared, so tempDir_ has to stand before dir,
    // which is built from its path.
    const plixtest::TempDir tempDir_{"plix-music"};
    const std::string dir = tempDir_.path().string();
};

TEST_F(SoundLoad, RealSongsLoad) {
    const char* songs[] = {
        "xm/music/drozerix_sexxxy_bit_3.xm",     "xm/music/drozerix_crush.xm",
        "xm/music/drozerix_war_path.xm",         "xm/music/drozerix_dream_candy.xm",
        "xm/features/openmpt_test.xm",           "xm/features/libxm_sample-ping-pong.xm",
        "xm/features/libxm_volume-envelope.xm",  "xm/features/libxm_pos_jump.xm",
    };
    PLIX_NEED_CORPUS(songs[0]);
    for (const char* name : songs) {
        ASSERT_TRUE(plixtest::InCorpus(name)) << name << " missing from the corpus";
        const std::string path = CorpusPath(name);
        EXPECT_EQ(LoadPath(path), 0) << name;
    }
    EXPECT_EQ(LoadBytes(TinyXm()), 0);
}

TEST_F(SoundLoad, MalformedSongsLoadOrFailWithACodeFromTheTable) {
    const char* files[] = {
        "xm/malformed/libxmp_load_xm_orders_mismatch.xm",
        "xm/malformed/libxmp_load_xm_zero_samples.xm",
        "xm/malformed/libxmp_load_xm_invalid_instsize.xm",
        "xm/malformed/libxmp_format_xm_pattrunc.xm",
    };
    PLIX_NEED_CORPUS(files[0]);
    for (const char* name : files) {
        const int code = LoadPath(CorpusPath(name));
        if (code != 0) {
            EXPECT_TRUE(code == FMOD_ERR_FILE_FORMAT || code == FMOD_ERR_FILE_BAD ||
                        code == FMOD_ERR_MEMORY || code == FMOD_ERR_VERSION)
                << name << " gave " << code;
        }
    }
}

TEST_F(SoundLoad, EveryCutOfTheTinySongIsABrokenFile) {
    const std::vector<std::uint8_t> whole = TinyXm();
    // If the whole song did not load, the failures of its cuts would prove nothing.
    ASSERT_EQ(LoadBytes(whole), 0);
    // The longest cut lacks just the last byte. Files under 17 bytes are left out of this claim;
    // the empty one, for example, is expected to give FMOD_ERR_FILE_FORMAT.
    for (std::size_t size = 17; size < whole.size(); ++size) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + size);
        EXPECT_EQ(LoadBytes(cut), FMOD_ERR_FILE_BAD) << "cut to " << size << " bytes";
    }
}

TEST_F(SoundLoad, ARealSongCutShortIsABrokenFile) {
    PLIX_NEED_CORPUS("xm/music/drozerix_war_path.xm");
    const std::string path = CorpusPath("xm/music/drozerix_war_path.xm");
    // The song must have at least 1000 bytes: sizes are unsigned, so whole.size() - 1000 would
    // wrap to a huge number for a shorter one.
    const std::vector<std::uint8_t> whole = plixtest::ReadBytes(path);
    // Inside the patterns, inside the samples, and one byte short.
    for (std::size_t size : {std::size_t{400}, whole.size() / 4, whole.size() / 2,
                             whole.size() - 1000, whole.size() - 1}) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + size);
        EXPECT_EQ(LoadBytes(cut), FMOD_ERR_FILE_BAD) << "cut to " << size << " bytes";
    }
}

TEST_F(SoundLoad, FilesThatAreNoModuleHaveAnUnknownFormat) {
    std::mt19937 random(1234);
    std::vector<std::uint8_t> noise(8192);
    for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
    EXPECT_EQ(LoadBytes(noise), FMOD_ERR_FILE_FORMAT);
    // An empty file does exist, so it counts as an unknown format and not as a missing file.
    EXPECT_EQ(LoadBytes({}), FMOD_ERR_FILE_FORMAT);
    const std::string text = "This is a text file, not a song.\n";
    EXPECT_EQ(LoadBytes(std::vector<std::uint8_t>(text.begin(), text.end())), FMOD_ERR_FILE_FORMAT);
}

TEST_F(SoundLoad, MissingFilesAreNotFound) {
    EXPECT_EQ(FMUSIC_LoadSong((dir + "/no-such-song.xm").c_str()), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(FMUSIC_LoadSong(dir.c_str()), nullptr);  // a folder is no song file
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_NOTFOUND);
}

TEST_F(SoundLoad, DamagedSongsLoadOrFailCleanly) {
    // Bytes of the tiny song overwritten at random, in headers and data alike.
    const std::vector<std::uint8_t> whole = TinyXm();
    std::mt19937 random(99);
    std::uniform_int_distribution<std::size_t> where(0, whole.size() - 1);
    for (int variant = 0; variant < 300; ++variant) {
        std::vector<std::uint8_t> damaged = whole;
        // Variants 0, 1, 2 and 3 get 1, 2, 3 and 4 hits, and variant 4 starts over with 1. A hit
        // may write the value already there, so a variant can even equal the whole song; 0 is then
        // the right answer.
        for (int hit = 0; hit < 1 + variant % 4; ++hit) {
            damaged[where(random)] = static_cast<std::uint8_t>(random());
        }
        const int code = LoadBytes(damaged);
        EXPECT_TRUE(code == 0 || code == FMOD_ERR_FILE_FORMAT || code == FMOD_ERR_FILE_BAD ||
                    code == FMOD_ERR_MEMORY)
            << "variant " << variant << " gave " << code;
    }
}

TEST_F(SoundLoad, ASongTooBigForMemoryIsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
#else
    // A 60 MiB file (sparse: it takes no disk), within the size a song may
    // have, and an address space with 16 MiB to spare: too small to hold it.
    const std::string path = dir + "/huge.xm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(ftruncate(fileno(file), 60LL << 20), 0);
    std::fclose(file);

    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    // The first number in statm is the total virtual size in pages, the same quantity that
    // RLIMIT_AS limits.
    ASSERT_EQ(std::fscanf(statm, "%ld", &pages), 1);
    std::fclose(statm);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit tight = old;
    // With 50000 pages of 4096 bytes in use the limit is 204800000 + 16777216 = 221577216 bytes.
    // Only the soft limit changes; the copied hard limit stays, so the old value can be set again
    // without privileges.
    tight.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (16ULL << 20);  // bytes
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
    // No expectation stands between here and the restored limit: a failed one builds its message
    // in memory that may not be there, and an early return would leave the limit on the whole
    // process.
    const int code = FSOUND_GetError();
    setrlimit(RLIMIT_AS, &old);
    std::remove(path.c_str());
    EXPECT_EQ(song, nullptr);
    EXPECT_EQ(code, FMOD_ERR_MEMORY);
#endif
}

TEST_F(SoundLoad, AFileLargerThanAnySongIsABrokenFile) {
    // 4 GiB (sparse): refused from its size, before memory is taken for it.
    const std::string path = dir + "/huge.xm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // 4LL << 30 is 4294967296, one more than 32 bits can hold. Cut down to 32 bits the size would
    // be 0, as for the empty file, which gives another error code.
    ASSERT_EQ(ftruncate(fileno(file), 4LL << 30), 0);
    std::fclose(file);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
    const int code = FSOUND_GetError();
    std::remove(path.c_str());
    EXPECT_EQ(song, nullptr);
    EXPECT_EQ(code, FMOD_ERR_FILE_BAD);
}

TEST_F(SoundLoad, AFifoIsNotASongFileAndDoesNotBlock) {
    // Nobody writes to the FIFO: opening it for reading must not wait.
    const std::string path = dir + "/fifo.xm";
    // Mode 0600 lets the owner read, so the refusal comes from the kind of file and not from its
    // permissions.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
    const int code = FSOUND_GetError();
    std::remove(path.c_str());
    EXPECT_EQ(song, nullptr);
    EXPECT_EQ(code, FMOD_ERR_FILE_NOTFOUND);
}

// A plain TEST, so the fixture's FSOUND_Init does not run. The code has to name the missing
// initialisation, whether or not the file exists.
TEST(SoundLoadWithoutInit, FailsAsUninitialised) {
    EXPECT_EQ(FMUSIC_LoadSong("Data/m1.xm"), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    EXPECT_FALSE(FMUSIC_FreeSong(nullptr));
    FSOUND_Close();  // also fine when init never ran
}

}  // namespace
