// Command line of plix-capture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CaptureOptions {
    std::int64_t fpsNumerator = 60;   // frames per fpsDenominator seconds
    std::int64_t fpsDenominator = 1;  // e.g. 60000/1001 for NTSC rates
    int width = 640;                  // px
    int height = 480;                 // px
    int fromMs = 0;                   // first song time written, ms
    int toMs = 125000;                // last song time written, ms
    bool audio = true;                // write the song's audio
    bool renderOnly = false;          // draw every frame, read back and write nothing
    std::string output;               // .mp4/.mkv/.webm file, or a directory of PNG frames
};

constexpr const char* kCaptureUsage =
    "usage: plix-capture [--fps N[/D]] [--size WxH] [--from MS] [--to MS] [--no-audio] OUTPUT\n"
    "       plix-capture [--fps N[/D]] [--size WxH] [--from MS] [--to MS] --render-only\n"
    "  OUTPUT ending in .mp4, .mkv or .webm: a video with the song (needs ffmpeg);\n"
    "  otherwise a directory that receives frame-NNNNNN.png and audio.wav.\n"
    "  --render-only draws the same frames and writes nothing (to time the rendering).\n";

// Parses argv; on a bad command line answers nothing and sets `error`.
std::optional<CaptureOptions> ParseCaptureOptions(int argc, const char* const* argv, std::string& error);

// Whether the output is a video file (by its extension) rather than a directory.
bool IsVideoOutput(const std::string& output);

// Whether `s` ends with `suffix` (an output's extension, say).
bool EndsWith(const std::string& s, const std::string& suffix);
