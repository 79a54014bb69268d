// SPDX-License-Identifier: GPL-3.0-or-later
// The exhaustive settings search against brute-force definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "model/exhaustive_search.h"
#include "model/uart.h"
#include "tests/support.h"

namespace {

bool InWindow(uint64_t produced, uint64_t rate) {
    return 99 * rate <= 100 * produced && 100 * produced <= 101 * rate;
}

// The reachable rates up to limit by brute force: every triple that produces a rate of 1 or
// more marks the rates whose window holds it.
std::vector<bool> PlainReachableRates(uint32_t clock, uint32_t limit) {
    std::vector<bool> reachable(size_t{limit} + 1, false);
    for (uint64_t t = 4; t <= 16; ++t) {
        for (uint64_t prescaler = 8; prescaler <= 255; ++prescaler) {
            for (uint64_t divisor = 1; divisor <= 65535; ++divisor) {
                const uint64_t produced = Produced(clock, divisor, t, prescaler);
                if (produced == 0) {
                    break;
                }
                for (uint64_t rate = (100 * produced + 100) / 101;
                     rate <= std::min<uint64_t>(100 * produced / 99, limit); ++rate) {
                    reachable[rate] = true;
                }
            }
        }
    }
    return reachable;
}

// Every accepted triple, ranked by sorting.
std::vector<UartSettings> PlainRanked(uint32_t clock, uint32_t rate) {
    std::vector<UartSettings> all;
    for (uint32_t t = 4; t <= 16; ++t) {
        for (uint32_t prescaler = 8; prescaler <= 255; ++prescaler) {
            for (uint32_t divisor = 1; divisor <= 65535; ++divisor) {
                const uint64_t produced = Produced(clock, divisor, t, prescaler);
                if (100 * produced < 99 * uint64_t{rate}) {
                    break;  // falls further with every divisor
                }
                if (InWindow(produced, rate)) {
                    all.push_back({static_cast<uint16_t>(divisor), static_cast<uint8_t>(t),
                                   static_cast<uint8_t>(prescaler),
                                   static_cast<uint32_t>(produced)});
                }
            }
        }
    }
    const auto key = [rate](const UartSettings& s) {
        const uint32_t distance = s.produced > rate ? s.produced - rate : rate - s.produced;
        return std::make_tuple(distance, -int{s.timesClock}, s.prescaler, s.divisor);
    };
    std::sort(all.begin(), all.end(),
              [&key](const UartSettings& a, const UartSettings& b) { return key(a) < key(b); });
    return all;
}

TEST(ExhaustiveSearchTest, ReachesWhatTheWindowSearchMisses) {
    ASSERT_TRUE(IsRateReachable(72000000, 16161616));
    const std::vector<UartSettings> best = FindRankedSettings(72000000, 16161616, 1);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0], (UartSettings{1, 4, 9, 16000000}));
    EXPECT_EQ(DeviationPpm(best[0].produced, 16161616), -9999);
}

TEST(ExhaustiveSearchTest, TiesGoToHigherTimesClockThenLowerPrescalerThenDivisor) {
    // 72 MHz x 8 / 115200 = 5000 = divisor x times clock x prescaler: 10 is the highest times
    // clock with exact settings, and among its prescalers 10 is the lowest.
    const std::vector<UartSettings> best = FindRankedSettings(72000000, 115200, 3);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0], (UartSettings{50, 10, 10, 115200}));
    EXPECT_EQ(best[1], (UartSettings{25, 10, 20, 115200}));
    EXPECT_EQ(best[2], (UartSettings{20, 10, 25, 115200}));
}

TEST(ExhaustiveSearchTest, UnreachableRates) {
    EXPECT_FALSE(IsRateReachable(72000000, 1));        // below what the largest divisors reach
    EXPECT_FALSE(IsRateReachable(18000000, 4600000));  // beyond the window of a quarter clock
    EXPECT_FALSE(IsRateReachable(18000000, 0));
    EXPECT_TRUE(FindRankedSettings(18000000, 4600000, 10).empty());
    // Just above a quarter of the clock the quarter itself still lies in the window.
    EXPECT_TRUE(IsRateReachable(18000000, 4500001));
}

TEST(ExhaustiveSearchTest, NeverWorseThanTheWindowSearch) {
    std::mt19937 random(99);
    for (const uint32_t clock : {18000000u, 72000000u, 1843200u, 36864000u}) {
        CUart950 uart;
        uart.m_crystalHz = clock;
        uart.m_clockScale = 1;
        for (int i = 0; i < 300; ++i) {
            const uint32_t rate = std::uniform_int_distribution<uint32_t>(1, clock / 4)(random);
            uint16_t divisor = 0;
            uint8_t timesClock = 0;
            uint8_t prescaler = 0;
            if (!uart.FindBestSettings(rate, divisor, timesClock, prescaler)) {
                continue;
            }
            const auto produced =
                static_cast<uint32_t>(Produced(clock, divisor, timesClock, prescaler));
            const std::vector<UartSettings> best = FindRankedSettings(clock, rate, 1);
            ASSERT_EQ(best.size(), 1u) << clock << " " << rate;
            const auto distance = [rate](uint32_t p) { return p > rate ? p - rate : rate - p; };
            EXPECT_LE(distance(best[0].produced), distance(produced)) << clock << " " << rate;
        }
    }
}

TEST(ExhaustiveSearchTest, RankingMatchesBruteForce) {
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) {
        // High rates keep the brute force short. Low rates of slow clocks have levels of several
        // divisors producing the same rate, where the divisor breaks the tie.
        const bool slow = i % 3 == 0;
        const uint32_t clock =
            slow ? std::uniform_int_distribution<uint32_t>(1000, 20000)(random)
                 : std::uniform_int_distribution<uint32_t>(100000, 80000000)(random);
        const uint32_t rate = slow ? std::uniform_int_distribution<uint32_t>(1, 60)(random)
                                   : std::uniform_int_distribution<uint32_t>(
                                         clock / 400 + 1, clock / 4 + 100)(random);
        const std::vector<UartSettings> expected = PlainRanked(clock, rate);
        EXPECT_EQ(FindRankedSettings(clock, rate, SIZE_MAX), expected) << clock << " " << rate;
        EXPECT_EQ(IsRateReachable(clock, rate), !expected.empty()) << clock << " " << rate;
        const size_t few = std::min<size_t>(expected.size(), 5);
        EXPECT_EQ(FindRankedSettings(clock, rate, 5),
                  std::vector<UartSettings>(expected.begin(),
                                            expected.begin() + static_cast<ptrdiff_t>(few)));
    }
}

TEST(ExhaustiveSearchTest, NeighboursAndCountMatchBruteForce) {
    std::mt19937 random(20261230);
    for (int i = 0; i < 30; ++i) {
        const uint32_t clock = std::uniform_int_distribution<uint32_t>(100, 120000)(random);
        const uint32_t bound = clock / 4 + 50;
        const std::vector<bool> reachable = PlainReachableRates(clock, bound);
        uint32_t count = 0;
        for (uint32_t rate = 1; rate < clock / 4; ++rate) {
            count += reachable[rate] ? 1u : 0u;
        }
        EXPECT_EQ(CountReachableRates(clock, 1, clock / 4 - 1), count) << clock;
        for (int j = 0; j < 30; ++j) {
            const uint32_t rate = std::uniform_int_distribution<uint32_t>(1, bound)(random);
            uint32_t higher = 0;
            for (uint32_t candidate = rate + 1; candidate <= bound && higher == 0; ++candidate) {
                higher = reachable[candidate] ? candidate : 0;
            }
            uint32_t lower = 0;
            for (uint32_t candidate = rate - 1; candidate >= 1 && lower == 0; --candidate) {
                lower = reachable[candidate] ? candidate : 0;
            }
            EXPECT_EQ(IsRateReachable(clock, rate), reachable[rate]) << clock << " " << rate;
            EXPECT_EQ(FindNextHigherReachableRate(clock, rate, bound), higher)
                << clock << " " << rate;
            EXPECT_EQ(FindNextLowerReachableRate(clock, rate), lower) << clock << " " << rate;
        }
    }
}

}  // namespace
