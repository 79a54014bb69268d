// SPDX-License-Identifier: GPL-3.0-or-later
// The stretches against the plain step-by-step searches: at each end of a stretch, one rate
// inside and one rate past each end, the answer the stretch gives must be the search's own.
#include <gtest/gtest.h>

#include <random>

#include "model/search_stretch.h"
#include "tests/reference/plain_rates.h"
#include "tests/support.h"

namespace {

// What the stretch says of rate against what the plain search does.
testing::AssertionResult Agrees(uint32_t clock, const SearchAnswer& stretch, uint32_t rate,
                                bool legacy) {
    const plain::Config config{clock, 1, 0};
    plain::Settings expected{kKeptDivisor, kKeptTimesClock, kKeptPrescaler};
    const bool verdict = legacy ? plain::LegacyFindSettings(config, rate, expected) == 1
                                : plain::FindBestSettings(config, rate, expected);
    uint16_t divisor = kKeptDivisor;
    uint8_t timesClock = kKeptTimesClock;
    uint8_t prescaler = kKeptPrescaler;
    const bool said = stretch.Deliver(divisor, timesClock, prescaler);
    if (said == verdict && divisor == expected.divisor && timesClock == expected.timesClock &&
        prescaler == expected.prescaler) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << (legacy ? "legacy" : "current") << " at clock " << clock << ", rate " << rate
           << " of stretch [" << stretch.first << ", " << stretch.last << "]: " << said << " "
           << divisor << "/" << int{timesClock} << "/" << int{prescaler} << " instead of "
           << verdict << " " << expected.divisor << "/" << int{expected.timesClock} << "/"
           << int{expected.prescaler};
}

struct ClockCase {
    const char* name;
    uint32_t clock;
};

class StretchTest : public testing::TestWithParam<ClockCase> {};

// Walks the rates of a few regions stretch by stretch, as the survey does, and checks both
// ends and the middle of every stretch: the 10000 / 10001 boundary, thousands boundaries and
// window edges are where stretches end, and so are a sixteenth of the clock (the legacy
// algorithm's 16 at a quotient of 15, where 16 b wraps near 2^32 Hz) and the rate where the
// window's 101 x b starts to wrap.
TEST_P(StretchTest, EndsAndMiddleAgreeWithThePlainSearch) {
    const uint32_t clock = GetParam().clock;
    const uint32_t quarter = clock / 4;
    const uint32_t regions[][2] = {{1, 400},
                                   {9500, 12500},
                                   {quarter / 16, quarter / 16 + 4000},
                                   {clock / 16 - 2000, clock / 16 + 2000},
                                   {quarter / 3, quarter / 3 + 4000},
                                   {42524428 - 2000, 42524428 + 2000},
                                   {quarter - 3000, quarter + 5}};
    for (const bool legacy : {false, true}) {
        CStretchFinder stretches(clock);
        for (const auto& region : regions) {
            for (uint32_t rate = region[0]; rate <= region[1];) {
                const SearchAnswer s = legacy ? stretches.Legacy(rate) : stretches.Current(rate);
                ASSERT_LE(s.first, rate);
                ASSERT_GE(s.last, rate);
                for (const uint32_t probe :
                     {rate, s.first, s.last, s.first + (s.last - s.first) / 2}) {
                    if (probe <= quarter + 10) {
                        ASSERT_TRUE(Agrees(clock, s, probe, legacy));
                    }
                }
                if (s.last >= region[1]) {
                    break;
                }
                rate = s.last + 1;
            }
        }
    }
}

// Random rates up to a quarter of the clock, each checked at its stretch's ends.
TEST_P(StretchTest, RandomRatesAgreeWithThePlainSearch) {
    const uint32_t clock = GetParam().clock;
    std::mt19937 random(clock);
    CStretchFinder stretches(clock);
    for (int i = 0; i < 3000; ++i) {
        const uint32_t rate = std::uniform_int_distribution<uint32_t>(1, clock / 4)(random);
        const bool legacy = i % 2 == 1;
        const SearchAnswer s = legacy ? stretches.Legacy(rate) : stretches.Current(rate);
        ASSERT_TRUE(Agrees(clock, s, rate, legacy));
        ASSERT_TRUE(Agrees(clock, s, s.first, legacy));
        ASSERT_TRUE(Agrees(clock, s, s.last, legacy));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, StretchTest,
    testing::Values(ClockCase{"C1843200", 1843200}, ClockCase{"C14745600", 14745600},
                    ClockCase{"C18M", 18000000}, ClockCase{"C60M", 60000000},
                    ClockCase{"C72M", 72000000}, ClockCase{"C216M", 216000000},
                    // Beyond the exact domain: the window's products wrap
                    // above 42.5 M, then C x 8 itself.
                    ClockCase{"C200M", 200000000}, ClockCase{"C536870911", 536870911},
                    ClockCase{"C600M", 600000000}, ClockCase{"C4294967295", 4294967295u}),
    CaseName());

// Above a quarter of the clock one refused stretch runs to the top, for both searches.
TEST(StretchLimits, RefusedAboveAQuarter) {
    CStretchFinder stretches(216000000);
    for (const SearchAnswer& above : {stretches.Current(54000001), stretches.Legacy(54000001)}) {
        EXPECT_EQ(above.first, 54000001u);
        EXPECT_EQ(above.last, UINT32_MAX);
        EXPECT_FALSE(above.accepted);
    }
}

// Where C x 8 wraps, the rates above the wrapped value / 32 are refused outright by the current
// search: every combined value is below 8. The stretch below that limit ends before it.
TEST(StretchLimits, WrappedClockRefusesAboveItsLimit) {
    const uint32_t clock = 4294967295u;  // C x 8 wraps to 4294967288
    CStretchFinder stretches(clock);
    EXPECT_LE(stretches.Current(134217727).last, 134217727u);
    for (const uint32_t rate : {134217728u, 200000000u, 1000000000u, 1073741823u}) {
        const SearchAnswer s = stretches.Current(rate);
        EXPECT_EQ(s.first, 134217728u);
        EXPECT_TRUE(Agrees(clock, s, rate, false)) << rate;
    }
}

}  // namespace
