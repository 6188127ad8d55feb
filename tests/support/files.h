// Whole-file reading and writing for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plixtest {

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);

// Writes (replaces) the file; throws when it cannot.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, const std::string& text);

// Names of the entries directly inside `dir`, sorted; hidden ones too.
std::vector<std::string> EntriesOf(const std::filesystem::path& dir);

// The name plix-capture gives frame k in a folder of frames: frame-NNNNNN.png.
std::string CaptureFrameName(std::int64_t k);

}  // namespace plixtest
