// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up survey: both runs at 18 MHz and the report text.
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
