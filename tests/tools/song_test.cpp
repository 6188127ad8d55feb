// The committed song as libopenmpt plays it: its shape (channels, orders,
// 5-second patterns, instruments), its length and loop, and its levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <vector>

#include "tests/support/files.h"
#include "tests/tools/data_files.h"

namespace {

constexpr std::int32_t kRate = 44100;        // frames/s
constexpr double kRowSeconds = 5.0 * 2.5 / 150.0;  // speed 5 at 150 BPM: 1/12 s
constexpr double kDemoEndSeconds = 125.0;     // the demo ends once the clock passes 125 000 ms

class Song : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = plixtest::ReadBytes(plixtest::DataPath("m1.xm"));
        ASSERT_GT(bytes_.size(), 336u) << "Data/m1.xm is missing or too short";
        module_ = std::make_unique<openmpt::module>(bytes_);
    }

    std::uint16_t HeaderU16(std::size_t offset) const {
        return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }

    // Renders until the song ends (or seconds have played) as interleaved stereo.
    std::vector<float> Render(double seconds) {
        std::vector<float> out;
        std::vector<float> buffer(2 * 4096);
        while (out.size() < static_cast<std::size_t>(seconds * kRate) * 2) {
            const std::size_t frames = module_->read_interleaved_stereo(kRate, 4096, buffer.data());
            if (frames == 0) break;
            out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(2 * frames));
        }
        return out;
    }

    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<openmpt::module> module_;
};

TEST_F(Song, HasTheShapeTheDemoExpects) {
    EXPECT_EQ(std::string(bytes_.begin(), bytes_.begin() + 17), "Extended Module: ");
    EXPECT_EQ(HeaderU16(58), 0x0104) << "XM version";
    EXPECT_EQ(module_->get_num_channels(), 10);
    EXPECT_EQ(module_->get_num_channels() % 2, 0);
    EXPECT_EQ(HeaderU16(76), 5) << "speed, ticks per row";
    EXPECT_EQ(HeaderU16(78), 150) << "BPM";
    // Every sample made it into the file (a truncated file would load with fewer).
    EXPECT_EQ(module_->get_num_instruments(), 9);
    EXPECT_EQ(module_->get_num_samples(), 9);
    // Every order plays one 60-row pattern, i.e. 5 s, so each window of the
    // demo's timeline starts on a pattern.
    ASSERT_GE(module_->get_num_orders(), 26);
    for (std::int32_t order = 0; order < module_->get_num_orders(); ++order) {
        SCOPED_TRACE(order);
        EXPECT_EQ(module_->get_pattern_num_rows(module_->get_order_pattern(order)), 60);
    }
}

TEST_F(Song, LastsBeyondTheDemoAndLoopsToTheBuildUp) {
    const double expected = module_->get_num_orders() * 60 * kRowSeconds;
    EXPECT_NEAR(module_->get_duration_seconds(), expected, 0.01);
    EXPECT_GE(module_->get_duration_seconds(), kDemoEndSeconds + 1.0);
    EXPECT_EQ(HeaderU16(66), 1) << "restart position";

    // Played on past its end, the song continues at the restart order
    // (5..10 s) instead of stopping.
    module_->set_repeat_count(-1);
    const std::vector<float> played = Render(expected + 1.0);
    EXPECT_GE(played.size(), static_cast<std::size_t>((expected + 1.0) * kRate) * 2);
    EXPECT_EQ(module_->get_current_order(), 1);
}

TEST_F(Song, SoundsInEveryFiveSecondWindowWithoutClipping) {
    const double duration = module_->get_duration_seconds();
    const std::vector<float> stereo = Render(duration + 10.0);
    ASSERT_GE(stereo.size(), static_cast<std::size_t>((duration - 0.1) * kRate) * 2);

    double peak = 0.0;
    for (float v : stereo) peak = std::fmax(peak, std::fabs(static_cast<double>(v)));
    EXPECT_LT(peak, 1.0) << "clips at libopenmpt's default gain";
    EXPECT_GT(peak, 0.25) << "far too quiet";

    const std::size_t window = static_cast<std::size_t>(5 * kRate) * 2;
    for (std::size_t start = 0; start + window <= stereo.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
        const double rmsDb = 10.0 * std::log10(sum / window + 1e-30);
        EXPECT_GT(rmsDb, -40.0) << "silent window at " << start / (kRate * 2) << " s";
    }
}

// The loud part runs from the build-up to the ending; the intro stays quiet
// and the ending dies away.
TEST_F(Song, FollowsTheDemosDynamics) {
    const std::vector<float> stereo = Render(module_->get_duration_seconds());
    auto rms = [&](double from, double to) {
        double sum = 0.0;
        const std::size_t a = static_cast<std::size_t>(from * kRate) * 2;
        const std::size_t b = std::min(stereo.size(), static_cast<std::size_t>(to * kRate) * 2);
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
        return std::sqrt(sum / static_cast<double>(b - a));
    };
    const double intro = rms(0.0, 1.0);
    const double plates = rms(15.0, 35.0);
    const double particles = rms(35.0, 55.0);
    const double finale = rms(105.0, 125.0);
    const double lastSecond = rms(129.0, 130.0);
    EXPECT_GT(intro, 0.0) << "the intro is not silent";
    EXPECT_LT(intro * 4.0, plates) << "the intro is quiet next to the plate section";
    EXPECT_LT(particles, plates) << "the particle section is calmer";
    EXPECT_GE(finale, plates * 0.95) << "the finale is as loud as anything before it";
    EXPECT_LT(lastSecond * 2.0, finale) << "the ending dies away";
}

}  // namespace
