// plix-capture end to end: the real binary on the real program logic, in a
// scratch working directory whose bitmaps are solid white (so pictures are
// predictable) and whose song is the demo's own.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bmp_writer.h"
#include "tests/support/reference_render.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSong = fs::path(PLIX_SOURCE_DIR) / "Data" / "m1.xm";

std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CaptureRun {
    int exitCode;
    std::string stderrText;
};

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kSong)) << kSong << " is missing: regenerate the demo's data";
        char pattern[] = "/tmp/plix-capture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directory(dir / "Data");
        for (int n = 1; n <= 11; ++n) {
            ASSERT_NO_THROW(bitmaptest::WriteSolidBmp((dir / ("Data/g" + std::to_string(n) + ".bmp")).string(),
                                                       8, {255, 255, 255}));
        }
        fs::copy_file(kSong, dir / "Data/m1.xm");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs plix-capture in the scratch directory; `env` prefixes the command.
    CaptureRun Capture(const std::string& args, const std::string& env = "") {
        const fs::path err = dir / "stderr.txt";
        const std::string command = "cd '" + dir.string() + "' && " + env + " '" PLIX_CAPTURE "' " + args +
                                    " 2>'" + err.string() + "' >/dev/null";
        const int status = std::system(command.c_str());
        const auto text = ReadAll(err);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(text.begin(), text.end())};
    }

    fs::path dir;
};

// Frame k of a capture at N/D frames per second is drawn at floor(k x 1000 x D / N) ms.
std::int64_t SongTimeOf(std::int64_t k, std::int64_t n, std::int64_t d) { return k * 1000 * d / n; }

std::vector<std::int64_t> FramesBetween(std::int64_t fromMs, std::int64_t toMs, std::int64_t n, std::int64_t d) {
    std::vector<std::int64_t> frames;
    for (std::int64_t k = 0; SongTimeOf(k, n, d) <= toMs; ++k) {
        if (SongTimeOf(k, n, d) >= fromMs) frames.push_back(k);
    }
    return frames;
}

std::string FrameName(std::int64_t k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(k));
    return name;
}

std::vector<std::int16_t> WavSamples(const fs::path& path) {
    const std::vector<char> bytes = ReadAll(path);
    EXPECT_GE(bytes.size(), 44u);
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44 + 2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[45 + 2 * i]) << 8));
    }
    return samples;
}

// RGB of one pixel of a PNG frame (x from the left, y from the top).
std::array<int, 3> PixelAt(const fs::path& path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST_F(CaptureTest, FramesAndSoundAreDeterministicAndSampleExact) {
    const CaptureRun first = Capture("--from 1400 --to 1600 a");
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(Capture("--from 1400 --to 1600 b").exitCode, 0);

    const std::vector<std::int64_t> frames = FramesBetween(1400, 1600, 60, 1);
    for (std::int64_t k : frames) {
        ASSERT_TRUE(fs::exists(dir / "a" / FrameName(k))) << FrameName(k);
        EXPECT_EQ(ReadAll(dir / "a" / FrameName(k)), ReadAll(dir / "b" / FrameName(k))) << FrameName(k);
    }
    EXPECT_FALSE(fs::exists(dir / "a" / FrameName(frames.front() - 1)));
    EXPECT_FALSE(fs::exists(dir / "a" / FrameName(frames.back() + 1)));
    EXPECT_EQ(ReadAll(dir / "a/audio.wav"), ReadAll(dir / "b/audio.wav"));

    // The sound of exactly those frames: samples [k0 x 44100 / 60, (k1 + 1) x 44100 / 60).
    const std::int64_t firstSample = frames.front() * 44100 / 60;
    const std::int64_t endSample = (frames.back() + 1) * 44100 / 60;
    const std::vector<std::int16_t> wav = WavSamples(dir / "a/audio.wav");
    ASSERT_EQ(static_cast<std::int64_t>(wav.size()), (endSample - firstSample) * 2);
    const std::vector<char> songFile = ReadAll(kSong);
    const std::vector<std::int16_t> reference =
        ReferenceRender(std::vector<std::uint8_t>(songFile.begin(), songFile.end()), static_cast<std::size_t>(endSample));
    EXPECT_TRUE(std::equal(wav.begin(), wav.end(), reference.begin() + firstSample * 2));
    EXPECT_TRUE(std::any_of(wav.begin(), wav.end(), [](std::int16_t s) { return s != 0; })) << "silent";
}

TEST_F(CaptureTest, FrameAtSongTime1500ShowsTheFirstCaptionHalfWayIn) {
    ASSERT_EQ(Capture("--from 1500 --to 1500 --no-audio out").exitCode, 0);
    const fs::path frame = dir / "out" / FrameName(90);  // 1500 ms at 60 fps
    ASSERT_TRUE(fs::exists(frame));
    // The caption's left edge, x0 = 2.5 view units at depth 5, lands at
    // (1 + 2.5 / 5 x cot(22.5 deg) / (4 / 3)) x 320 = 609.7 px; it spans
    // y = -2..0, rows 240..472 from the top.
    EXPECT_EQ(PixelAt(frame, 605, 400), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 614, 400), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 630, 230), (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(fs::exists(dir / "out/audio.wav"));
}

TEST_F(CaptureTest, FractionalFrameRateNamesFramesByTheirIndex) {
    ASSERT_EQ(Capture("--fps 60000/1001 --from 1000 --to 1100 --no-audio out").exitCode, 0);
    const std::vector<std::int64_t> frames = FramesBetween(1000, 1100, 60000, 1001);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "out")) files += entry.path().extension() == ".png";
    EXPECT_EQ(files, frames.size());
    for (std::int64_t k : frames) EXPECT_TRUE(fs::exists(dir / "out" / FrameName(k))) << k;
}

TEST_F(CaptureTest, VideoHasPictureAndSoundOfTheRightLength) {
    const CaptureRun run = Capture("--from 2000 --to 2500 clip.mp4");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::string probe = "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames "
                              "-of csv=p=0 '" + (dir / "clip.mp4").string() + "' > '" + (dir / "probe.txt").string() + "'";
    ASSERT_EQ(std::system(probe.c_str()), 0);
    const auto text = ReadAll(dir / "probe.txt");
    const std::string streams(text.begin(), text.end());
    EXPECT_NE(streams.find("video," + std::to_string(FramesBetween(2000, 2500, 60, 1).size())), std::string::npos)
        << streams;
    EXPECT_NE(streams.find("audio,"), std::string::npos) << streams;
    EXPECT_FALSE(fs::exists(dir / "clip.mp4.video.mkv")) << "temporary picture file left behind";
    EXPECT_FALSE(fs::exists(dir / "clip.mp4.audio.wav")) << "temporary sound file left behind";
}

TEST_F(CaptureTest, InterruptLeavesAPlayablePartialVideo) {
    const fs::path err = dir / "stderr.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(99);
        std::freopen(err.c_str(), "w", stderr);
        execl(PLIX_CAPTURE, PLIX_CAPTURE, "whole.mkv", static_cast<char*>(nullptr));
        _exit(98);
    }
    // Let it run well into the demo, then press Ctrl-C.
    const fs::path partial = dir / "whole.mkv.video.mkv";
    for (int i = 0; i < 600 && (!fs::exists(partial) || fs::file_size(partial) < 200000); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string probe = "ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                              "-of csv=p=0 '" + (dir / "whole.mkv").string() + "' > '" + (dir / "probe.txt").string() + "'";
    ASSERT_EQ(std::system(probe.c_str()), 0);
    const auto text = ReadAll(dir / "probe.txt");
    EXPECT_GT(std::atoi(std::string(text.begin(), text.end()).c_str()), 10);
}

TEST_F(CaptureTest, BadUseIsExplained) {
    fs::create_directory(dir / "readonly");
    fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        std::string args;
        std::string env;
        int exitCode;
        std::string says;
    } cases[] = {
        {"--fps 0 out", "", 2, "--fps wants"},
        {"--fps 30/0 out", "", 2, "--fps wants"},
        {"--size 641x480 out", "", 2, "--size wants"},
        {"--to 200000 out", "", 2, "--to wants"},
        {"--from 5000 --to 4000 out", "", 2, "--from is after --to"},
        {"--bogus out", "", 2, "unknown option --bogus"},
        {"", "", 2, "no OUTPUT"},
        {"--render-only out", "", 2, "give no OUTPUT"},
        {"Data/g1.bmp/frames", "", 1, "cannot create the output directory"},
        {"clip.mp4", "PATH=/nonexistent", 1, "ffmpeg was not found"},
    };
    for (const Case& c : cases) {
        const CaptureRun run = Capture(c.args, c.env);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << c.args << "\n" << run.stderrText;
    }
    if (geteuid() != 0) {  // root writes anywhere
        const CaptureRun run = Capture("readonly/frames");
        EXPECT_EQ(run.exitCode, 1);
    }
}

TEST_F(CaptureTest, NeedsNeitherADisplayNorASoundDevice) {
    const CaptureRun run = Capture("--from 1500 --to 1510 out", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=nosuchdriver");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(fs::exists(dir / "out" / FrameName(90)));
}

TEST_F(CaptureTest, MissingBitmapEndsWithCodeOne) {
    fs::remove(dir / "Data/g4.bmp");
    const CaptureRun run = Capture("out");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.stderrText.find("Data/g4.bmp"), std::string::npos) << run.stderrText;
}

}  // namespace
