// Where captured frames and audio go: a directory of PNG files and a WAV,
// a video file encoded by ffmpeg, one PNG picture, or nowhere.
#pragma once

#include <cstdint>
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

// The sink the options ask for: the one place that chooses (capture_sink.cpp).
std::unique_ptr<CaptureSink> MakeCaptureSink(const CaptureOptions& options);

// The sink of each kind, one per file:
// A directory of PNG frames and audio.wav (directory_sink.cpp).
std::unique_ptr<CaptureSink> MakeDirectorySink(const CaptureOptions& options);
// A video file encoded by ffmpeg (video_sink.cpp).
std::unique_ptr<CaptureSink> MakeVideoSink(const CaptureOptions& options);
// The sink of one PNG picture (picture_sink.cpp).
std::unique_ptr<CaptureSink> MakePictureSink(const CaptureOptions& options);
// Nothing written, for --render-only (null_sink.cpp).
std::unique_ptr<CaptureSink> MakeNullSink();
