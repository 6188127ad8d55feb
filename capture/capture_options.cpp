#include "capture/capture_options.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr std::int64_t kMaxFps = 1000;     // frames per second
constexpr int kMaxSide = 8192;             // px
constexpr int kLastSongTime = 125000;      // ms; the demo ends after it

bool ParseInteger(const std::string& text, std::int64_t lowest, std::int64_t highest, std::int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < lowest || value > highest) return false;
    out = value;
    return true;
}

}  // namespace

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsVideoOutput(const std::string& output) {
    return EndsWith(output, ".mp4") || EndsWith(output, ".mkv") || EndsWith(output, ".webm");
}

std::optional<CaptureOptions> ParseCaptureOptions(int argc, const char* const* argv, std::string& error) {
    CaptureOptions options;
    bool haveOutput = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--fps") {
            if (!value(text)) return std::nullopt;
            const std::size_t slash = text.find('/');
            std::int64_t den = 1;
            if (!ParseInteger(text.substr(0, slash), 1, kMaxFps * 1001, options.fpsNumerator) ||
                (slash != std::string::npos && !ParseInteger(text.substr(slash + 1), 1, 1001, den)) ||
                options.fpsNumerator > kMaxFps * den) {
                error = "--fps wants a frame rate N or N/D between 1 and 1000 per second, not \"" + text + "\"";
                return std::nullopt;
            }
            options.fpsDenominator = den;
        } else if (arg == "--size") {
            if (!value(text)) return std::nullopt;
            const std::size_t x = text.find('x');
            std::int64_t w = 0, h = 0;
            if (x == std::string::npos || !ParseInteger(text.substr(0, x), 16, kMaxSide, w) ||
                !ParseInteger(text.substr(x + 1), 16, kMaxSide, h) || w % 2 != 0 || h % 2 != 0) {
                error = "--size wants WIDTHxHEIGHT, even numbers from 16 to 8192, not \"" + text + "\"";
                return std::nullopt;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--from" || arg == "--to") {
            if (!value(text)) return std::nullopt;
            std::int64_t ms = 0;
            if (!ParseInteger(text, 0, kLastSongTime, ms)) {
                error = arg + " wants a song time in ms from 0 to 125000, not \"" + text + "\"";
                return std::nullopt;
            }
            (arg == "--from" ? options.fromMs : options.toMs) = static_cast<int>(ms);
        } else if (arg == "--no-audio") {
            options.audio = false;
        } else if (arg == "--render-only") {
            options.renderOnly = true;
            options.audio = false;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (haveOutput) {
            error = "more than one OUTPUT given";
            return std::nullopt;
        } else {
            options.output = arg;
            haveOutput = true;
        }
    }
    if (haveOutput == options.renderOnly) {
        error = options.renderOnly ? "--render-only writes nothing: give no OUTPUT" : "no OUTPUT given";
        return std::nullopt;
    }
    if (options.fromMs > options.toMs) {
        error = "--from is after --to";
        return std::nullopt;
    }
    return options;
}
