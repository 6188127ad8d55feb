// The files a capture writes: PNG frames and a WAV soundtrack.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes an 8-bit RGB picture, rows top to bottom. Answers false with
// `error` set when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error);

// A 44100 Hz stereo 16-bit WAV file written as samples arrive; the header
// is completed by Close.
class WavWriter {
public:
    bool Open(const std::string& path, std::string& error);
    bool Append(const std::int16_t* interleaved, std::int64_t frames);  // stereo frames
    bool Close();
    ~WavWriter();

private:
    std::FILE* file_ = nullptr;
    std::int64_t frames_ = 0;  // stereo frames written so far
};
