// SPDX-License-Identifier: GPL-3.0-or-later
// The stretches against the plain step-by-step searches: at each end of a stretch, one rate
// inside and one rate past each end, the answer the stretch gives must be the search's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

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

// The plain search's answer at a rate as the survey counts it: 0 when it refuses, else the
// times clock it chooses.
uint8_t PlainTimesClock(uint32_t clock, uint32_t rate, bool legacy) {
    const plain::Config config{clock, 1, 0};
    plain::Settings settings;
    const bool accepted = legacy ? plain::LegacyFindSettings(config, rate, settings) == 1
                                 : plain::FindBestSettings(config, rate, settings);
    return accepted ? settings.timesClock : 0;
}

// The plain loop's tally of the rates first to last.
SurveyTally PlainTally(uint32_t clock, uint32_t first, uint32_t last, bool legacy) {
    SurveyTally tally;
    for (uint64_t rate = first; rate <= last; ++rate) {
        const uint8_t timesClock = PlainTimesClock(clock, static_cast<uint32_t>(rate), legacy);
        tally.Add(1, timesClock != 0, timesClock);
    }
    return tally;
}

testing::AssertionResult SameTally(const SurveyTally& tally, const SurveyTally& expected) {
    if (tally.refused == expected.refused && tally.accepted == expected.accepted) {
        return testing::AssertionSuccess();
    }
    auto failure = testing::AssertionFailure() << "refused " << tally.refused << " instead of "
                                               << expected.refused << "; by times clock:";
    for (size_t t = 0; t < tally.accepted.size(); ++t) {
        failure << " " << t << ": " << tally.accepted[t] << "/" << expected.accepted[t];
    }
    return failure;
}

// The legacy algorithm's sure stretches: every quotient's stretch at each end and the middle,
// and just past each end, where the plain loop may answer either way, counted alike. The sure
// stretches begin where the divisor can no longer be cut and end where the window's bounds
// or the split's last steps could refuse; around each end the tally is the plain loop's.
TEST_P(StretchTest, LegacySureStretchesAreAccepted) {
    const uint32_t clock = GetParam().clock;
    uint32_t sure = 0;
    for (uint32_t rate = 1; rate <= clock / 4;) {
        const LegacyTimesClockRates rates = LegacyRatesOf(clock, rate);
        ASSERT_LE(rates.first, rate);
        ASSERT_GE(rates.last, rate);
        for (const uint32_t probe : {rates.first, rates.last}) {
            ASSERT_EQ(LegacyRatesOf(clock, probe).timesClock, rates.timesClock) << probe;
        }
        if (rates.acceptedFirst <= rates.acceptedLast) {
            ++sure;
            ASSERT_LE(rates.first, rates.acceptedFirst);
            ASSERT_GE(rates.last, rates.acceptedLast);
            const uint32_t middle =
                rates.acceptedFirst + (rates.acceptedLast - rates.acceptedFirst) / 2;
            for (const uint32_t probe : {rates.acceptedFirst, middle, rates.acceptedLast}) {
                ASSERT_EQ(PlainTimesClock(clock, probe, true), rates.timesClock)
                    << "clock " << clock << ", rate " << probe;
            }
            for (const uint32_t end : {rates.acceptedFirst, rates.acceptedLast}) {
                const uint32_t from = std::max(end, 300u) - 300;
                const uint32_t to = end + 300;
                SurveyTally tally;
                TallySearchAnswers(SearchKind::Legacy, clock, from, to, tally);
                ASSERT_TRUE(SameTally(tally, PlainTally(clock, from, to, true)))
                    << "clock " << clock << ", rates " << from << " to " << to;
            }
        }
        rate = rates.last + 1;
    }
    // Below the wrapped clocks the low quotients' stretches are sure.
    if (clock <= 536870911) {
        EXPECT_GE(sure, 1u);
    }
}

// The tallies against the plain loop: the rates up to 12000 (rate by rate up to 10000 for the
// current search), and random stretches of rates, for both searches.
TEST_P(StretchTest, TalliesAgreeWithThePlainLoop) {
    const uint32_t clock = GetParam().clock;
    std::mt19937 random(clock + 1);
    for (const bool legacy : {false, true}) {
        const SearchKind search = legacy ? SearchKind::Legacy : SearchKind::Current;
        SurveyTally low;
        TallySearchAnswers(search, clock, 0, 12000, low);
        ASSERT_TRUE(SameTally(low, PlainTally(clock, 0, 12000, legacy)));
        for (int i = 0; i < 20; ++i) {
            const uint32_t first =
                std::uniform_int_distribution<uint32_t>(1, clock / 4 + 10)(random);
            const uint32_t last = first + std::uniform_int_distribution<uint32_t>(0, 3000)(random);
            SurveyTally tally;
            TallySearchAnswers(search, clock, first, last, tally);
            ASSERT_TRUE(SameTally(tally, PlainTally(clock, first, last, legacy)))
                << (legacy ? "legacy" : "current") << " from " << first << " to " << last;
        }
    }
}

// The current search's rates up to 10000, where the deviation depends on the rate itself, at
// many clocks: seeded random ones and the edges of the arithmetic (a quarter of the clock below
// 10000, the table of split steps from 5,120,000 Hz and up to the one rate 10000 at
// 199,999,999 Hz, the window's wrapped products of cut divisors from 171,798,692 Hz, C x 8
// wrapping).
// Each range starts and ends anywhere, so that a stretch cut at either end is counted as the
// plain loop counts it.
// The edges of the arithmetic and seeded random clocks (randomClocks of them up to
// 536,870,911 Hz, a quarter as many above, where C x 8 wraps).
std::vector<uint32_t> ManyClocks(std::mt19937& random, int randomClocks) {
    std::vector<uint32_t> clocks = {
        1000,      7999,      40000,     1843200,   5119999,   5120000,   18000000,    72000000,
        171798691, 171798692, 199999999, 200000000, 536870911, 600000000, 2147483648u, 4294967295u};
    for (int i = 0; i < randomClocks; ++i) {
        clocks.push_back(std::uniform_int_distribution<uint32_t>(40000, 536870911)(random));
    }
    for (int i = 0; i < randomClocks / 4; ++i) {
        clocks.push_back(std::uniform_int_distribution<uint32_t>(536870912, UINT32_MAX)(random));
    }
    return clocks;
}

TEST(LowRateTallies, AgreeWithThePlainLoopAtManyClocks) {
    std::mt19937 random(32);
    for (const uint32_t clock : ManyClocks(random, 24)) {
        const SurveyTally all = PlainTally(clock, 1, kLowRatesEnd, false);
        SurveyTally tally;
        ASSERT_EQ(TallyCurrentUpTo10000(clock, 1, UINT32_MAX, tally), kLowRatesEnd + 1);
        ASSERT_TRUE(SameTally(tally, all)) << "clock " << clock;
        for (int i = 0; i < 8; ++i) {
            const uint32_t first = std::uniform_int_distribution<uint32_t>(1, kLowRatesEnd)(random);
            const uint32_t last =
                std::uniform_int_distribution<uint32_t>(first, first + 50)(random);
            SurveyTally part;
            ASSERT_EQ(TallyCurrentUpTo10000(clock, first, last, part),
                      std::min(last, kLowRatesEnd) + 1);
            ASSERT_TRUE(
                SameTally(part, PlainTally(clock, first, std::min(last, kLowRatesEnd), false)))
                << "clock " << clock << ", rates " << first << " to " << last;
        }
    }
}

// The current search's rates from 10001 up, where the combined values change about every rate
// and rates are judged one by one up to about the square root of C x 8 (65,535 at most), then
// stretch by stretch: the whole of them and ranges that start and end anywhere, across the
// change from one to the other included.
TEST(DenseRateTallies, AgreeWithThePlainLoopAtManyClocks) {
    std::mt19937 random(33);
    for (const uint32_t clock : ManyClocks(random, 8)) {
        const uint32_t last = std::min(clock / 4 + 10, 70000u);
        if (last <= kLowRatesEnd) {
            continue;
        }
        SurveyTally tally;
        TallySearchAnswers(SearchKind::Current, clock, kLowRatesEnd + 1, last, tally);
        ASSERT_TRUE(SameTally(tally, PlainTally(clock, kLowRatesEnd + 1, last, false)))
            << "clock " << clock;
        // Across the end of the rates judged one by one, and anywhere.
        const uint32_t eightFold = clock * 8u;
        const auto dense = std::min(
            static_cast<uint32_t>(std::sqrt(static_cast<double>(eightFold))), eightFold / 12800);
        for (uint32_t i = 0; i < 10; ++i) {
            uint32_t from = std::uniform_int_distribution<uint32_t>(kLowRatesEnd + 1, last)(random);
            uint32_t to = std::uniform_int_distribution<uint32_t>(from, from + 2000)(random);
            if (i < 2) {
                from = std::max(kLowRatesEnd + 1, dense - std::min(dense, 700 * (i + 1)));
                to = std::min(last, dense + 300 * (i + 1));
                if (from > to) {
                    continue;
                }
            }
            SurveyTally part;
            TallySearchAnswers(SearchKind::Current, clock, from, to, part);
            ASSERT_TRUE(SameTally(part, PlainTally(clock, from, to, false)))
                << "clock " << clock << ", rates " << from << " to " << to;
        }
    }
}

// The split steps that the rates up to 10000 keep at once, by a sieve, against the split itself:
// every value from 256 up to 39,000, below the highest one kept at 200 MHz (39,996).
TEST(KeptSplits, SievedStepsAreTheSplitsOwn) {
    if (!kSurveyTimeSavers) {
        GTEST_SKIP() << "the page's module sieves no steps: it splits every value";
    }
    SurveyTally tally;
    TallySearchAnswers(SearchKind::Current, 200000000, 1, kLowRatesEnd, tally);
    KeptSplits& splits = SharedKeptSplits();
    for (uint32_t value = 256; value <= 39000; ++value) {
        ASSERT_NE(splits.steps[value].load(), 0) << "value " << value;
        uint8_t prescaler = 0;
        const uint32_t divisor = SplitCombinedValue(value, prescaler);
        ASSERT_EQ(DirectTripleProduct(value, 1, splits), divisor * prescaler) << "value " << value;
    }
}

// The kept register products against the split itself, over every value a byte keeps (from
// 2041 up found by divisibility, not by the split) and some beyond it, kept in slots: met rising,
// where a value's step is mostly kept by a value below it, and falling, where each is found on
// its own; then met again, kept.
TEST(KeptSplits, ProductsAreTheSplitsOwn) {
    for (const bool rising : {true, false}) {
        const auto splits = std::make_unique<KeptSplits>();
        for (int round = 0; round < 2; ++round) {
            for (uint32_t i = 256; i < kDirectSplitsEnd + 2000; ++i) {
                const uint32_t value = rising ? i : kDirectSplitsEnd + 2255 - i;
                const uint32_t t = kLowestTimesClock + value % 13;
                uint8_t prescaler = 0;
                const uint32_t divisor = SplitCombinedValue(value, prescaler);
                ASSERT_EQ(TripleProduct(value, t, *splits), divisor * t * prescaler)
                    << "value " << value << (rising ? " rising" : " falling") << ", round "
                    << round;
            }
        }
    }
}

// A search's tally of the rates first to last from the finder's stretches, each checked against
// the plain search at its ends (EndsAndMiddleAgreeWithThePlainSearch).
SurveyTally StretchTally(uint32_t clock, uint32_t first, uint32_t last,
                         SearchKind search = SearchKind::Current) {
    CStretchFinder stretches(clock);
    SurveyTally tally;
    for (uint64_t rate = first; rate <= last;) {
        const SearchAnswer s = search == SearchKind::Current
                                   ? stretches.Current(static_cast<uint32_t>(rate))
                                   : stretches.Legacy(static_cast<uint32_t>(rate));
        const uint64_t end = std::min<uint64_t>(s.last, last);
        tally.Add(static_cast<uint32_t>(end - rate + 1), s.accepted, s.settings.timesClock);
        rate = end + 1;
    }
    return tally;
}

// The current search's sparse walk above the dense rates, where a stretch of one answer can
// span many thousands while the nearest produced rate above keeps winning: the whole walk
// against the finder's stretches, and long ranges that start and end anywhere from 100000 up
// against the plain loop, at many clocks.
TEST(SparseWalkTallies, AgreeWithTheStretchesAndThePlainLoopAtManyClocks) {
    std::mt19937 random(34);
    for (const uint32_t clock : ManyClocks(random, 8)) {
        const uint32_t top = std::min(clock / 4 + 10, 42524428u + 10);
        if (top <= kLowRatesEnd) {
            continue;
        }
        if (clock <= kHighestUnwrappedClock) {  // above it the survey takes the stretches
            SurveyTally tally;
            TallySearchAnswers(SearchKind::Current, clock, kLowRatesEnd + 1, top, tally);
            ASSERT_TRUE(SameTally(tally, StretchTally(clock, kLowRatesEnd + 1, top)))
                << "clock " << clock;
        }
        for (int i = 0; i < 3 && top > 100000; ++i) {
            const uint32_t from = std::uniform_int_distribution<uint32_t>(100000, top)(random);
            const uint32_t to = std::uniform_int_distribution<uint32_t>(from, from + 12000)(random);
            SurveyTally part;
            TallySearchAnswers(SearchKind::Current, clock, from, to, part);
            ASSERT_TRUE(SameTally(part, PlainTally(clock, from, to, false)))
                << "clock " << clock << ", rates " << from << " to " << to;
        }
    }
}

// The legacy algorithm's answers between its sure stretches, counted a combined value's run at
// a time: every rate at many clocks against the finder's stretches.
TEST(LegacyRunTallies, AgreeWithTheStretchesAtManyClocks) {
    std::mt19937 random(35);
    for (const uint32_t clock : ManyClocks(random, 8)) {
        if (clock > kHighestUnwrappedClock) {
            continue;  // counted stretch by stretch there
        }
        const uint32_t top = clock / 4 + 10;
        SurveyTally tally;
        TallySearchAnswers(SearchKind::Legacy, clock, 1, top, tally);
        ASSERT_TRUE(SameTally(tally, StretchTally(clock, 1, top, SearchKind::Legacy)))
            << "clock " << clock;
    }
}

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
