// Where captured frames and audio go: a directory of PNG files and a WAV,
// or a video file encoded by ffmpeg.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_options.h"

class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // Prepares the output, before any frame is drawn; false with `error`
    // set when it cannot be written.
    virtual bool Start(std::string& error) = 0;
    // Frame k (counted from the start of the demo), 8-bit RGB rows top to bottom.
    virtual bool WriteFrame(std::int64_t k, const std::vector<std::uint8_t>& rgb, std::string& error) = 0;
    // The song's audio belonging to the frames written, interleaved stereo.
    virtual bool WriteAudio(const std::int16_t* samples, std::int64_t frames, std::string& error) = 0;
    // Completes the output with the frames written so far (at least one),
    // also after an interruption.
    virtual bool Finish(std::string& error) = 0;
    // Gives up: removes what this capture wrote that is not a complete
    // output, temporary parts included. Safe to call more than once, and
    // after Finish (it then does nothing).
    virtual void Abandon() = 0;
};

std::unique_ptr<CaptureSink> MakeCaptureSink(const CaptureOptions& options);

// The sink of one PNG picture (picture_sink.cpp).
std::unique_ptr<CaptureSink> MakePictureSink(const CaptureOptions& options);

// `path` named from the working directory; false with `error` set when the
// working directory cannot be read (it was removed, say).
bool MakeAbsolute(const std::string& path, std::string& absolute, std::string& error);

// `path` (absolute) with every symbolic link at its end followed: the file
// it leads to, which need not exist yet. False with `error` set when a link
// cannot be read or the links go round in a loop.
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& target, std::string& error);

// The full path of `program` found on PATH, or empty.
std::string FindOnPath(const std::string& program);
