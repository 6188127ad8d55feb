// plix-capture end to end: the real binary on the real program logic, in a
// scratch working directory whose bitmaps are solid white (so pictures are
// predictable) and whose song is the demo's own.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bmp_writer.h"
#include "tests/support/files.h"
#include "tests/support/reference_render.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using plixtest::ReferenceRender;

using plixtest::CaptureFrameName;
using plixtest::EntriesOf;
using plixtest::ProgramOptions;
using plixtest::ProgramResult;
using plixtest::ReadBytes;
using plixtest::ReadText;

const fs::path kSong = fs::path(PLIX_SOURCE_DIR) / "Data" / "m1.xm";

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kSong)) << kSong << " is missing: regenerate the demo's data";
        fs::create_directory(dir() / "Data");
        for (int n = 1; n <= 11; ++n) {
            ASSERT_NO_THROW(plixtest::WriteSolidBmp((dir() / ("Data/g" + std::to_string(n) + ".bmp")).string(),
                                                       8, {255, 255, 255}));
        }
        fs::copy_file(kSong, dir() / "Data/m1.xm");
    }

    const fs::path& dir() const { return scratch.path(); }

    std::vector<std::string> Argv(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {PLIX_CAPTURE};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    ProgramOptions InScratch(std::vector<std::string> env = {}) const {
        ProgramOptions options;
        options.workdir = dir().string();
        options.env = std::move(env);
        return options;
    }

    // Runs plix-capture in the scratch directory.
    ProgramResult Capture(const std::vector<std::string>& args, std::vector<std::string> env = {}) const {
        return plixtest::RunProgram(Argv(args), InScratch(std::move(env)));
    }

    // What the scratch directory holds besides the data, hidden entries too.
    std::vector<std::string> Left() const {
        std::vector<std::string> names = EntriesOf(dir());
        names.erase(std::remove(names.begin(), names.end(), "Data"), names.end());
        return names;
    }

    plixtest::TempDir scratch{"plix-capture"};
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

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::vector<std::int16_t> WavSamples(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    // The header states exactly the samples the file holds.
    EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44) << path;
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8) << path;
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8));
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

// "codec_type,frames" per stream of a video, as ffprobe counts them.
std::string Streams(const fs::path& video) {
    return plixtest::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                 "stream=codec_type,nb_read_frames", "-of", "csv=p=0", video.string()})
        .output;
}

// Waits until the capture's private folder of parts holds a picture of at
// least `bytes`, so that a signal lands well inside the run.
void WaitForPicture(const fs::path& dir, std::uintmax_t bytes) {
    for (int i = 0; i < 600; ++i) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().filename().string().rfind("video", 0) == 0 && entry.file_size() >= bytes) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << "the capture never wrote " << bytes << " bytes of picture";
}

TEST_F(CaptureTest, FramesAndSoundAreDeterministicAndSampleExact) {
    const ProgramResult first = Capture({"--from", "1400", "--to", "1600", "a"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // With stderr closed, nothing the program says may land in its files.
    ProgramOptions closed = InScratch();
    closed.closeStderr = true;
    ASSERT_EQ(plixtest::RunProgram(Argv({"--from", "1400", "--to", "1600", "b"}), closed).exitCode, 0);

    const std::vector<std::int64_t> frames = FramesBetween(1400, 1600, 60, 1);
    for (std::int64_t k : frames) {
        ASSERT_TRUE(fs::exists(dir() / "a" / CaptureFrameName(k))) << CaptureFrameName(k);
        EXPECT_EQ(ReadBytes(dir() / "a" / CaptureFrameName(k)), ReadBytes(dir() / "b" / CaptureFrameName(k)))
            << CaptureFrameName(k);
    }
    EXPECT_FALSE(fs::exists(dir() / "a" / CaptureFrameName(frames.front() - 1)));
    EXPECT_FALSE(fs::exists(dir() / "a" / CaptureFrameName(frames.back() + 1)));
    EXPECT_EQ(ReadBytes(dir() / "a/audio.wav"), ReadBytes(dir() / "b/audio.wav"));

    // The sound of exactly those frames: samples [k0 x 44100 / 60, (k1 + 1) x 44100 / 60).
    const std::int64_t firstSample = frames.front() * 44100 / 60;
    const std::int64_t endSample = (frames.back() + 1) * 44100 / 60;
    const std::vector<std::int16_t> wav = WavSamples(dir() / "a/audio.wav");
    ASSERT_EQ(static_cast<std::int64_t>(wav.size()), (endSample - firstSample) * 2);
    const std::vector<std::uint8_t> songFile = ReadBytes(kSong);
    const std::vector<std::int16_t> reference = ReferenceRender(songFile, static_cast<std::size_t>(endSample));
    EXPECT_TRUE(std::equal(wav.begin(), wav.end(), reference.begin() + firstSample * 2));
    EXPECT_TRUE(std::any_of(wav.begin(), wav.end(), [](std::int16_t s) { return s != 0; })) << "silent";
}

TEST_F(CaptureTest, FrameAtSongTime1500ShowsTheFirstCaptionHalfWayIn) {
    ASSERT_EQ(Capture({"--from", "1500", "--to", "1500", "--no-audio", "out"}).exitCode, 0);
    const fs::path frame = dir() / "out" / CaptureFrameName(90);  // 1500 ms at 60 fps
    ASSERT_TRUE(fs::exists(frame));
    // The caption's left edge, x0 = 2.5 view units at depth 5, lands at
    // (1 + 2.5 / 5 x cot(22.5 deg) / (4 / 3)) x 320 = 609.7 px; it spans
    // y = -2..0, rows 240..472 from the top.
    EXPECT_EQ(PixelAt(frame, 605, 400), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 614, 400), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 630, 230), (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(fs::exists(dir() / "out/audio.wav"));
}

TEST_F(CaptureTest, FractionalFrameRateNamesFramesByTheirIndex) {
    ASSERT_EQ(Capture({"--fps", "60000/1001", "--from", "1000", "--to", "1100", "--no-audio", "out"}).exitCode, 0);
    const std::vector<std::int64_t> frames = FramesBetween(1000, 1100, 60000, 1001);
    std::vector<std::string> expected;
    for (std::int64_t k : frames) expected.push_back(CaptureFrameName(k));
    EXPECT_EQ(EntriesOf(dir() / "out"), expected);
}

// --at draws the frame that a run through its song time writes there: a
// plate (a function of the time alone), the particle cloud at the
// 60-per-second pace after hundreds of steps, the star field between two
// steps as a 1000-fps run draws it, and the demo's first frame. The
// picture is all it leaves.
TEST_F(CaptureTest, OneFrameAtASongTimeIsThatOfARunThroughIt) {
    const struct Case {
        std::string at;
        std::vector<std::string> run;
        std::int64_t frame;  // the run's frame at that time
    } cases[] = {
        {"20000", {"--from", "20000", "--to", "20000"}, 1200},
        {"40000", {"--pace", "60", "--from", "40000", "--to", "40000"}, 2400},
        {"1517", {"--fps", "1000", "--pace", "60", "--from", "1517", "--to", "1517"}, 1517},
        {"0", {"--to", "0"}, 0},
    };
    for (const Case& c : cases) {
        const ProgramResult one = Capture({"--at", c.at, "at.png"});
        ASSERT_EQ(one.exitCode, 0) << c.at << ": " << one.output;
        std::vector<std::string> run = c.run;
        run.insert(run.end(), {"--no-audio", "run"});
        ASSERT_EQ(Capture(run).exitCode, 0) << c.at;
        EXPECT_EQ(ReadBytes(dir() / "at.png"), ReadBytes(dir() / "run" / CaptureFrameName(c.frame))) << c.at;
        fs::remove(dir() / "at.png");
        fs::remove_all(dir() / "run");
    }
    EXPECT_EQ(Left(), std::vector<std::string>{});
}

// The extension picks the container in any case; the folder ends up
// holding the video and nothing else.
TEST_F(CaptureTest, VideoHasPictureAndSoundOfTheRightLength) {
    const std::string frames = std::to_string(FramesBetween(2000, 2500, 60, 1).size());
    // The longest name a directory takes (255 bytes) as well: its lock and
    // parts beside it have names of their own length.
    const std::vector<std::string> names = {"clip.mp4", "CLIP.MKV", std::string(251, 'v') + ".mkv"};
    for (const std::string& name : names) {
        const ProgramResult run = Capture({"--from", "2000", "--to", "2500", name});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.output;
        const std::string streams = Streams(dir() / name);
        EXPECT_NE(streams.find("video," + frames), std::string::npos) << name << ": " << streams;
        EXPECT_NE(streams.find("audio,"), std::string::npos) << name << ": " << streams;
        EXPECT_EQ(Left(), std::vector<std::string>{name}) << "parts left behind";
        fs::remove(dir() / name);
    }
}

// An OUTPUT that is a symbolic link is written through, as a shell's ">"
// would: the video replaces the file the link leads to, or becomes it when
// it does not exist yet, and the link stays; so does a link to a folder of
// frames.
TEST_F(CaptureTest, ASymbolicLinkOutputIsWrittenThrough) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it leads to
        std::string output;
        std::string written;  // where the capture lands, from the scratch directory
    } cases[] = {
        {"to a video", {{"clip.mkv", "videos/real.mkv"}}, "clip.mkv", "videos/real.mkv"},
        {"to a video not there yet", {{"clip.mkv", "videos/new.mkv"}}, "clip.mkv", "videos/new.mkv"},
        {"absolute, through another link",
         {{"clip.mp4", (dir() / "hop.mp4").string()}, {"hop.mp4", "videos/real.mp4"}}, "clip.mp4",
         "videos/real.mp4"},
        {"to a folder", {{"frames", "shots"}}, "frames", "shots/" + CaptureFrameName(6)},
    };
    for (const Case& c : cases) {
        fs::create_directory(dir() / "videos");
        fs::create_directory(dir() / "shots");
        plixtest::WriteText(dir() / "videos/real.mkv", "an earlier video");
        plixtest::WriteText(dir() / "videos/real.mp4", "an earlier video");
        std::vector<std::string> expected = {"shots", "videos"};
        for (const auto& [link, to] : c.links) {
            fs::create_symlink(to, dir() / link);
            expected.push_back(link);
        }
        std::sort(expected.begin(), expected.end());
        const ProgramResult run = Capture({"--to", "100", c.output});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.output;
        for (const auto& [link, to] : c.links) EXPECT_EQ(fs::read_symlink(dir() / link), to) << c.name;
        EXPECT_EQ(Left(), expected) << c.name;
        if (fs::is_directory(dir() / c.output)) {
            EXPECT_TRUE(fs::exists(dir() / c.written)) << c.name;
        } else {
            EXPECT_NE(Streams(dir() / c.written).find("audio,"), std::string::npos) << c.name;
            std::vector<std::string> videos = {"real.mkv", "real.mp4", fs::path(c.written).filename().string()};
            std::sort(videos.begin(), videos.end());
            videos.erase(std::unique(videos.begin(), videos.end()), videos.end());
            EXPECT_EQ(EntriesOf(dir() / "videos"), videos) << c.name;
        }
        for (const std::string& name : Left()) fs::remove_all(dir() / name);
    }
    // Links that lead round in a circle are refused.
    fs::create_symlink("loop.mkv", dir() / "loop.mkv");
    const ProgramResult run = Capture({"--to", "100", "loop.mkv"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("plix-capture: cannot write loop.mkv: Too many levels of symbolic links"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(Left(), std::vector<std::string>{"loop.mkv"});
}

// Ctrl-C, SIGTERM, SIGHUP and SIGQUIT complete a playable video of the frames so far.
TEST_F(CaptureTest, InterruptLeavesAPlayablePartialVideoAndNothingElse) {
    for (int signal : {SIGINT, SIGHUP, SIGQUIT}) {
        plixtest::Program capture(Argv({"whole.mkv"}), InScratch());
        WaitForPicture(dir(), 200000);
        capture.Signal(signal);
        const ProgramResult run = capture.Wait();
        EXPECT_EQ(run.exitCode, 130) << "signal " << signal << ": " << run.output;
        EXPECT_NE(run.output.find("stopped early"), std::string::npos) << run.output;
        const std::string streams = Streams(dir() / "whole.mkv");
        EXPECT_GT(std::atoi(streams.substr(streams.find("video,") + 6).c_str()), 10) << streams;
        EXPECT_EQ(Left(), std::vector<std::string>{"whole.mkv"});
        fs::remove(dir() / "whole.mkv");
    }
}

// A stop signal that was ignored when the capture started stays ignored
// (as under nohup), and a standard error nobody reads is no reason to stop:
// the capture runs to its end and writes everything.
TEST_F(CaptureTest, IgnoredSignalsAndAnUnreadStderrLeaveTheCaptureWhole) {
    struct Case {
        const char* name;
        std::vector<int> ignored;
        int sent;  // once the first frame is out; 0: none
        bool stderrUnread;
    } cases[] = {
        {"SIGHUP ignored", {SIGHUP}, SIGHUP, false},
        {"SIGINT ignored", {SIGINT}, SIGINT, false},
        {"stderr a pipe nobody reads", {}, 0, true},
    };
    std::vector<std::string> expected;
    for (std::int64_t k : FramesBetween(0, 2000, 60, 1)) expected.push_back(CaptureFrameName(k));
    expected.push_back("audio.wav");
    std::sort(expected.begin(), expected.end());
    const std::int64_t samples = static_cast<std::int64_t>(FramesBetween(0, 2000, 60, 1).size()) * 44100 / 60;
    for (const Case& c : cases) {
        ProgramOptions options = InScratch();
        options.ignoredSignals = c.ignored;
        options.stderrToClosedPipe = c.stderrUnread;
        plixtest::Program capture(Argv({"--to", "2000", "out"}), options);
        if (c.sent != 0) {
            while (!fs::exists(dir() / "out" / CaptureFrameName(1)) && !capture.Ended()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            capture.Signal(c.sent);
        }
        const ProgramResult run = capture.Wait();
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.output;
        EXPECT_EQ(EntriesOf(dir() / "out"), expected) << c.name;
        EXPECT_EQ(static_cast<std::int64_t>(WavSamples(dir() / "out/audio.wav").size()), samples * 2) << c.name;
        fs::remove_all(dir() / "out");
    }
}

// Stopped before the first frame it writes, a capture writes nothing at
// all. The frames before --from are drawn and not written, which keeps the
// first written frame far from the signal however fast the machine starts
// the capture.
TEST_F(CaptureTest, InterruptBeforeTheFirstWrittenFrameWritesNothing) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--from", "120000", "early.mp4"},
          std::vector<std::string>{"--from", "120000", "--no-audio", "early.mp4"}}) {
        plixtest::Program capture(Argv(args), InScratch());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        capture.Signal(SIGINT);
        const ProgramResult run = capture.Wait();
        EXPECT_EQ(run.exitCode, 130) << run.output;
        EXPECT_EQ(Left(), std::vector<std::string>{}) << run.output;
    }
}

TEST_F(CaptureTest, AnEarlierCaptureIsReplacedOnlyWhenAskedAndOnlyItsOwnFiles) {
    ASSERT_EQ(Capture({"--to", "100", "out"}).exitCode, 0);
    plixtest::WriteText(dir() / "out/notes.txt", "mine");
    plixtest::WriteText(dir() / "out/frame-1.png", "mine too: not a frame name");

    const ProgramResult refused = Capture({"--to", "50", "out"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("--force"), std::string::npos) << refused.output;
    EXPECT_TRUE(fs::exists(dir() / "out" / CaptureFrameName(6)));

    ASSERT_EQ(Capture({"--to", "50", "--force", "out"}).exitCode, 0);
    std::vector<std::string> expected = {"audio.wav", "frame-1.png"};
    for (std::int64_t k : FramesBetween(0, 50, 60, 1)) expected.push_back(CaptureFrameName(k));
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(dir() / "out"), expected);
    EXPECT_EQ(ReadText(dir() / "out/notes.txt"), "mine");
}

// Two captures into one output never mix: the one that claims it first
// writes it, whatever the timing, and the other is refused with code 1 and
// told which process has it; a stale claim dies with its process.
TEST_F(CaptureTest, ASecondCaptureIntoTheSameOutputIsRefused) {
    fs::create_symlink("clip.mkv", dir() / "link.mkv");
    const auto framesOf = [](std::int64_t toMs, std::int64_t fps) {
        std::string names;
        for (std::int64_t k : FramesBetween(0, toMs, fps, 1)) names += CaptureFrameName(k) + " ";
        return names;
    };
    struct Case {
        const char* name;
        std::vector<std::string> first, second;
        std::string firstHolds, secondHolds;  // the frame names, or the picture's stream
        bool startTogether;                   // else the second starts once the first has written
    } cases[] = {
        {"new folder, started together", {"--no-audio", "--to", "2000", "race"},
         {"--no-audio", "--fps", "25", "--to", "3000", "race"}, framesOf(2000, 60), framesOf(3000, 25), true},
        {"--force into a folder being written", {"--no-audio", "--to", "2000", "race"},
         {"--force", "--no-audio", "--fps", "25", "--to", "3000", "race"}, framesOf(2000, 60), "", false},
        {"video", {"--to", "2000", "clip.mkv"}, {"--to", "500", "clip.mkv"},
         "video," + std::to_string(FramesBetween(0, 2000, 60, 1).size()), "", false},
        {"video, through a link", {"--to", "2000", "clip.mkv"}, {"--to", "500", "link.mkv"},
         "video," + std::to_string(FramesBetween(0, 2000, 60, 1).size()), "", false},
    };
    for (const Case& c : cases) {
        const fs::path out = dir() / c.first.back();
        plixtest::Program first(Argv(c.first), InScratch());
        if (!c.startTogether) {
            // Until the first has a frame out, or a picture under way.
            for (int i = 0; i < 600 && !fs::exists(out / CaptureFrameName(1)); ++i) {
                std::vector<std::string> left = Left();
                if (std::any_of(left.begin(), left.end(), [](const std::string& n) {
                        return n.rfind(".plix-capture-", 0) == 0 && n.find("lock") == std::string::npos;
                    })) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        // Once it holds the claim, the first is held still until the second
        // has been refused: a first that finished meanwhile would have let go.
        if (!c.startTogether) first.Signal(SIGSTOP);
        plixtest::Program second(Argv(c.second), InScratch());
        const ProgramResult secondRun = second.Wait();
        if (!c.startTogether) first.Signal(SIGCONT);
        const ProgramResult firstRun = first.Wait();
        const bool firstWon = firstRun.exitCode == 0;
        const ProgramResult& lost = firstWon ? secondRun : firstRun;
        const pid_t winner = firstWon ? first.pid() : second.pid();
        EXPECT_EQ((firstWon ? secondRun : firstRun).exitCode, 1) << c.name << ": " << lost.output;
        EXPECT_TRUE(firstWon || c.startTogether) << c.name << ": " << firstRun.output;
        EXPECT_NE(lost.output.find("plix-capture: " + c.second.back() + " is being written by another capture (process " +
                                   std::to_string(winner) + ")"),
                  std::string::npos)
            << c.name << ": " << lost.output;
        const std::string& holds = firstWon ? c.firstHolds : c.secondHolds;
        if (fs::is_directory(out)) {
            std::string names;
            for (const std::string& name : EntriesOf(out)) names += name + " ";
            EXPECT_EQ(names, holds) << c.name;
        } else {
            EXPECT_NE(Streams(out).find(holds), std::string::npos) << c.name;
        }
        std::vector<std::string> expected = {"link.mkv", c.first.back()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Left(), expected) << c.name;
        fs::remove_all(out);
    }
    // A capture killed outright leaves no claim behind.
    for (const char* output : {"race", "clip.mkv"}) {
        plixtest::Program killed(Argv({"--no-audio", output}), InScratch());
        if (fs::path(output).has_extension()) {
            WaitForPicture(dir(), 1);
        } else {
            while (!fs::exists(dir() / output / CaptureFrameName(1)) && !killed.Ended()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        killed.Signal(SIGKILL);
        killed.Wait();
        const ProgramResult after = Capture({"--force", "--no-audio", "--to", "100", output});
        EXPECT_EQ(after.exitCode, 0) << output << ": " << after.output;
    }
}

TEST_F(CaptureTest, BadUseIsExplainedBeforeAnythingIsDrawn) {
    fs::create_directory(dir() / "taken.mp4");
    fs::create_directory(dir() / "readonly");
    fs::permissions(dir() / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"--fps", "0", "out"}, {}, 2, "--fps wants"},
        {{"--fps", "30/0", "out"}, {}, 2, "--fps wants"},
        {{"--fps", "1/1001", "out"}, {}, 2, "--fps wants"},
        {{"--fps", "1001", "out"}, {}, 2, "--fps wants"},
        {{"--size", "641x480", "out"}, {}, 2, "--size wants"},
        {{"--to", "200000", "out"}, {}, 2, "--to wants"},
        {{"--from", "5000", "--to", "4000", "out"}, {}, 2, "--from is after --to"},
        {{"--bogus", "out"}, {}, 2, "unknown option --bogus"},
        {{"--pace", "30", "out"}, {}, 2, "--pace wants frame or 60, not \"30\""},
        {{"--pace"}, {}, 2, "option --pace needs a value"},
        {{}, {}, 2, "no OUTPUT"},
        {{""}, {}, 2, "OUTPUT is empty"},
        {{"--render-only", "out"}, {}, 2, "give no OUTPUT"},
        {{"x.avi"}, {}, 2, "not .avi"},
        {{"x.png"}, {}, 2, "give --at MS"},
        {{"--at", "1000", "out"}, {}, 2, "OUTPUT must end in .png"},
        {{"--at", "1000", "--to", "2000", "x.png"}, {}, 2, "--fps, --from and --to do not apply"},
        {{"--at", "1000", "--pace", "frame", "x.png"}, {}, 2, "--at draws the frame at --pace 60"},
        {{"--at", "125001", "x.png"}, {}, 2, "--at wants a song time"},
        {{"--at", "1000", "Data/g1.bmp/x.png"}, {}, 1, "cannot write Data/g1.bmp/x.png"},
        {{"--help"}, {}, 0, "usage: plix-capture"},
        {{"Data/g1.bmp/frames"}, {}, 1, "cannot create the output directory"},
        {{"Data"}, {}, 1, "is not empty"},
        {{"taken.mp4"}, {}, 1, "is a directory"},
        {{"no/such/folder/clip.mkv"}, {}, 1, "No such file or directory"},
        {{"clip.mp4"}, {"PATH=/nonexistent"}, 1, "ffmpeg was not found"},
        {{"--data", "nowhere", "out"}, {}, 1, "cannot use nowhere as the data folder"},
    };
    for (const Case& c : cases) {
        const ProgramResult run = Capture(c.args, c.env);
        const std::string what = (c.args.empty() ? "(none)" : c.args.back()) + "\n" + run.output;
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << what;
    }
    EXPECT_EQ(Left(), (std::vector<std::string>{"readonly", "taken.mp4"}));
    if (geteuid() != 0) {  // root writes anywhere
        EXPECT_EQ(Capture({"readonly/frames"}).exitCode, 1);
    }
}

// "--" ends the options; --data names the folder that holds Data/, while
// OUTPUT stays named from where the capture started.
TEST_F(CaptureTest, DataFolderAndEndOfOptions) {
    plixtest::TempDir elsewhere("plix-capture-caller");
    ProgramOptions fromElsewhere;
    fromElsewhere.workdir = elsewhere.path().string();
    const ProgramResult run = plixtest::RunProgram(
        Argv({"--data", dir().string(), "--no-audio", "--from", "1500", "--to", "1500", "--", "-frames"}),
        fromElsewhere);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(EntriesOf(elsewhere.path() / "-frames"), std::vector<std::string>{CaptureFrameName(90)});
}

TEST_F(CaptureTest, NeedsNeitherADisplayNorASoundDevice) {
    const ProgramResult run =
        Capture({"--from", "1500", "--to", "1510", "out"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=nosuchdriver"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir() / "out" / CaptureFrameName(90)));
}

// A working directory that was removed, or an entry named like a frame that
// cannot even be looked at, is a reason given in one line, not an abort;
// the user's entries stay as they were.
TEST_F(CaptureTest, UnreadablePlacesAreExplainedNotAborted) {
    fs::create_directory(dir() / "loop");
    fs::create_symlink(CaptureFrameName(1), dir() / "loop" / CaptureFrameName(1));
    struct Case {
        bool cwdRemoved;  // run from a working directory removed under it
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {true, {"out.mp4"}, "cannot tell where out.mp4 is: the working directory cannot be read"},
        {true, {"--data", dir().string(), "--no-audio", "frames"}, "cannot tell where frames is"},
        {false, {"--no-audio", "--to", "50", "loop"}, "the output directory loop is not empty"},
        {false, {"--force", "--to", "50", "loop"},
         "cannot replace the earlier capture in loop: loop/" + CaptureFrameName(1) + " is a symbolic link"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = Argv(c.args);
        if (c.cwdRemoved) {
            fs::create_directory(dir() / "gone");
            argv.insert(argv.begin(), {"sh", "-c", "cd \"$0\" && rmdir \"$PWD\" && exec \"$@\"", "gone"});
        }
        const ProgramResult run = plixtest::RunProgram(argv, InScratch());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("plix-capture: " + c.says), std::string::npos) << run.output;
        EXPECT_EQ(Left(), std::vector<std::string>{"loop"});
        EXPECT_EQ(EntriesOf(dir() / "loop"), std::vector<std::string>{CaptureFrameName(1)});
        EXPECT_EQ(fs::read_symlink(dir() / "loop" / CaptureFrameName(1)), CaptureFrameName(1));
    }
}

// Failures end with code 1 and a reason, and leave nothing but a complete
// output or nothing: no parts, no half-written frame, no ffmpeg behind.
TEST_F(CaptureTest, FailuresSayWhyAndLeaveNothingHalfDone) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        long fileSizeLimit;   // bytes, -1: none
        int openFilesLimit;   // descriptors, -1: none
        const char* says;
        bool partialFrames;   // the frames written before the failure stay, as the output
    } cases[] = {
        {"no GL", {"--to", "200", "g.mp4"}, {"GALLIUM_DRIVER=bogus"}, -1, -1, "no GL context could be made", false},
        {"no GL, frames", {"--to", "200", "g"}, {"GALLIUM_DRIVER=bogus"}, -1, -1, "no GL context could be made", false},
        {"full disk, video", {"--to", "3000", "f.mp4"}, {}, 200000, -1, "File too large", false},
        {"full disk, frames", {"--to", "3000", "f"}, {}, 300000, -1,
         "File too large; f holds the frames up to song time ", true},
        // Too few descriptors for the sound's part: the message names the
        // video, and the parts' folder goes too.
        {"four descriptors", {"--to", "300", "un4.mp4"}, {}, -1, 4, "cannot write un4.mp4: Too many open files", false},
    };
    for (const Case& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' runtime needs descriptors of its own.
        if (c.openFilesLimit >= 0) continue;
#endif
        ProgramOptions options = InScratch(c.env);
        options.fileSizeLimit = c.fileSizeLimit;
        options.openFilesLimit = c.openFilesLimit;
        const ProgramResult run = plixtest::RunProgram(Argv(c.args), options);
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
        if (!c.partialFrames) {
            EXPECT_EQ(Left(), std::vector<std::string>{}) << c.name;
            continue;
        }
        // Every frame left is complete, and the sound states what it holds.
        const fs::path out = dir() / c.args.back();
        for (const std::string& name : EntriesOf(out)) {
            if (name == "audio.wav") continue;
            EXPECT_EQ(name.find(".part"), std::string::npos) << c.name;
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            EXPECT_TRUE(png_image_begin_read_from_file(&image, (out / name).c_str())) << name;
            png_image_free(&image);
        }
        WavSamples(out / "audio.wav");
        fs::remove_all(out);
    }
}

// A PATH whose ffmpeg is a shell script of `body`, put into `bin`; the real
// ffmpeg is "$real" there.
std::string PathWithFakeFfmpeg(const plixtest::TempDir& bin, const std::string& body) {
    const std::string realFfmpeg = plixtest::RunProgram({"sh", "-c", "command -v ffmpeg"}).output;
    EXPECT_FALSE(realFfmpeg.empty()) << "ffmpeg is needed";
    plixtest::WriteText(bin.path() / "ffmpeg", "#!/bin/sh\nreal=" + realFfmpeg.substr(0, realFfmpeg.find('\n')) +
                                                   "\n" + body + "\n");
    fs::permissions(bin.path() / "ffmpeg", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return "PATH=" + bin.path().string() + ":" + (path ? path : "");
}

// The final mux is the only ffmpeg call with two inputs.
const std::string kIfMuxing = "inputs=0; for a do [ \"$a\" = -i ] && inputs=$((inputs + 1)); done\n"
                              "if [ $inputs -ge 2 ]; then ";

// When the sound cannot be added at the end, the rendered picture and
// sound are kept and the message says where. The fault is made with an
// ffmpeg on PATH that runs the real one but fails the final mux.
TEST_F(CaptureTest, AFailedMuxKeepsTheRenderedPartsAndSaysWhere) {
    plixtest::TempDir bin("plix-fake-ffmpeg");
    const std::string path =
        PathWithFakeFfmpeg(bin, kIfMuxing + "echo 'no room for the sound' >&2; exit 1; fi\nexec \"$real\" \"$@\"");
    const ProgramResult run = Capture({"--to", "200", "clip.mp4"}, {path});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no room for the sound"), std::string::npos) << run.output;
    const std::vector<std::string> left = Left();
    ASSERT_EQ(left.size(), 1u) << run.output;  // the folder of parts, and no clip.mp4
    EXPECT_EQ(left[0].rfind(".plix-capture-", 0), 0u) << left[0];
    EXPECT_NE(run.output.find(left[0]), std::string::npos) << "the message does not say where: " << run.output;
    const std::vector<std::string> parts = EntriesOf(dir() / left[0]);
    EXPECT_NE(std::find(parts.begin(), parts.end(), "audio.wav"), parts.end());
    EXPECT_NE(std::find(parts.begin(), parts.end(), "video.mkv"), parts.end());
}

// However ffmpeg fails, the message says how: the signal that killed it,
// its own last words (kept in memory, not on the disk it may have filled),
// its exit status, or that it wrote nothing; no file is named that is not
// there.
TEST_F(CaptureTest, EncoderFailuresSayHowFfmpegEnded) {
    struct Case {
        const char* name;
        std::string script;  // the fake ffmpeg
        std::string says;
        bool partsKept;      // the picture and sound stay, in the folder named
    } cases[] = {
        {"killed", "kill -s KILL $$", "ffmpeg stopped taking frames: ffmpeg was killed by signal 9 (Killed)", false},
        {"file size limit", "ulimit -f 1; exec \"$real\" \"$@\"",
         "ffmpeg was killed by signal 25 (File size limit exceeded)", false},
        {"no room", "trap '' XFSZ; ulimit -f 1; exec \"$real\" \"$@\"", "clip.mp4: File too large", false},
        {"silent failure", "cat >/dev/null; exit 3", "ffmpeg exited with status 3 and gave no reason", false},
        {"no picture", "cat >/dev/null; exit 0", "it ended without writing the picture", false},
        {"no video", kIfMuxing + "exit 0; fi\nexec \"$real\" \"$@\"",
         "could not add the audio to clip.mp4: it ended without writing the video; "
         "the picture and the sound are kept in ",
         true},
    };
    for (const Case& c : cases) {
        plixtest::TempDir bin("plix-fake-ffmpeg");
        const ProgramResult run = Capture({"--to", "2000", "clip.mp4"}, {PathWithFakeFfmpeg(bin, c.script)});
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find("plix-capture: "), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
        EXPECT_EQ(run.output.find("muxed"), std::string::npos) << c.name << ": " << run.output;
        const std::vector<std::string> left = Left();
        if (!c.partsKept) {
            EXPECT_EQ(left, std::vector<std::string>{}) << c.name << ": " << run.output;
            continue;
        }
        ASSERT_EQ(left.size(), 1u) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find((dir() / left[0]).string()), std::string::npos) << c.name << ": " << run.output;
        EXPECT_EQ(EntriesOf(dir() / left[0]), (std::vector<std::string>{"audio.wav", "video.mkv"})) << c.name;
        fs::remove_all(dir() / left[0]);
    }
}

// A stop is not held up by an ffmpeg that does not finish: one that stops
// reading, one that reads everything and never exits, one whose mux never
// ends. Within seconds of the stop its process group is ended and the
// capture says so with 130; nothing is left but the parts a failed mux
// keeps, named.
TEST_F(CaptureTest, AStopEndsAnEncoderThatDoesNotFinish) {
    struct Case {
        const char* name;
        std::string script;  // the fake ffmpeg; it writes its pid to "$0.pid" when it stops answering
        bool partsKept;
    } cases[] = {
        // Once the first frame is on its way (a byte of it read): the
        // capture has something to finish.
        {"stops reading", "head -c 1 >/dev/null; echo $$ >\"$0.pid\"; exec sleep 100000", false},
        {"reads and never exits", "cat >/dev/null; echo $$ >\"$0.pid\"; exec sleep 100000", false},
        {"mux never ends", kIfMuxing + "echo $$ >\"$0.pid\"; exec sleep 100000; fi\nexec \"$real\" \"$@\"", true},
    };
    for (const Case& c : cases) {
        plixtest::TempDir bin("plix-fake-ffmpeg");
        const fs::path pidFile = bin.path() / "ffmpeg.pid";
        plixtest::Program capture(Argv({"--to", "1000", "clip.mp4"}), InScratch({PathWithFakeFfmpeg(bin, c.script)}));
        while (!fs::exists(pidFile) && !capture.Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pid written whole
        capture.Signal(SIGINT);
        const ProgramResult run = capture.Wait();
        EXPECT_EQ(run.exitCode, 130) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find("ffmpeg did not finish within 3 s of the stop"), std::string::npos)
            << c.name << ": " << run.output;
        const pid_t encoder = std::atoi(plixtest::ReadText(pidFile).c_str());
        ASSERT_GT(encoder, 0) << c.name;
        for (int i = 0; i < 250 && kill(encoder, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(kill(encoder, 0), 0) << c.name << ": the encoder still runs";
        const std::vector<std::string> left = Left();
        if (!c.partsKept) {
            EXPECT_NE(run.output.find("nothing was written"), std::string::npos) << c.name << ": " << run.output;
            EXPECT_EQ(left, std::vector<std::string>{}) << c.name;
            continue;
        }
        ASSERT_EQ(left.size(), 1u) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find("the picture and the sound are kept in " + (dir() / left[0]).string()),
                  std::string::npos) << c.name << ": " << run.output;
        fs::remove_all(dir() / left[0]);
    }
}

TEST_F(CaptureTest, MissingBitmapEndsWithCodeOneAndLeavesNothing) {
    fs::remove(dir() / "Data/g4.bmp");
    for (const char* output : {"out", "out.mp4"}) {
        const ProgramResult run = Capture({output});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("Data/g4.bmp"), std::string::npos) << run.output;
        EXPECT_EQ(Left(), std::vector<std::string>{}) << output;
    }
    // No ffmpeg of ours still runs.
    EXPECT_NE(plixtest::RunProgram({"pgrep", "-f", dir().string()}).exitCode, 0);
}

}  // namespace
