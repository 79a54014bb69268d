// SPDX-License-Identifier: GPL-3.0-or-later
// Frames sent bit by bit to a receiver that notices the start edge on one of its sample ticks
// and samples each bit at its centre, with random phases of its tick against the edge: where
// the frames arrive must agree with the receiver's limits and the link's verdicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "service/link_margin.h"
#include "tests/service/bit_simulation.h"
#include "tests/support.h"

namespace {

struct ReceiverCase {
    const char* name;
    uint32_t timesClock;
    uint32_t sampledBits;
};

class BitSimulationTest : public testing::TestWithParam<ReceiverCase> {};

// Just inside (L - 1) / (L - 1/2) < q < H the frames arrive at every phase; a thousandth
// beyond either edge some phase loses them.
TEST_P(BitSimulationTest, FramesArriveJustInsideTheLimits) {
    const ReceiverCase& c = GetParam();
    std::mt19937 random(c.timesClock * 100 + c.sampledBits);
    const double l = c.sampledBits;
    const double fast = 1 + TolerancePercent(c.timesClock, c.sampledBits) / 100;
    EXPECT_NEAR(fast, l / (l - 0.5 + 1.0 / c.timesClock), 1e-12);
    const double slow = (l - 1) / (l - 0.5);
    EXPECT_TRUE(AlwaysArrives(fast * (1 - 1e-5), c.timesClock, c.sampledBits, random));
    EXPECT_FALSE(AlwaysArrives(fast * (1 + 1e-3), c.timesClock, c.sampledBits, random));
    EXPECT_TRUE(AlwaysArrives(slow * (1 + 1e-5), c.timesClock, c.sampledBits, random));
    EXPECT_FALSE(AlwaysArrives(slow * (1 - 1e-3), c.timesClock, c.sampledBits, random));
}

INSTANTIATE_TEST_SUITE_P(Receivers, BitSimulationTest,
                         testing::Values(ReceiverCase{"T16L10", 16, 10},
                                         ReceiverCase{"T8L10", 8, 10}, ReceiverCase{"T4L10", 4, 10},
                                         ReceiverCase{"T13L12", 13, 12},
                                         ReceiverCase{"T5L7", 5, 7}),
                         CaseName());

// A link the model does not fail carries frames both ways at every phase; one whose rates
// differ clearly beyond H loses frames.
TEST(BitSimulationTest, LinksTheModelPassesCarryFramesBothWays) {
    std::mt19937 random(2323);
    std::uniform_int_distribution<int32_t> farEnds(-100000, 100000);
    std::uniform_int_distribution<uint32_t> timesClocks(4, 16);
    std::uniform_int_distribution<int32_t> offsets(-2000, 2000);
    const uint32_t desired = 9600;
    size_t passed = 0;
    size_t failed = 0;
    for (int i = 0; i < 3000; ++i) {
        LinkConditions link;
        link.farEndPpm = farEnds(random);
        const UartSettings s{1, static_cast<uint8_t>(timesClocks(random)), 8};
        // This end within about 20 % of the desired rate: divisor 1 and prescaler 8 produce
        // clock / t.
        const auto clock =
            static_cast<uint32_t>((int32_t{desired} + offsets(random)) * s.timesClock);
        const LinkMargin margin = JudgeLink(clock, s, desired, link);
        const double here = 8.0 * clock / s.Registers();
        const double there = desired * (1 + *link.farEndPpm / 1e6);
        const uint32_t l = link.frame.SampledBits();
        const bool both = AlwaysArrives(here / there, s.timesClock, l, random) &&
                          AlwaysArrives(there / here, s.timesClock, l, random);
        if (margin.verdict != LinkVerdict::Fails) {
            ++passed;
            EXPECT_TRUE(both) << clock << " t " << int{s.timesClock} << " far " << *link.farEndPpm;
        } else {
            ++failed;
            // Clearly past H one way, the faster end's frames are lost at the other.
            const double h = 1 + TolerancePercent(s.timesClock, l) / 100;
            if (std::max(here / there, there / here) > h * (1 + 1e-3)) {
                EXPECT_FALSE(both) << clock << " t " << int{s.timesClock};
            }
        }
    }
    EXPECT_GT(passed, 500u);
    EXPECT_GT(failed, 500u);
}

}  // namespace
