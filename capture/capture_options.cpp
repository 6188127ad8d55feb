/*
 * Turns the capture tool's command line into a CaptureOptions, or into nothing plus a message. One
 * pass over the arguments checks each value by itself through small strict parsers and notes which
 * kinds of option were seen. Rules that tie options together wait until the pass is over, so the
 * order on the command line does not matter to them. The ending of OUTPUT then settles the format,
 * and a single picture asked for with --at takes its own way out before that.
 */
#include "capture/capture_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr std::int64_t kMaxFps = 1000;     // frames per second
// Largest D taken in N/D, enough for rates such as 30000/1001. It also caps N at 1000 * 1001 =
// 1001000, so the products in ParseFrameRate stay far from overflow.
constexpr std::int64_t kMaxFpsDenominator = 1001;
constexpr int kMaxSide = 8192;             // px

// Extensions of videos that ffmpeg is not asked to write here: refused
// rather than taken for the name of a directory of PNG frames.
constexpr const char* kOtherVideoExtensions[] = {".avi", ".mov", ".m4v", ".mpg", ".mpeg", ".ogv", ".ogg",
                                                 ".flv", ".wmv", ".ts", ".gif", ".3gp", ".mp4v"};

// Takes plain decimal digits only. The first character is tested because strtoll by itself would
// skip leading spaces and accept a sign; the end pointer refuses a tail, as in "12x", and errno
// catches a number too large for long long. On failure out keeps its old value.
bool ParseInteger(const std::string& text, std::int64_t lowest, std::int64_t highest, std::int64_t& out) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < lowest || value > highest) return false;
    out = value;
    return true;
}

// N or N/D, with the rate N/D itself from 1 to 1000 frames per second.
bool ParseFrameRate(const std::string& text, std::int64_t& numerator, std::int64_t& denominator) {
    const std::size_t slash = text.find('/');
    std::int64_t n = 0, d = 1;
    // Without a slash, find answers npos and substr then yields the whole text, so "25" is read as
    // N with D left at 1.
    if (!ParseInteger(text.substr(0, slash), 1, kMaxFps * kMaxFpsDenominator, n)) return false;
    if (slash != std::string::npos && !ParseInteger(text.substr(slash + 1), 1, kMaxFpsDenominator, d)) return false;
    // Compares by multiplying, which avoids rounding: 30000/1001 passes as 30000 lies between 1001
    // and 1001000, while 1/2 is below one frame per second and 1001/1 above 1000. The results are
    // stored only after this, so a refused rate changes neither of them.
    if (n < d || n > kMaxFps * d) return false;
    numerator = n;
    denominator = d;
    return true;
}

// None means no known video ending. The caller still holds such a name against
// kOtherVideoExtensions before letting it stand for a directory.
VideoFormat FormatOf(const std::string& output) {
    if (EndsWithNoCase(output, ".mp4")) return VideoFormat::Mp4;
    if (EndsWithNoCase(output, ".mkv")) return VideoFormat::Mkv;
    if (EndsWithNoCase(output, ".webm")) return VideoFormat::Webm;
    return VideoFormat::None;
}

}  // namespace

// Compares the tail of s only. The size test must come first, since the unsigned subtraction in
// the index would wrap for a suffix longer than s. The casts are needed because tolower is
// undefined for negative char values.
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const auto a = static_cast<unsigned char>(s[s.size() - suffix.size() + i]);
        const auto b = static_cast<unsigned char>(suffix[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

std::optional<CaptureOptions> ParseCaptureOptions(int argc, const char* const* argv, std::string& error) {
    CaptureOptions options;
    bool haveOutput = false;
    bool optionsEnded = false;  // after "--" every argument is OUTPUT
    bool framesGiven = false;   // --fps, --from or --to: a run of frames
    bool paceGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i past the value, so the loop does not see it as an option. A value may begin with
        // a dash: "--data --force" names a folder called --force.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        // A lone "-" counts as OUTPUT, and so does an empty argument, which gets its own message
        // below. After "--" even "-x.mp4" is a name.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (haveOutput) {
                error = "more than one OUTPUT given";
                return std::nullopt;
            }
            if (arg.empty()) {
                error = "OUTPUT is empty: name a directory or a video";
                return std::nullopt;
            }
            options.output = arg;
            haveOutput = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            // Leaves before the checks that follow the loop, so --help works without an OUTPUT.
            options.help = true;
            return options;
        } else if (arg == "--fps") {
            framesGiven = true;
            if (!value(text)) return std::nullopt;
            if (!ParseFrameRate(text, options.fpsNumerator, options.fpsDenominator)) {
                error = "--fps wants a frame rate N or N/D between 1 and 1000 per second, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!value(text)) return std::nullopt;
            const std::size_t x = text.find('x');
            std::int64_t w = 0, h = 0;
            // Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" fails because
            // "480x2" is not a number.
            if (x == std::string::npos || !ParseInteger(text.substr(0, x), 16, kMaxSide, w) ||
                !ParseInteger(text.substr(x + 1), 16, kMaxSide, h) || w % 2 != 0 || h % 2 != 0) {
                error = "--size wants WIDTHxHEIGHT, even numbers from 16 to 8192, not \"" + text + "\"";
                return std::nullopt;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--from" || arg == "--to" || arg == "--at") {
            if (!value(text)) return std::nullopt;
            std::int64_t ms = 0;
            if (!ParseInteger(text, 0, kLastSongTime, ms)) {
                error = arg + " wants a song time in ms from 0 to " + std::to_string(kLastSongTime) +
                        ", not \"" + text + "\"";
                return std::nullopt;
            }
            if (arg == "--at") {
                options.atMs = static_cast<int>(ms);
            } else {
                // Set for --from and --to but not for --at, which lets the check after the loop
                // refuse a mix of the two.
                framesGiven = true;
                (arg == "--from" ? options.fromMs : options.toMs) = static_cast<int>(ms);
            }
        } else if (arg == "--pace") {
            paceGiven = true;
            if (!value(text)) return std::nullopt;
            if (!ParsePace(text.c_str(), &options.pace)) {
                error = "--pace wants frame or 60, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (arg == "--data") {
            if (!value(options.dataDir)) return std::nullopt;
            if (options.dataDir.empty()) {
                error = "--data wants the folder that holds Data/";
                return std::nullopt;
            }
        } else if (arg == "--no-audio") {
            options.audio = false;
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--render-only") {
            options.renderOnly = true;
            options.audio = false;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Exactly one of the two must hold. Equal values mean either an OUTPUT beside --render-only
    // (both true) or neither of them (both false), and the message is chosen accordingly.
    if (haveOutput == options.renderOnly) {
        error = options.renderOnly ? "--render-only writes nothing: give no OUTPUT" : "no OUTPUT given";
        return std::nullopt;
    }
    // Equal times pass. This also applies to a lone --from or --to, which is compared with the
    // other one's default.
    if (options.fromMs > options.toMs) {
        error = "--from is after --to";
        return std::nullopt;
    }
    const bool picture = EndsWithNoCase(options.output, ".png");
    // Zero is a valid song time, so --at counts as given from 0 upwards.
    if (options.atMs >= 0) {
        // One frame on its own is what the 60-per-second pace draws at its
        // song time; one step per frame would need every frame before it.
        if (framesGiven) {
            error = "--at draws one frame: --fps, --from and --to do not apply";
            return std::nullopt;
        }
        // Only a pace the user typed is refused; a default that differs is quietly replaced below.
        if (paceGiven && options.pace != Pace::Sixty) {
            error = "--at draws the frame at --pace 60 (one step per frame would need every frame before it)";
            return std::nullopt;
        }
        if (!options.renderOnly && !picture) {
            error = "--at writes one picture: OUTPUT must end in .png";
            return std::nullopt;
        }
        options.pace = Pace::Sixty;
        options.audio = false;
        options.format = options.renderOnly ? VideoFormat::None : VideoFormat::Picture;
        return options;
    }
    if (picture) {
        error = "OUTPUT ending in .png is one picture: give --at MS (for PNG frames, name a directory)";
        return std::nullopt;
    }
    options.format = FormatOf(options.output);
    for (const char* extension : kOtherVideoExtensions) {
        // Applies only when no supported format matched, so "clip.AVI" is refused here, while a
        // name with none of these endings passes with format None.
        if (options.format == VideoFormat::None && EndsWithNoCase(options.output, extension)) {
            error = "videos are written as .mp4, .mkv or .webm, not " + std::string(extension) +
                    " (for PNG frames, name a directory)";
            return std::nullopt;
        }
    }
    return options;
}
