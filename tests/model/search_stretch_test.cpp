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
// window edges are where stretches end.
TEST_P(StretchTest, EndsAndMiddleAgreeWithThePlainSearch) {
    const uint32_t clock = GetParam().clock;
    const uint32_t quarter = clock / 4;
    const uint32_t regions[][2] = {{1, 400},
                                   {9500, 12500},
                                   {quarter / 16, quarter / 16 + 4000},
                                   {quarter / 3, quarter / 3 + 4000},
                                   {quarter - 3000, quarter + 5}};
    for (const bool legacy : {false, true}) {
        CStretchFinder stretches(clock);
        for (const auto& region : regions) {
            // Above 171.8 MHz the exact domain, and the stretches, end below a quarter.
            for (uint32_t rate = region[0]; rate <= region[1] && stretches.Covers(rate);) {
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

// Random rates over the whole range, each checked at its stretch's ends.
TEST_P(StretchTest, RandomRatesAgreeWithThePlainSearch) {
    const uint32_t clock = GetParam().clock;
    std::mt19937 random(clock);
    CStretchFinder stretches(clock);
    for (int i = 0; i < 3000; ++i) {
        const uint32_t rate = std::uniform_int_distribution<uint32_t>(1, clock / 4)(random);
        if (!stretches.Covers(rate)) {
            continue;
        }
        const bool legacy = i % 2 == 1;
        const SearchAnswer s = legacy ? stretches.Legacy(rate) : stretches.Current(rate);
        ASSERT_TRUE(Agrees(clock, s, rate, legacy));
        ASSERT_TRUE(Agrees(clock, s, s.first, legacy));
        ASSERT_TRUE(Agrees(clock, s, s.last, legacy));
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, StretchTest,
                         testing::Values(ClockCase{"C1843200", 1843200},
                                         ClockCase{"C14745600", 14745600},
                                         ClockCase{"C18M", 18000000}, ClockCase{"C60M", 60000000},
                                         ClockCase{"C72M", 72000000},
                                         ClockCase{"C216M", 216000000}),
                         CaseName());

// Above a quarter of the clock one refused stretch runs to the top; the exact domain's end is
// where coverage stops.
TEST(StretchCoverage, QuarterAndExactLimit) {
    CStretchFinder stretches(216000000);
    const SearchAnswer above = stretches.Current(54000001);
    EXPECT_EQ(above.first, 54000001u);
    EXPECT_EQ(above.last, UINT32_MAX);
    EXPECT_FALSE(above.accepted);
    EXPECT_TRUE(stretches.Covers(38177487));
    EXPECT_FALSE(stretches.Covers(38177488));
    EXPECT_LE(stretches.Current(38177000).last, 38177487u);
    EXPECT_FALSE(stretches.Covers(0));
    EXPECT_FALSE(CStretchFinder(600000000).Covers(1000));
    EXPECT_TRUE(CStretchFinder(600000000).Covers(150000001));  // above a quarter
}

// Where C x 8 wraps, the rates above the wrapped value / 32 are still refused outright: every
// combined value is below 8. The first rate below that limit is not covered.
TEST(StretchCoverage, WrappedClockRefusesAboveItsLimit) {
    const uint32_t clock = 4294967295u;  // C x 8 wraps to 4294967288
    CStretchFinder stretches(clock);
    EXPECT_FALSE(stretches.CoversCurrent(134217727));
    for (const uint32_t rate : {134217728u, 200000000u, 1000000000u, 1073741823u}) {
        ASSERT_TRUE(stretches.CoversCurrent(rate));
        const SearchAnswer s = stretches.Current(rate);
        EXPECT_EQ(s.first, 134217728u);
        EXPECT_TRUE(Agrees(clock, s, rate, false)) << rate;
    }
}

}  // namespace
