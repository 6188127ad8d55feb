// StartMusic and StopMusic: the version check, one message box per failure
// with its text and caption, and a silent demo whose clock still runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/demo_testing.h"
#include "music/music.h"
#include "platform/fmod.h"
#include "platform/platform.h"
#include "platform/sound/offline.h"
#include "platform/sound/testing.h"
#include "platform/win32.h"
#include "tests/support/files.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_xm.h"

namespace {

using plixtest::TinyXm;

// What one call of the message box callback received. Start's callback appends these in call
// order, so a test sees both how many boxes came up and what each one said.
struct Box {
    std::string text;
    std::string caption;
    unsigned type;
};

class StartMusicTest : public ::testing::Test {
protected:
    // The platform and the program as a fresh process has them.
    void TearDown() override {
        // The platform stops while `boxes` still exists, because its message box callback writes
        // there through the captured fixture pointer.
        PlatformStop();
        ResetDemoStateForTesting();
        std::filesystem::current_path(startDir_);  // out of the folder before it goes
    }

    // Starts the platform with boxes answered here, in a working folder
    // whose Data/m1.xm is `songFile` (none when null).
    void Start(PlatformConfig::Sound sound, const std::vector<std::uint8_t>* songFile) {
        // The configuration has to be complete before PlatformStart, which gets both the sound
        // output and the callback from it. The folder comes afterwards, since StartMusic is what
        // needs the song.
        PlatformConfig config = plixtest::HeadlessConfig();
        config.sound = sound;
        config.answerMessageBox = [this](const char* text, const char* caption, unsigned type) {
            boxes.push_back({text, caption, type});
            return IDOK;
        };
        ASSERT_TRUE(PlatformStart(config));
        EnterFolderWith(songFile);
    }

    // Moves to a fresh working folder whose Data/m1.xm is `songFile`.
    void EnterFolderWith(const std::vector<std::uint8_t>* songFile) {
        // emplace destroys the previous TempDir before it makes the next, so a test that calls
        // this repeatedly holds one folder at a time. Until the chdir below the process still
        // stands in the former folder, hence paths built from `dir` and not relative ones.
        folder_.emplace("plix-music");
        const std::string dir = folder_->path().string();
        if (songFile != nullptr) {
            ASSERT_EQ(mkdir((dir + "/Data").c_str(), 0700), 0);
            plixtest::WriteBytes(dir + "/Data/m1.xm", *songFile);
        }
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    // The count is asserted first, so boxes[0] is not read when no box came up. A second box fails
    // here too.
    void ExpectOneBox(const std::string& text, const std::string& caption) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].type, MB_OK);
    }

    std::vector<Box> boxes;

private:
    // Taken when the fixture is constructed, before Start changes directory. GoogleTest builds a
    // new fixture for each test, so TearDown must restore the directory or the next one would
    // record the wrong place.
    const std::filesystem::path startDir_ = std::filesystem::current_path();
    std::optional<plixtest::TempDir> folder_;  // the working folder while a case runs
};

TEST_F(StartMusicTest, PlaysTheSongWithoutABox) {
    const std::vector<std::uint8_t> tiny = TinyXm();
    Start(PlatformConfig::Sound::Offline, &tiny);
    StartMusic();
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(song, nullptr);
    // The offline clock moves only by the amount given here, so the song time can be compared
    // exactly: 40 in, 40 out.
    SoundOfflineAdvanceClock(40);
    EXPECT_EQ(FMUSIC_GetTime(song), 40);
    // Two 16-bit samples for each of 4410 frames. The vector starts zeroed, so a non-zero sample
    // must come from the mixer; the note on row 0 makes this first stretch audible.
    std::vector<std::int16_t> audio(2 * 4410);
    SoundOfflineMix(audio.data(), 4410);
    bool sound = false;
    for (std::int16_t sample : audio) sound = sound || sample != 0;
    EXPECT_TRUE(sound);
    StopMusic();
    EXPECT_EQ(song, nullptr);
}

TEST_F(StartMusicTest, ANewerLibraryShowsOnlyTheVersionBox) {
    const std::vector<std::uint8_t> tiny = TinyXm();
    Start(PlatformConfig::Sound::Offline, &tiny);
    SoundReportVersionForTesting(3.21f);
    StartMusic();
    ExpectOneBox("Error : You are using the wrong DLL version!", "Error!!!");
    EXPECT_EQ(song, nullptr);
    // The library was not started: loading is refused as uninitialised.
    EXPECT_EQ(FMUSIC_LoadSong("Data/m1.xm"), nullptr);
    // The null song alone doesn't tell why loading failed; the error code separates a library that
    // was not started from a missing or bad file.
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    StopMusic();
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(StartMusicTest, ThisVersionAndOlderOnesPass) {
    const std::vector<std::uint8_t> tiny = TinyXm();
    Start(PlatformConfig::Sound::Offline, &tiny);
    // 3.2009 is above 3.2 and still passes, while 3.21 below is refused, so the check tolerates a
    // small excess. `boxes` is not cleared between rounds: one box would fail the later rounds as
    // well.
    for (float version : {3.2f, 3.2009f, 3.0f, 1.0f}) {
        SoundReportVersionForTesting(version);
        StartMusic();
        EXPECT_TRUE(boxes.empty()) << "version " << version;
        EXPECT_NE(song, nullptr) << "version " << version;
        StopMusic();
    }
    for (float version : {3.21f, 3.3f, 4.0f}) {
        SoundReportVersionForTesting(version);
        boxes.clear();
        StartMusic();
        EXPECT_EQ(boxes.size(), 1u) << "version " << version;
        EXPECT_EQ(song, nullptr) << "version " << version;
        StopMusic();
    }
}

TEST_F(StartMusicTest, NoOutputDeviceShowsItsTextAndTheClockRunsInRealTime) {
    // Set before Start, so the environment already names the driver when the device is opened. No
    // SDL driver has this name, so opening fails on a machine with a sound card too.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::vector<std::uint8_t> tiny = TinyXm();
    Start(PlatformConfig::Sound::Device, &tiny);
    StartMusic();
    ExpectOneBox("Error initializing output device.", "Error!");
    EXPECT_EQ(song, nullptr);
    // `song` is null here, and the clock must still advance for it.
    const int first = FMUSIC_GetTime(song);
    int last = first;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends once the time has grown by 100, for example from 3 to 103, or after ten seconds, so a
    // stopped clock fails the test and doesn't hang it.
    while (last < first + 100 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        last = FMUSIC_GetTime(song);
    }
    EXPECT_GE(last, first + 100);
    StopMusic();
    EXPECT_EQ(boxes.size(), 1u);
}

// Song files that cannot be played, and the text each one shows.
struct BadSong {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool present;      // false: no Data/m1.xm at all
    const char* text;
};

TEST_F(StartMusicTest, EachBadSongShowsOneBoxWithItsText) {
    const std::vector<std::uint8_t> tiny = TinyXm();
    // Each case has its own expected text: no file at all, a valid song without its last 10 bytes,
    // and 4000 equal bytes that form no module.
    const std::vector<BadSong> cases = {
        {"missing", {}, false, "File not found"},
        {"cut short", std::vector<std::uint8_t>(tiny.begin(), tiny.end() - 10), true,
         "Error loading file"},
        {"not a module", std::vector<std::uint8_t>(4000, 0x5A), true, "Unknown file format"},
    };
    // The platform starts once, without a song; the loop then only swaps the working folder, so
    // one failure must not spoil the next attempt.
    Start(PlatformConfig::Sound::Offline, nullptr);
    for (const BadSong& bad : cases) {
        SCOPED_TRACE(bad.name);
        boxes.clear();
        EnterFolderWith(bad.present ? &bad.bytes : nullptr);
        StartMusic();
        ExpectOneBox(bad.text, "Error!");
        EXPECT_EQ(song, nullptr);
        StopMusic();
        EXPECT_EQ(boxes.size(), 1u);
    }
}

TEST_F(StartMusicTest, TheSameFailuresOnTheDummyDevice) {
    // SDL's dummy driver opens without hardware, so StartMusic gets past the output device and
    // fails at the missing file. A device failure would show the other text.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Start(PlatformConfig::Sound::Device, nullptr);
    StartMusic();
    ExpectOneBox("File not found", "Error!");
    StopMusic();
}

TEST_F(StartMusicTest, StopWithoutStartIsSafe) {
    Start(PlatformConfig::Sound::Offline, nullptr);
    // The first call has no StartMusic before it, the second follows another stop; neither may
    // show a box.
    StopMusic();
    StopMusic();
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
