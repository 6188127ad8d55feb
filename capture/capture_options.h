// Command line of plix-capture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scene/timeline.h"

// The kind of file a capture writes, from OUTPUT's extension (any case):
// None for a directory of PNG frames, Picture for the one PNG of --at.
enum class VideoFormat { None, Mp4, Mkv, Webm, Picture };

struct CaptureOptions {
    std::int64_t fpsNumerator = 60;   // frames per fpsDenominator seconds
    std::int64_t fpsDenominator = 1;  // e.g. 60000/1001 for NTSC rates
    int width = 640;                  // px
    int height = 480;                 // px
    int fromMs = 0;                   // first song time written, ms
    int toMs = kLastSongTime;         // last song time written, ms
    int atMs = -1;                    // --at: the one song time drawn, ms; -1 for a run of frames
    bool audio = true;                // write the song's audio
    bool renderOnly = false;          // draw every frame, read back and write nothing
    bool force = false;               // replace an earlier capture's files in OUTPUT
    Pace pace = Pace::Frame;          // how the star field and particle cloud advance
    bool help = false;                // print the usage and do nothing else
    std::string dataDir;              // folder holding Data/, the working directory of the demo; empty: here
    std::string output;               // .mp4/.mkv/.webm file, or a directory of PNG frames
    VideoFormat format = VideoFormat::None;
};

constexpr const char* kCaptureUsage =
    "usage: plix-capture [OPTIONS] [--] OUTPUT\n"
    "       plix-capture [OPTIONS] --at MS PICTURE.png\n"
    "       plix-capture [OPTIONS] --render-only\n"
    "  OUTPUT ending in .mp4, .mkv or .webm: a video with the song (needs ffmpeg);\n"
    "  otherwise a new or empty directory that receives frame-NNNNNN.png and audio.wav.\n"
    "options:\n"
    "  --fps N[/D]     frames per second, 1 to 1000 (default 60)\n"
    "  --size WxH      picture size in px, even, 16 to 8192 (default 640x480)\n"
    "  --from MS       first song time written (default 0)\n"
    "  --to MS         last song time written (default 125000)\n"
    "  --at MS         draw the one frame of song time MS, at --pace 60, into\n"
    "                  PICTURE.png (with neither --fps, --from nor --to)\n"
    "  --no-audio      write the pictures only\n"
    "  --pace frame|60 the star field and particle cloud take one step per frame\n"
    "                  (default), or 60 per second of song time at any --fps\n"
    "  --force         write into a directory holding an earlier capture, replacing\n"
    "                  its frames and audio.wav (no other file is touched)\n"
    "  --data DIR      the folder that holds Data/ (default: the working directory)\n"
    "  --render-only   draw the same frames and write nothing (to time the rendering)\n"
    "  --help          print this and exit\n";

// Parses argv; on a bad command line answers nothing and sets `error`.
std::optional<CaptureOptions> ParseCaptureOptions(int argc, const char* const* argv, std::string& error);

// Whether `s` ends with `suffix`, ignoring ASCII case (an output's extension, say).
bool EndsWithNoCase(const std::string& s, const std::string& suffix);
