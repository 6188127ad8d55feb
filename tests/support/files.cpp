/*
 * Moves whole files between disk and memory for tests, with the text calls built on the byte calls
 * so that line endings pass through unchanged, and provides sorted folder listings and capture
 * frame names.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace plixtest {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::string> EntriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // With ec, a folder that cannot be opened gives an empty list instead of an exception; the
    // iterator's order is unspecified, hence the sort.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string CaptureFrameName(std::int64_t k) {
    char name[32];
    // Pads to six digits, so 42 gives frame-000042.png; a longer number widens the name, and 32
    // bytes hold even the longest.
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(k));
    return name;
}

}  // namespace plixtest
