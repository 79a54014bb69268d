// SPDX-License-Identifier: GPL-3.0-or-later
// The legacy settings algorithm at the survey's 18 MHz clock.
#include "service/legacy_algorithm.h"
#include "tests/service/service_fixture.h"
#include "tests/support.h"

namespace {

// Pins the legacy algorithm to known results at three levels: the whole search for a rate, the
// deviation check on a finished triple, and the split of a combined value into divisor and
// prescaler. The first two read the clock from service state, so each test calls Configure before
// asking. The split needs only its argument and runs without the fixture. A triple produces clock
// x 8 / (divisor x times clock x prescaler), so 36000/16/125 at 18 MHz gives exactly 2 baud.
struct LegacyCase {
    const char* name;
    uint32_t rate;
    uint8_t result;
    uint16_t divisor;
    uint8_t timesClock;
    uint8_t prescaler;
};

class LegacyFindSettingsTest : public ServiceTest,
                               public testing::WithParamInterface<LegacyCase> {};

TEST_P(LegacyFindSettingsTest, TripleAndVerdict) {
    const LegacyCase& c = GetParam();
    Configure(18000000, 1, 0);
    // The outputs start at marker values because a refusal may write all, some or none of them,
    // and the cases tell these apart. 1100000 is refused with its whole triple written; 1125001
    // has quotient 15 and changes only the times clock, to 16.
    uint16_t divisor = kKeptDivisor;
    uint8_t timesClock = kKeptTimesClock;
    uint8_t prescaler = kKeptPrescaler;
    EXPECT_EQ(TryBaudRate(c.rate, divisor, timesClock, prescaler, 0), c.result);
    EXPECT_EQ(divisor, c.divisor);
    EXPECT_EQ(timesClock, c.timesClock);
    EXPECT_EQ(prescaler, c.prescaler);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rates, LegacyFindSettingsTest,
    testing::Values(
        LegacyCase{"Zero", 0, 0, kKeptDivisor, kKeptTimesClock, kKeptPrescaler},
        LegacyCase{"Two", 2, 1, 36000, 16, 125},
        LegacyCase{"R9600SplitOfPrime", 9600, 1, 14, 16, 67},
        LegacyCase{"R115200", 115200, 1, 1, 16, 78},
        LegacyCase{"RefusedTripleIsKept", 1100000, 0, 1, 16, 8},
        LegacyCase{"R1124999", 1124999, 1, 1, 16, 8},
        LegacyCase{"R1125000", 1125000, 1, 1, 16, 8},
        LegacyCase{"QuotientFifteenStart", 1125001, 0, kKeptDivisor, 16, kKeptPrescaler},
        LegacyCase{"QuotientFifteenEnd", 1200000, 0, kKeptDivisor, 16, kKeptPrescaler},
        LegacyCase{"R1200001", 1200001, 0, 1, 14, 8},
        LegacyCase{"R1285714", 1285714, 1, 1, 14, 8},
        LegacyCase{"LastSurveyRate", 4499999, 1, 1, 4, 8},
        // A quotient below 4 is refused with the outputs untouched, instead of dividing by 0.
        LegacyCase{"QuotientBelowFour", 4500001, 0, kKeptDivisor, kKeptTimesClock,
                   kKeptPrescaler},
        LegacyCase{"RateAboveClock", 20000000, 0, kKeptDivisor, kKeptTimesClock,
                   kKeptPrescaler}),
    CaseName());
// clang-format on

TEST_F(ServiceTest, LegacyCheckDeviationWindow) {
    Configure(18000000, 1, 0);
    // 1/16/8 produces 1125000 baud, and the deviation is taken relative to the desired rate:
    // 1125000 / 1.01 = 1113861.4 and 1125000 / 0.99 = 1136363.6, so these are the outermost whole
    // rates within 1 %.
    for (const uint32_t rate : {1113862u, 1125000u, 1136363u}) {
        EXPECT_TRUE(LegacyCheckDeviation(rate, 1, 16, 8)) << rate;
    }
    for (const uint32_t rate : {1113861u, 1136364u}) {
        EXPECT_FALSE(LegacyCheckDeviation(rate, 1, 16, 8)) << rate;
    }
    // The three factors form the denominator of the produced rate, so a zero in any one must give
    // a refusal.
    EXPECT_FALSE(LegacyCheckDeviation(1125000, 0, 16, 8));
    EXPECT_FALSE(LegacyCheckDeviation(1125000, 1, 0, 8));
    EXPECT_FALSE(LegacyCheckDeviation(1125000, 1, 16, 0));
}

// The split the legacy algorithm uses, on the values whose factorisation decides its triples:
// the combined values of "Two" (4500000) and "R9600SplitOfPrime" (937) above, and the other
// branches of the split.
class LegacySplitDivisorTest : public testing::TestWithParam<SplitCase> {};

TEST_P(LegacySplitDivisorTest, DivisorAndPrescaler) {
    const SplitCase& c = GetParam();
    uint8_t prescaler = 0;
    // Divisor x prescaler need not equal the value: 937 is prime and becomes 938 = 14 x 67, while
    // 524296 = 65537 x 8 keeps only the low 16 bits of its divisor, 1.
    EXPECT_EQ(LegacySplitDivisor(c.value, prescaler), c.divisor);
    EXPECT_EQ(prescaler, c.prescaler);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, LegacySplitDivisorTest,
    testing::Values(SplitCase{"LowestValue", 256, 2, 128},
                    SplitCase{"RateTwoAt16", 4500000, 36000, 125},
                    SplitCase{"PrimeMovesUpOnce", 937, 14, 67},
                    SplitCase{"PrimesTakenArePrescaler", 2056, 257, 8},
                    SplitCase{"PrimesTakenReducedAgain", 131584, 1028, 128},
                    SplitCase{"SevenRepetitions", 18361, 448, 41},
                    SplitCase{"DivisorCutTo16Bits", 524296, 1, 8}),
    CaseName());
// clang-format on

}  // namespace
