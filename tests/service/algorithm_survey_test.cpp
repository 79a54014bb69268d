// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up survey: both runs at 18 MHz and the report text.
#include <algorithm>

#include "model/exhaustive_search.h"
#include "service/algorithm_survey.h"
#include "service/legacy_algorithm.h"
#include "service/reports.h"
#include "tests/reference/plain_rates.h"
#include "tests/service/service_fixture.h"

namespace {

constexpr char kExpectedReport[] =
    "NumbersOfAttemptedBaudrates = 4500000\n"
    "NumberOfPossibleBaudrates = 693409\n"
    "AverageTCR = 11\n"
    "   TCR 4 = 84158\n"
    "   TCR 5 = 67328\n"
    "   TCR 6 = 56106\n"
    "   TCR 7 = 48091\n"
    "   TCR 8 = 22278\n"
    "   TCR 9 = 19802\n"
    "   TCR 10 = 17822\n"
    "   TCR 11 = 16202\n"
    "   TCR 12 = 14852\n"
    "   TCR 13 = 13710\n"
    "   TCR 14 = 12730\n"
    "   TCR 15 = 0\n"
    "   TCR 16 = 320330\n"
    "\n\n"
    "NewNumbersOfAttemptedBaudrates = 4500000\n"
    "NewNumberOfPossibleBaudrates = 2010182\n"
    "NewAverageTCR = 8\n"
    "   TCR 4 = 298193\n"
    "   TCR 5 = 276616\n"
    "   TCR 6 = 197964\n"
    "   TCR 7 = 236361\n"
    "   TCR 8 = 71032\n"
    "   TCR 9 = 111322\n"
    "   TCR 10 = 113329\n"
    "   TCR 11 = 126906\n"
    "   TCR 12 = 88786\n"
    "   TCR 13 = 120689\n"
    "   TCR 14 = 125493\n"
    "   TCR 15 = 128957\n"
    "   TCR 16 = 114534\n";

// Runs both algorithms over all 9,000,000 rates once, checks the sums behind the averages, the
// report text byte for byte and the configuration the survey leaves behind.
TEST_F(ServiceTest, ReportAndSumsAtEighteenMegahertz) {
    Configure(72000000, 1, 18000000);
    AlgorithmStats legacy;
    AlgorithmStats current;
    legacy.averageTcr = 0;
    SurveyAlgorithm(legacy.possibleRates, legacy.averageTcr, legacy.attemptedRates,
                    legacy.tcrCounts, 0);
    SurveyAlgorithm(current.possibleRates, current.averageTcr, current.attemptedRates,
                    current.tcrCounts, 1);
    EXPECT_EQ(FormatSurveyReport(legacy, current), kExpectedReport);

    uint32_t legacySum = 0;
    uint32_t currentSum = 0;
    for (uint32_t t = 1; t <= 16; ++t) {
        legacySum += t * legacy.tcrCounts[t - 1];
        currentSum += t * current.tcrCounts[t - 1];
    }
    EXPECT_EQ(legacySum, 7719383u);
    EXPECT_EQ(currentSum, 17675763u);
    EXPECT_EQ(legacy.tcrCounts[0] + legacy.tcrCounts[1] + legacy.tcrCounts[2], 0u);

    EXPECT_EQ(g_crystalHz, 18000000u);
    EXPECT_EQ(g_clockScale, 1);
    EXPECT_EQ(g_uart->GetEffectiveClock(), 18000000u);
    EXPECT_EQ(g_maxBaud, 18000000u);
}

// Counted ahead on threads of their own while this thread calculates at another clock, as the
// window does while it is built, the runs report and leave behind what they do counted in
// place; the counts are taken once, and a later survey counts again. The work handed to the
// counts' thread to do first has been done once the report is there.
TEST_F(ServiceTest, CountedAheadReportsTheSame) {
    g_surveyThreads = 2;
    int before = 0;
    StartSurveyAhead([&before] { ++before; });
    Configure(72000000, 1, 18000000);
    RateQueryResult result;
    QueryBaudRate(18000000, result);
    EXPECT_EQ(result.exactRate, 18000000u);
    EXPECT_EQ(RunSurveyReport(), kExpectedReport);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(g_crystalHz, 18000000u);
    EXPECT_EQ(g_clockScale, 1);
    EXPECT_EQ(g_uart->GetEffectiveClock(), 18000000u);
    EXPECT_EQ(RunSurveyReport(), kExpectedReport);
    EXPECT_EQ(before, 1);
    g_surveyThreads = 1;
}

// Counted together over threads, the legacy algorithm's and the current search's accepted rates
// are those their own counts give on one thread, and the reachable rates those of one sweep, up
// to any end: at 200 MHz the reachable rates are counted apart below 768, the block holding 771,
// the first rate looked up in the table of register products, and up to 500 all below it.
TEST(CoverageRatesOnThreadsTest, CountAsOnOneThread) {
    struct Range {
        uint32_t clock;
        uint32_t end;
    };
    constexpr Range kRanges[] = {{18000000, 4500000},   {72000000, 17000002}, {1843200, 460800},
                                 {200000000, 50000000}, {200000000, 500},     {18000000, 1000},
                                 {18000000, 2},         {18000000, 0}};
    for (const Range& r : kRanges) {
        g_surveyThreads = 1;
        const uint32_t legacy = CountAcceptedRatesAt(r.clock, r.end, 0).possibleRates;
        const uint32_t current = CountAcceptedRatesAt(r.clock, r.end, 1).possibleRates;
        const uint32_t reachable = r.end > 1 ? CountReachableRates(r.clock, 1, r.end - 1) : 0;
        for (const uint32_t threads : {1u, 3u}) {
            g_surveyThreads = threads;
            const CoverageRateCounts all = CountCoverageRates(r.clock, r.end);
            EXPECT_EQ(all.legacy, legacy) << r.clock << " " << r.end << " on " << threads;
            EXPECT_EQ(all.current, current) << r.clock << " " << r.end << " on " << threads;
            EXPECT_EQ(all.reachable, reachable) << r.clock << " " << r.end << " on " << threads;
        }
    }
    g_surveyThreads = 1;
}

// The coverage counts, made over as many threads as there are, are those of
// veltrane-calc --coverage at 18 MHz on any number of them.
TEST_F(ServiceTest, CoverageCountsOnAnyThreads) {
    Configure(18000000, 1, 0);
    for (const uint32_t threads : {1u, 2u, 4u}) {
        g_surveyThreads = threads;
        const CoverageCounts counts = CountCoverage();
        EXPECT_EQ(counts.rates, 4499999u) << threads;
        EXPECT_EQ(counts.legacy, 693409u) << threads;
        EXPECT_EQ(counts.current, 2010182u) << threads;
        EXPECT_EQ(counts.exhaustive, 2795505u) << threads;
    }
    g_surveyThreads = 1;
}

TEST_F(ServiceTest, LegacyAcceptsNothingTheCurrentSearchRefuses) {
    Configure(18000000, 1, 0);
    for (uint32_t rate = 0; rate < 4500000; rate += 3) {
        uint16_t divisor = 0;
        uint8_t timesClock = 0;
        uint8_t prescaler = 0;
        if (TryBaudRate(rate, divisor, timesClock, prescaler, 0) == 1) {
            ASSERT_EQ(TryBaudRate(rate, divisor, timesClock, prescaler, 1), 1) << rate;
        }
    }
}

}  // namespace

namespace {

// The plain loop's counts of the rates first to end - 1, as the survey counts them.
AcceptedRateCounts PlainCounts(uint32_t clock, uint32_t first, uint32_t end, bool useNewAlgorithm) {
    const plain::Config config{clock, 1, 0};
    AcceptedRateCounts stats;
    for (uint32_t rate = first; rate < end; ++rate) {
        plain::Settings settings;
        ++stats.attemptedRates;
        const bool accepted = useNewAlgorithm ? plain::FindBestSettings(config, rate, settings)
                                              : plain::LegacyFindSettings(config, rate, settings);
        if (accepted) {
            ++stats.possibleRates;
            stats.timesClockSum += settings.timesClock;
            ++stats.tcrCounts[settings.timesClock - 1u];
        }
    }
    return stats;
}

// The counts of the rates first to end - 1 as the difference of two survey counts.
AcceptedRateCounts CountedBetween(uint32_t first, uint32_t end, uint8_t useNewAlgorithm) {
    const AcceptedRateCounts upToEnd = CountAcceptedRates(end, useNewAlgorithm);
    const AcceptedRateCounts upToFirst = CountAcceptedRates(first, useNewAlgorithm);
    AcceptedRateCounts between;
    between.possibleRates = upToEnd.possibleRates - upToFirst.possibleRates;
    between.timesClockSum = upToEnd.timesClockSum - upToFirst.timesClockSum;
    between.attemptedRates = upToEnd.attemptedRates - upToFirst.attemptedRates;
    for (size_t t = 0; t < between.tcrCounts.size(); ++t) {
        between.tcrCounts[t] = upToEnd.tcrCounts[t] - upToFirst.tcrCounts[t];
    }
    return between;
}

void ExpectSameCounts(const AcceptedRateCounts& counted, const AcceptedRateCounts& expected) {
    EXPECT_EQ(counted.possibleRates, expected.possibleRates);
    EXPECT_EQ(counted.timesClockSum, expected.timesClockSum);
    EXPECT_EQ(counted.attemptedRates, expected.attemptedRates);
    EXPECT_EQ(counted.tcrCounts, expected.tcrCounts);
}

struct SurveyClockCase {
    const char* name;
    uint32_t clock;
    uint32_t threads;
};

class SurveyClockTest : public ServiceTest, public testing::WithParamInterface<SurveyClockCase> {
protected:
    void TearDown() override {
        g_surveyThreads = 1;
        ServiceTest::TearDown();
    }
};

// Counting stretch by stretch, over any number of threads, gives the plain loop's counts: the
// low rates (single-rate stretches up to 10000), a middle band and the top below a quarter of
// the clock; all of them at 1843200 Hz. At 200 MHz the top lies above the exact domain, where
// the window's products wrap.
TEST_P(SurveyClockTest, CountsMatchThePlainLoop) {
    const SurveyClockCase& c = GetParam();
    Configure(c.clock, 1, 0);
    g_surveyThreads = c.threads;
    const uint32_t quarter = c.clock / 4;
    const uint32_t low = std::min(quarter, 300000u);
    for (const uint8_t algorithm : {uint8_t{0}, uint8_t{1}}) {
        ExpectSameCounts(CountAcceptedRates(low, algorithm),
                         PlainCounts(c.clock, 0, low, algorithm));
        if (quarter > low) {
            const uint32_t middle = quarter / 2;
            ExpectSameCounts(CountedBetween(middle, middle + 100000, algorithm),
                             PlainCounts(c.clock, middle, middle + 100000, algorithm));
            ExpectSameCounts(CountedBetween(quarter - 200000, quarter, algorithm),
                             PlainCounts(c.clock, quarter - 200000, quarter, algorithm));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, SurveyClockTest,
                         testing::Values(SurveyClockCase{"C1843200", 1843200, 1},
                                         SurveyClockCase{"C14745600", 14745600, 3},
                                         SurveyClockCase{"C60M", 60000000, 2},
                                         SurveyClockCase{"C72M", 72000000, 4},
                                         SurveyClockCase{"C200M", 200000000, 2}),
                         CaseName());

}  // namespace
