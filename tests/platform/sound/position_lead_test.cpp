// The lead of a device's position over the system's clock, fed with the
// readings a mixer woken each period takes of a device whose position
// steps a period at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "platform/sound/position_lead.h"

namespace {

constexpr double kPeriodMs = PositionLead::kPeriodMs;
constexpr double kHeardLeadMs = -120.0;  // where the position truly stands against the system's clock

// A device heard at `heardLeadMs(t)` ms ahead of the system's clock at
// system time t, whose reported position lags that by `lostMs(t)` (counts
// it lost). As Windows' engine does, it moves its position a period at a
// time and signals the mixer each time, which reads it up to `lateMs` late.
struct Device {
    std::function<double(double)> heardLeadMs = [](double) { return kHeardLeadMs; };
    std::function<double(double)> lostMs = [](double) { return 0.0; };
    double lateMs = 3.0;

    // The error of each reading from system time 0 to `toMs`: the lead
    // answered less the heard lead at the reading's time, ms.
    std::vector<double> Errors(PositionLead& lead, double toMs) const {
        constexpr double kStepMs = 0.05;  // the simulation's resolution, ms of system time
        std::mt19937 random(11);
        std::uniform_real_distribution<double> late(0.0, lateMs);
        std::vector<double> errors;
        double periods = std::floor(heardLeadMs(0.0) / kPeriodMs);  // whole periods heard
        for (double t = 0.0; t < toMs; t += kStepMs) {
            const double heardPeriods = std::floor((t + heardLeadMs(t)) / kPeriodMs);
            if (heardPeriods <= periods) continue;
            periods = heardPeriods;
            const double atMs = t + late(random);
            const double positionMs = periods * kPeriodMs - lostMs(atMs);
            errors.push_back(lead.Read(positionMs, atMs) - heardLeadMs(atMs));
        }
        return errors;
    }
};

// The largest error (by size) among the readings after the first `skip`.
double WorstAfter(const std::vector<double>& errors, std::size_t skip) {
    double worst = 0.0;
    for (std::size_t i = skip; i < errors.size(); ++i) {
        if (std::fabs(errors[i]) > std::fabs(worst)) worst = errors[i];
    }
    return worst;
}

// Readings past the first kRecentMs: the window of best readings is full.
constexpr std::size_t kSettled = static_cast<std::size_t>(PositionLead::kRecentMs / kPeriodMs);

// A reading is behind what is heard by as late as the mixer read it; the
// best reading of the window is within the readings' unevenness of it.
TEST(PositionLeadTest, ADeviceThatKeepsCountIsFollowedWithinItsUnevenness) {
    PositionLead lead;
    const std::vector<double> errors = Device{}.Errors(lead, 20000.0);
    EXPECT_LE(std::fabs(WorstAfter(errors, kSettled)), PositionLead::kUnevenMs);
}

// Wine's count started again 10 ms, then 20 ms behind (PulseAudio ran
// short) while the sound played on: counted back each time, the lead stays
// where it was, as far off as before the loss.
TEST(PositionLeadTest, CountsLostBehindTheSoundAreCountedBack) {
    PositionLead kept, lost;
    Device keeps;
    Device loses;
    loses.lostMs = [](double atMs) { return atMs < 5000.0 ? 0.0 : atMs < 12000.0 ? 10.0 : 30.0; };
    const std::vector<double> expected = keeps.Errors(kept, 20000.0);
    const std::vector<double> errors = loses.Errors(lost, 20000.0);
    EXPECT_NEAR(WorstAfter(errors, kSettled), WorstAfter(expected, kSettled), PositionLead::kUnevenMs);
    EXPECT_NEAR(errors.back(), expected.back(), PositionLead::kUnevenMs);
}

// A device that stood still for 200 ms, its sound too, then played on:
// the sound is 200 ms later from then on, and so is the lead.
TEST(PositionLeadTest, ADeviceThatStoodStillIsFollowed) {
    PositionLead lead;
    Device device;
    device.heardLeadMs = [](double atMs) {
        if (atMs < 5000.0) return kHeardLeadMs;
        if (atMs < 5200.0) return kHeardLeadMs - (atMs - 5000.0);  // standing still
        return kHeardLeadMs - 200.0;
    };
    const std::vector<double> errors = device.Errors(lead, 8000.0);
    EXPECT_LE(std::fabs(errors.back()), PositionLead::kUnevenMs);
}

// A device clock 200 ppm slower than the system's: the lead sinks 12 ms in
// a minute, and is followed down, as near as a device that keeps time.
TEST(PositionLeadTest, ASlowerDeviceClockIsFollowed) {
    PositionLead kept, slow;
    Device keeps;
    Device slower;
    slower.heardLeadMs = [](double atMs) { return kHeardLeadMs - 0.0002 * atMs; };
    const std::vector<double> expected = keeps.Errors(kept, 60000.0);
    const std::vector<double> errors = slower.Errors(slow, 60000.0);
    EXPECT_NEAR(errors.back(), expected.back(), PositionLead::kUnevenMs);
}

// After Reset, the first reading is where the lead stands, however far
// from the last one.
TEST(PositionLeadTest, ResetForgetsTheReadings) {
    PositionLead lead;
    lead.Read(1000.0, 2000.0);
    lead.Reset();
    EXPECT_DOUBLE_EQ(lead.Read(500.0, 3000.0), -2500.0);
}

}  // namespace
