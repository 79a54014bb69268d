// SPDX-License-Identifier: GPL-3.0-or-later
// The 950 settings search, its deviation test and the divisor split.
#include <gtest/gtest.h>

#include "model/uart.h"
#include "tests/support.h"

namespace {

// A refusal must leave the sentinel settings in the outputs.
struct SearchCase {
    const char* name;
    uint32_t clock;
    // Rates above 10000 may be met only by a value cut to thousands: at 18 MHz the row for 50027
    // expects 2/8/180, and 18000000 x 8 / 2880 is exactly 50000.
    uint32_t rate;
    bool accepted;
    uint16_t divisor;
    uint8_t timesClock;
    // The prescaler counts in eighths, so 8 divides by one and 250 by 31.25. That is why the clock
    // is multiplied by 8 before it is divided by the three factors.
    uint8_t prescaler;
    // The rate the triple really gives, cut to whole Hz: 18000000 x 8 / (1 x 13 x 12) = 923076.9,
    // so 923076 is expected for a requested 921600. Refused rows hold a 0 that is not compared.
    uint32_t produced;
};

class FindBestSettingsTest : public testing::TestWithParam<SearchCase> {};

// The outputs start at the sentinels and are compared after refusals too, so a search that wrote a
// candidate before refusing the rate would fail here.
TEST_P(FindBestSettingsTest, ChosenTriple) {
    const SearchCase& c = GetParam();
    CUart950 uart = UartAt<CUart950>(c.clock);
    uint16_t divisor = kKeptDivisor;
    uint8_t timesClock = kKeptTimesClock;
    uint8_t prescaler = kKeptPrescaler;
    // An ASSERT, since with the wrong verdict the settings below would be compared against a row
    // that describes the other outcome.
    ASSERT_EQ(uart.FindBestSettings(c.rate, divisor, timesClock, prescaler), c.accepted);
    EXPECT_EQ(divisor, c.divisor);
    EXPECT_EQ(timesClock, c.timesClock);
    EXPECT_EQ(prescaler, c.prescaler);
    // After a refusal the outputs hold sentinels, which describe no rate, so only accepted triples
    // are turned back into one.
    if (c.accepted) {
        EXPECT_EQ(Produced(c.clock, divisor, timesClock, prescaler), c.produced);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Clocks, FindBestSettingsTest,
    testing::Values(
        // 72 MHz
        SearchCase{"C72M115200HighestExactTimesClockWins", 72000000, 115200, true, 2, 10, 250,
                   115200},
        SearchCase{"C72M921600", 72000000, 921600, true, 1, 5, 125, 921600},
        SearchCase{"C72M3000000", 72000000, 3000000, true, 1, 16, 12, 3000000},
        SearchCase{"C72M9600ThroughSplit", 72000000, 9600, true, 30, 16, 125, 9600},
        SearchCase{"C72M30000000AboveQuarterClock", 72000000, 30000000, false, kKeptDivisor,
                   kKeptTimesClock, kKeptPrescaler, 0},
        SearchCase{"C72M16161616TruncatedCombinedValue", 72000000, 16161616, false,
                   kKeptDivisor, kKeptTimesClock, kKeptPrescaler, 0},
        SearchCase{"C72M17900000InsideWindow", 72000000, 17900000, true, 1, 4, 8, 18000000},
        // 18 MHz
        SearchCase{"C18M921600TieGoesToHighest", 18000000, 921600, true, 1, 13, 12, 923076},
        SearchCase{"C18M9600", 18000000, 9600, true, 4, 15, 250, 9600},
        SearchCase{"C18M3000000", 18000000, 3000000, true, 1, 6, 8, 3000000},
        SearchCase{"C18M4500000OnlyTimesClock4", 18000000, 4500000, true, 1, 4, 8, 4500000},
        SearchCase{"C18M4500001", 18000000, 4500001, false, kKeptDivisor, kKeptTimesClock,
                   kKeptPrescaler, 0},
        SearchCase{"C18M3500000BothOutsideWindow", 18000000, 3500000, false, kKeptDivisor,
                   kKeptTimesClock, kKeptPrescaler, 0},
        SearchCase{"C18M50027RateCutToThousands", 18000000, 50027, true, 2, 8, 180, 50000},
        SearchCase{"C18M0", 18000000, 0, false, kKeptDivisor, kKeptTimesClock, kKeptPrescaler,
                   0},
        SearchCase{"HugeRateWrapsFourFold", 18000000, 0x40000001u, false, kKeptDivisor,
                   kKeptTimesClock, kKeptPrescaler, 0}),
    CaseName());
// clang-format on

struct DeviationCase {
    const char* name;
    uint32_t clock;
    uint32_t rate;
    // A zero in any one of the three factors must be refused with the output unwritten; the last
    // three rows zero one factor each.
    uint16_t divisor;
    uint8_t timesClock;
    uint8_t prescaler;
    bool accepted;
    // The expected figures use two scales. At 9600, 14/16/67 produces 9594 and the deviation is 6,
    // in Hz. At 115200, 1/9/138 produces 115942, which is measured against the rate cut to 115000:
    // a ratio of 1.0081, hence 81 ten-thousandths. With 115999 the same product lies below the
    // rate but above the cut one, so the difference turns negative and wraps to the huge value
    // expected.
    uint32_t deviation;  // 0xCAFE: the output must not have been written
};

class CheckDeviationTest : public testing::TestWithParam<DeviationCase> {};

TEST_P(CheckDeviationTest, VerdictAndDeviation) {
    const DeviationCase& c = GetParam();
    CUart950 uart = UartAt<CUart950>(c.clock);
    // A marker that no computed deviation in the rows equals, so an untouched output can be told
    // from a written zero.
    uint32_t deviation = 0xCAFE;
    EXPECT_EQ(uart.CheckDeviation(c.rate, c.divisor, c.timesClock, c.prescaler, deviation),
              c.accepted);
    // The deviation is compared for accepted triples and for refusals that must not write it. The
    // row outside the window (936585 produced for 921600) fits neither, so what the output holds
    // after that refusal is left open.
    if (c.accepted || c.deviation == 0xCAFE) {
        EXPECT_EQ(deviation, c.deviation);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Triples, CheckDeviationTest,
    testing::Values(
        DeviationCase{"AboveRate", 18000000, 115200, 1, 9, 138, true, 81},
        DeviationCase{"BelowRateWrapsModulo2To32", 18000000, 115999, 1, 9, 138, true, 429496647},
        DeviationCase{"SmallRate", 18000000, 9600, 14, 16, 67, true, 6},
        DeviationCase{"ExactIsZero", 72000000, 16000000, 1, 4, 9, true, 0},
        DeviationCase{"BelowRateInsideWindow", 72000000, 16161616, 1, 4, 9, true, 99},
        DeviationCase{"OutsideWindow", 72000000, 921600, 1, 15, 41, false, 0},
        DeviationCase{"ZeroDivisor", 18000000, 9600, 0, 16, 67, false, 0xCAFE},
        DeviationCase{"ZeroTimesClock", 18000000, 9600, 14, 0, 67, false, 0xCAFE},
        DeviationCase{"ZeroPrescaler", 18000000, 9600, 14, 16, 0, false, 0xCAFE}),
    CaseName());
// clang-format on

class SplitDivisorTest : public testing::TestWithParam<SplitCase> {};

// The product of the two parts may exceed the value: 541 is prime and 542 = 2 x 271 has a factor
// too large for a byte, so the split moves up to 543 = 3 x 181. The divisor keeps only 16 bits:
// 524296 = 65537 x 8 comes back as 1 and 8.
TEST_P(SplitDivisorTest, Factorisation) {
    const SplitCase& c = GetParam();
    uint8_t prescaler = 0;
    EXPECT_EQ(CUart950::SplitDivisor(c.value, prescaler), c.divisor);
    EXPECT_EQ(prescaler, c.prescaler);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, SplitDivisorTest,
    testing::Values(SplitCase{"V256", 256, 2, 128}, SplitCase{"V300", 300, 2, 150},
                    SplitCase{"V1000", 1000, 4, 250}, SplitCase{"V3750", 3750, 30, 125},
                    SplitCase{"V4096", 4096, 32, 128}, SplitCase{"V65025", 65025, 3825, 17},
                    SplitCase{"PrimesAsPrescaler", 2056, 257, 8},
                    SplitCase{"PrimesReducedAgain", 131584, 1028, 128},
                    SplitCase{"PrimeMovesUpOnce", 257, 2, 129},
                    SplitCase{"TwoRepetitions", 541, 3, 181},
                    SplitCase{"FiveRepetitions", 2305, 30, 77},
                    SplitCase{"SevenRepetitions", 18361, 448, 41},
                    SplitCase{"LargeCofactor", 10783, 337, 32},
                    SplitCase{"DivisorCutTo16Bits", 524296, 1, 8},
                    SplitCase{"LargeDivisorCutTo16Bits", 16711425, 65521, 17},
                    SplitCase{"HighestValue", 0xFFFFFFFFu, 0x0101, 255}),
    CaseName());
// clang-format on

TEST(CalcPrescalerTest, SmallCombinedValuesAndRefusal) {
    // The clock is passed to CalcPrescaler as an argument, so this object needs no crystal or
    // scale.
    CUart950 uart;
    // 7 differs from both results expected below, which shows that the accepted call writes the
    // two outputs.
    uint16_t divisor = 7;
    uint8_t prescaler = 7;
    // V = 72000000 x 8 / (16161616 x 4) = 8.9, truncated to 8.
    ASSERT_TRUE(uart.CalcPrescaler(72000000, 16161616, 4, divisor, prescaler));
    // A combined value that fits the prescaler's byte is used whole, with divisor 1. CalcPrescaler
    // does not judge the result: 1/4/8 gives 18 MHz for a requested 16161616, a rate that
    // FindBestSettings refuses at this clock.
    EXPECT_EQ(divisor, 1);
    EXPECT_EQ(prescaler, 8);
    // V = 72000000 x 8 / (18000001 x 16) = 1.99, cut to 1, which is below the lowest usable value
    // of 8.
    EXPECT_FALSE(uart.CalcPrescaler(72000000, 18000001, 16, divisor, prescaler));
    // These are the values of the accepted call above, so the refusal wrote nothing; the check
    // depends on the order of the two calls.
    EXPECT_EQ(divisor, 1);
    EXPECT_EQ(prescaler, 8);
}

}  // namespace
