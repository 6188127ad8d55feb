// Which song time and which audio samples belong to each captured frame.
#pragma once

#include <cstdint>

#include "music/music.h"

constexpr std::int64_t kAudioRate = kMixRate;  // stereo frames per second, as the song is mixed

struct FrameTiming {
    std::int64_t fpsNumerator;    // frames per fpsDenominator seconds
    std::int64_t fpsDenominator;

    // Song time at which frame k is drawn: floor(k x 1000 / fps), ms.
    std::int64_t SongTime(std::int64_t k) const { return k * 1000 * fpsDenominator / fpsNumerator; }

    // First audio sample of frame k; frame k's audio is [SampleAt(k), SampleAt(k + 1)).
    std::int64_t SampleAt(std::int64_t k) const { return k * kAudioRate * fpsDenominator / fpsNumerator; }

    // The first frame drawn at or after song time `ms`.
    std::int64_t FirstFrameFrom(std::int64_t ms) const {
        return (ms * fpsNumerator + 1000 * fpsDenominator - 1) / (1000 * fpsDenominator);
    }

    // The last frame drawn at or before song time `ms`.
    std::int64_t LastFrameUpTo(std::int64_t ms) const {
        return ((ms + 1) * fpsNumerator - 1) / (1000 * fpsDenominator);
    }
};
