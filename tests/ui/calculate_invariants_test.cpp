// SPDX-License-Identifier: GPL-3.0-or-later
// Calculate below the window over seeded random configurations inside the exact domain and
// random rates: the invariants every answer must satisfy.
#include <gtest/gtest.h>

#include <random>

#include "tests/ui/calculate_invariants.h"

namespace {

class CalculateInvariantsTest : public testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, while TearDown still runs.
    void SetUp() override { ASSERT_TRUE(CreateUart()); }
    void TearDown() override { DestroyUart(); }
};

TEST_F(CalculateInvariantsTest, HoldOverRandomConfigurations) {
    // The fixed seed repeats the same draws with the same standard library, so a failure can be
    // run again.
    std::mt19937 random(4711);
    const auto uniform = [&random](uint32_t lowest, uint32_t highest) {
        return std::uniform_int_distribution<uint32_t>(lowest, highest)(random);
    };
    int calculated = 0;
    while (calculated < 2000) {
        const uint32_t crystal = uniform(0, 1) == 0 ? uniform(1, 4000000) : uniform(1, 536870911);
        const int32_t scale = uniform(0, 2) == 0 ? -static_cast<int32_t>(uniform(1, 32)) : 1;
        // The bound is a global, so it must be set before the check below calls Calculate.
        g_maxBaud = uniform(0, 1) == 0 ? 18000000 : uniform(1, 50000000);
        // A refused draw isn't counted, so the loop runs until 2000 configurations were really
        // checked.
        if (!IsClockInExactDomain(crystal, scale, g_maxBaud)) {
            continue;
        }
        // The smallest settings, 1 * 4 * 8, give clock * 8 / 32, a quarter of the clock: 18000000
        // for 72000000. Half the rates are drawn up to just above that limit.
        const uint32_t quarter = ScaleClock(crystal, scale) / 4;
        const uint32_t desired =
            uniform(0, 1) == 0 ? uniform(1, quarter + 1000) : uniform(1, 0x7FFFFFFF);
        const std::string failure = CheckCalculateInvariants(
            std::to_string(desired), std::to_string(crystal), std::to_string(scale));
        ASSERT_EQ(failure, "") << "crystal " << crystal << " scale " << scale << " bound "
                               << g_maxBaud << " desired " << desired;
        ++calculated;
    }
}

}  // namespace
