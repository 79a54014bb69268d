// SPDX-License-Identifier: GPL-3.0-or-later
// The exhaustive settings search against brute force over every setting, on exact rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/exhaustive_search.h"
#include "tests/reference/exact_settings.h"
#include "tests/support.h"

namespace {

// The reachable rates up to limit by brute force: every triple marks the rates whose window
// holds its exact rate, 99 b R <= 800 clock <= 101 b R.
std::vector<bool> PlainReachableRates(uint32_t clock, uint32_t limit) {
    std::vector<bool> reachable(size_t{limit} + 1, false);
    const uint64_t e = uint64_t{clock} * 800;
    for (uint64_t t = 4; t <= 16; ++t) {
        for (uint64_t prescaler = 8; prescaler <= 255; ++prescaler) {
            for (uint64_t divisor = 1; divisor <= 65535; ++divisor) {
                const uint64_t registers = divisor * t * prescaler;
                const uint64_t highest = e / (99 * registers);
                if (highest == 0) {
                    break;  // and so for every larger divisor
                }
                for (uint64_t rate = (e + 101 * registers - 1) / (101 * registers);
                     rate <= std::min<uint64_t>(highest, limit); ++rate) {
                    reachable[static_cast<size_t>(rate)] = true;  // rate <= limit
                }
            }
        }
    }
    return reachable;
}

// Best settings that truncation got wrong, and ties.
struct BestCase {
    const char* name;
    uint32_t clock;
    uint32_t rate;
    UartSettings best;
};

class BestSettingTest : public testing::TestWithParam<BestCase> {};

TEST_P(BestSettingTest, IsTheClosestExactRate) {
    const BestCase& c = GetParam();
    EXPECT_EQ(FindBestSetting(c.clock, c.rate), c.best);
    const std::vector<UartSettings> ranked = FindRankedSettings(c.clock, c.rate, 1);
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked.front(), c.best);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BestSettingTest,
    testing::Values(
        // Truncated, 2ee1/10/08 looked exact (374.97 baud); 0ae1/07/4f makes 374.0005.
        BestCase{"Rate374At72MHz", 72000000, 374, {0x0ae1, 7, 0x4f}},
        // Truncated, +2 % looked exact; c000/10/0c makes 50 exactly.
        BestCase{"Rate50At58982400", 58982400, 50, {0xc000, 16, 0x0c}},
        // The window's search refuses it; divisor 1, times clock 4, prescaler 9 make 16 MBaud.
        BestCase{"BeyondTheWindowSearch", 72000000, 16161616, {1, 4, 9}},
        // 72 MHz x 8 / 115200 = 5000: times clock 10 is the highest exact one, prescaler 10
        // its lowest.
        BestCase{"TiesToHigherTimesClockLowerPrescaler", 72000000, 115200, {50, 10, 10}}),
    CaseName());

TEST(ExhaustiveSearchTest, UnreachableRates) {
    EXPECT_FALSE(IsRateReachable(72000000, 1));        // below what the largest divisors reach
    EXPECT_FALSE(IsRateReachable(18000000, 4600000));  // beyond the window of a quarter clock
    EXPECT_FALSE(IsRateReachable(18000000, 0));
    EXPECT_TRUE(FindRankedSettings(18000000, 4600000, 10).empty());
    EXPECT_FALSE(FindBestSetting(18000000, 4600000));
    // Just above a quarter of the clock the quarter itself still lies in the window.
    EXPECT_TRUE(IsRateReachable(18000000, 4500001));
}

// A rate b looks up the products up to 800 C / (99 b): from FirstTabledRate on within the table
// (up to 32 x 65535), below it beyond, at low clocks and the highest too.
TEST(ExhaustiveSearchTest, FirstTabledRateIsWhereLookUpsEnterTheTable) {
    constexpr uint64_t kTableLimit = uint64_t{32} * 65535;
    for (const uint32_t clock : {1000u, 1843200u, 18000000u, 200000000u, UINT32_MAX}) {
        const uint64_t first = FirstTabledRate(clock);
        const uint64_t e = uint64_t{clock} * 800;
        EXPECT_LE(e / (99 * first), kTableLimit) << clock;
        if (first > 1) {
            EXPECT_GT(e / (99 * (first - 1)), kTableLimit) << clock;
        }
    }
}

// By distance; the ranking by margin is checked with the link's budgets in the service.
TEST(ExhaustiveSearchTest, RankingMatchesBruteForce) {
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        // High rates keep the brute force short; slow clocks reach low rates.
        const bool slow = i % 3 == 0;
        const uint32_t clock =
            slow ? std::uniform_int_distribution<uint32_t>(1000, 20000)(random)
                 : std::uniform_int_distribution<uint32_t>(100000, 80000000)(random);
        const uint32_t rate = slow ? std::uniform_int_distribution<uint32_t>(1, 60)(random)
                                   : std::uniform_int_distribution<uint32_t>(
                                         clock / 400 + 1, clock / 4 + 100)(random);
        std::vector<UartSettings> all = plain::SettingsInWindow(clock, rate);
        plain::SortByDistance(clock, rate, all);
        const std::vector<UartSettings> expected = all;
        EXPECT_EQ(FindRankedSettings(clock, rate, SIZE_MAX), expected) << clock << " " << rate;
        EXPECT_EQ(IsRateReachable(clock, rate), !expected.empty()) << clock << " " << rate;
        const size_t few = std::min<size_t>(expected.size(), 5);
        EXPECT_EQ(FindRankedSettings(clock, rate, 5),
                  std::vector<UartSettings>(expected.begin(),
                                            expected.begin() + static_cast<ptrdiff_t>(few)));
        EXPECT_EQ(FindBestSetting(clock, rate),
                  expected.empty() ? std::nullopt : std::optional(expected.front()));
    }
}

// Around an exact rate that is not whole, a far end's clock / (16 D): the window and the
// distance to it exactly, not to the rate rounded.
TEST(ExhaustiveSearchTest, WindowAroundAnExactRateMatchesBruteForce) {
    std::mt19937 random(29);
    for (int i = 0; i < 30; ++i) {
        const uint32_t clock = std::uniform_int_distribution<uint32_t>(100000, 80000000)(random);
        const uint64_t farClock =
            std::uniform_int_distribution<uint64_t>(clock / 400 * 16 + 16, clock * 4ull)(random);
        const uint64_t divisor = std::uniform_int_distribution<uint64_t>(1, 3)(random);
        const ProducedRate rate{farClock, 16 * divisor};
        const auto reference =
            static_cast<uint32_t>((rate.numerator + rate.denominator / 2) / rate.denominator);
        std::vector<UartSettings> expected =
            plain::SettingsInWindow(clock, rate.numerator, rate.denominator);
        plain::SortByDistance(clock, rate.numerator, rate.denominator, expected);
        EXPECT_EQ(FindRankedSettings(clock, rate, reference, SIZE_MAX), expected)
            << clock << " " << farClock << "/" << rate.denominator;
        EXPECT_EQ(FindBestSetting(clock, rate, reference),
                  expected.empty() ? std::nullopt : std::optional(expected.front()));
        for (const UartSettings& s : expected) {
            ASSERT_TRUE(IsInWindow(clock, s, rate)) << clock << " " << farClock;
        }
    }
}

// The window's edges exactly: at 4040003 Hz the setting 1/4/8 makes 1010000.75, beyond 1.01
// times 1000000.5 (a 16x far end at 16000008 Hz) though within the window of it rounded,
// 1000001; at 3960002 Hz it makes 990000.5, 0.99 times it and below the rounded rate's window.
TEST(ExhaustiveSearchTest, WindowAroundAnExactRateHasExactEdges) {
    const ProducedRate farEnd{16000008, 16};
    const UartSettings fastest{1, 4, 8};
    EXPECT_FALSE(IsInWindow(4040003, fastest, farEnd));
    EXPECT_TRUE(IsInWindow(4040003, fastest, 1000001));
    EXPECT_FALSE(FindBestSetting(4040003, farEnd, 1000001));
    EXPECT_TRUE(IsInWindow(3960002, fastest, farEnd));
    EXPECT_FALSE(IsInWindow(3960002, fastest, 1000001));
    EXPECT_EQ(FindBestSetting(3960002, farEnd, 1000001), fastest);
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
