/*
 * Checks that a pulse is clamped or dropped before it reaches a device, and that it is recorded
 * even when there is no device. A table of cases runs through a fake backend that appends to a
 * vector owned by the test, and that vector is compared with the module's own record. The last
 * test takes the module from a headless test world instead.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/haptics.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

class FakeDevice : public HapticsBackend {
public:
    explicit FakeDevice(std::vector<HapticPulse>& felt) : felt_(felt) {}
    void pulse(const HapticPulse& p) override { felt_.push_back(p); }
    std::string name() const override { return "fake"; }

private:
    // Haptics takes ownership of the device, so the pulses go to a vector outside it that the test
    // can still read. The vector must outlive the device, which is why the test declares it first.
    std::vector<HapticPulse>& felt_;
};

struct PulseCase {
    const char* what;
    float seconds, strength;
    bool played;
    // Compared only when played is true; dropped cases leave both at 0.
    float playedSeconds, playedStrength;
};

class HapticsPulseTest : public ::testing::TestWithParam<PulseCase> {};

// What a device is asked to play: feedback-length pulses at a strength it understands, and
// nothing at all for a pulse that makes no sense.
TEST_P(HapticsPulseTest, PulsesAreKeptShortAndInRange) {
    const PulseCase& c = GetParam();
    std::vector<HapticPulse> felt;
    Haptics h(std::make_unique<FakeDevice>(felt));
    h.pulse(c.seconds, c.strength);
    ASSERT_EQ(felt.size(), c.played ? 1u : 0u) << c.what;
    // The record holds what was played, not what was asked for, so a dropped pulse appears in
    // neither list.
    ASSERT_EQ(h.recorded().size(), felt.size()) << c.what;
    if (!c.played) return;
    EXPECT_FLOAT_EQ(felt[0].seconds, c.playedSeconds) << c.what;
    EXPECT_FLOAT_EQ(felt[0].strength, c.playedStrength) << c.what;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Haptics, HapticsPulseTest,
    ::testing::Values(PulseCase{"a tick", 0.03f, 0.6f, true, 0.03f, 0.6f},
                      PulseCase{"too long", 5.0f, 0.5f, true, Haptics::kMaxSeconds, 0.5f},
                      PulseCase{"too strong", 0.05f, 3.0f, true, 0.05f, 1.0f},
                      PulseCase{"negative strength", 0.05f, -1.0f, true, 0.05f, 0.0f},
                      PulseCase{"no length", 0.0f, 0.5f, false, 0, 0},
                      PulseCase{"negative length", -0.1f, 0.5f, false, 0, 0},
                      PulseCase{"NaN length", kNaN, 0.5f, false, 0, 0},
                      PulseCase{"infinite length", kInf, 0.5f, false, 0, 0},
                      PulseCase{"NaN strength", 0.05f, kNaN, false, 0, 0}));

TEST(HapticsTest, HeadlessRunsRecordWithoutADevice) {
    TestWorld tw;
    auto* h = tw->module<Haptics>();
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->hasDevice());
    h->pulse(0.03f, 0.6f);
    ASSERT_EQ(h->recorded().size(), 1u);
}

}  // namespace
}  // namespace sb::test
