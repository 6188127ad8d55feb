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

// A stereo 16-bit WAV file written as samples arrive. The header states the
// samples written so far after every Append, so a file cut short by a full
// disk or a killed process still plays what it holds. Each call that fails
// answers false with `error` naming the file and the system's reason.
class WavWriter {
public:
    explicit WavWriter(int rate) : rate_(rate) {}  // stereo frames per second
    bool Open(const std::string& path, std::string& error);
    bool Append(const std::int16_t* interleaved, std::int64_t frames, std::string& error);  // stereo frames
    bool Close(std::string& error);
    ~WavWriter();

private:
    bool WriteHeader(std::string& error);

    int rate_;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::int64_t frames_ = 0;  // stereo frames written so far
    std::vector<std::uint8_t> bytes_;  // little-endian samples, reused between calls
};
