// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-fold UART, the effective clock, the flag operations and the exact domain.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "model/uart.h"
#include "tests/reference/plain_rates.h"
#include "tests/support.h"

namespace {

// The divisor is expected on refusals as well, because a refused rate can still have written one:
// 128000 at 1843200 Hz leaves 0, while rate 0 leaves the output alone.
struct CalcDivisorCase {
    const char* name;
    uint32_t clock;
    uint32_t rate;
    // The verdict follows a window of 1 % except for 56000 and 32768, which are accepted with any
    // divisor but zero: at 1843200 Hz divisor 2 gives 57600 for 56000, nearly 3 % off.
    bool accepted;
    // Clock / (16 x rate), cut and not rounded: 18000000 / (16 x 19200) = 58.6 becomes 58, which
    // gives 19396 and misses the upper bound of 19392. Rounding to 59 would give 19067, inside the
    // window.
    uint16_t divisor;
};

class CalcDivisorTest : public testing::TestWithParam<CalcDivisorCase> {};

TEST_P(CalcDivisorTest, DivisorAndVerdict) {
    const CalcDivisorCase& c = GetParam();
    CUart uart = UartAt<CUart>(c.clock);
    // The sentinel separates a divisor of 0 that was written from an output that was never
    // touched.
    uint16_t divisor = kKeptDivisor;
    EXPECT_EQ(uart.CalcDivisor(c.rate, divisor), c.accepted);
    EXPECT_EQ(divisor, c.divisor);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rates, CalcDivisorTest,
    testing::Values(CalcDivisorCase{"Pc9600", 1843200, 9600, true, 12},
                    CalcDivisorCase{"Pc115200", 1843200, 115200, true, 1},
                    CalcDivisorCase{"Pc128000RefusedDivisorZero", 1843200, 128000, false, 0},
                    CalcDivisorCase{"Special56000", 1843200, 56000, true, 2},
                    CalcDivisorCase{"Special32768", 1843200, 32768, true, 3},
                    CalcDivisorCase{"Special56000WithDivisorZeroFails", 100000, 56000, false, 0},
                    CalcDivisorCase{"Special32768WithDivisorZeroFails", 100000, 32768, false, 0},
                    CalcDivisorCase{"Clock18M9600", 18000000, 9600, true, 117},
                    CalcDivisorCase{"Clock18M19200JustOverWindow", 18000000, 19200, false, 58},
                    CalcDivisorCase{"RateZeroLeavesOutput", 1843200, 0, false, kKeptDivisor}),
    CaseName());
// clang-format on

TEST(UartWindowTest, InclusiveBoundsAroundDivisor12) {
    // Divisor 12 gives 1843200 / (16 x 12) = 9600 exactly, so the bounds below depend on the
    // requested rate alone.
    CUart uart = UartAt<CUart>(1843200);
    // The window is 1 % of the requested rate, not of the produced one: 9504 x 1.01 = 9599.04
    // falls short of 9600, while 9505 x 1.01 = 9600.05 reaches it.
    EXPECT_FALSE(uart.IsDivisorAcceptable(9504, 12));
    // The other edge: 9697 x 0.99 = 9600.03 is already above 9600, while 9696 x 0.99 = 9599.04 is
    // not.
    EXPECT_FALSE(uart.IsDivisorAcceptable(9697, 12));
    for (uint32_t rate = 9505; rate <= 9696; ++rate) {
        EXPECT_TRUE(uart.IsDivisorAcceptable(rate, 12)) << rate;
    }
    // Divisor 0 produces no rate, so it is refused even for a rate this clock can make.
    EXPECT_FALSE(uart.IsDivisorAcceptable(9600, 0));
}

TEST(UartClockTest, NegativeScaleDividesAndExtraDividersApply) {
    CUart uart;
    uart.m_crystalHz = 36864000;
    uart.m_clockScale = -2;
    EXPECT_EQ(uart.GetEffectiveClock(), 18432000u);
    // 18432000 / (16 x 120) = 9600, with the extra dividers still as the constructor left them.
    EXPECT_EQ(uart.DivisorToBaudRate(120), 9600u);
    uart.m_clockDivB = 5;
    uart.m_clockDivA = 3;
    // Both dividers multiply into the division: 18432000 / 16 = 1152000, then / (5 x 3) = 76800.
    EXPECT_EQ(uart.DivisorToBaudRate(1), 76800u);
}

TEST(UartClockTest, ScaleRules) {
    EXPECT_EQ(ScaleClock(1000, 3), 3000u);
    // A negative scale divides by its magnitude, so -1 leaves the clock as it is.
    EXPECT_EQ(ScaleClock(1000, -1), 1000u);
    EXPECT_EQ(ScaleClock(0x80000000u, 2), 0u);  // the product keeps its low 32 bits
    // The most negative scale divides by 2^31 without a signed overflow.
    EXPECT_EQ(ScaleClock(0xFFFFFFFFu, INT32_MIN), 1u);
    // One below 2^31, so the quotient is cut to 0; the clock above, just under 2 x 2^31, gives 1.
    EXPECT_EQ(ScaleClock(0x7FFFFFFFu, INT32_MIN), 0u);
    // Scale 0 yields a clock of 0 and not the unscaled crystal.
    EXPECT_EQ(ScaleClock(1000, 0), 0u);
}

TEST(UartTest, SetBaudRateStoresOnlyAcceptedRates) {
    CUart uart = UartAt<CUart>(18432000);
    EXPECT_TRUE(uart.SetBaudRate(9600));
    EXPECT_EQ(uart.m_baudRate, 9600u);

    CUart slow = UartAt<CUart>(1843200);
    // A marker that stands for an earlier rate; the refused call must leave it in place.
    slow.m_baudRate = 1234;
    EXPECT_FALSE(slow.SetBaudRate(128000));
    EXPECT_EQ(slow.m_baudRate, 1234u);
    EXPECT_TRUE(slow.SetBaudRate(56000));
    // The requested rate is stored, not the 57600 that divisor 2 really produces.
    EXPECT_EQ(slow.m_baudRate, 56000u);
}

TEST(UartTest, ConstructorsSetTypeCodesAndDefaults) {
    const CUart base;
    const CUartType5 type5;
    const CUart950 uart950;
    EXPECT_EQ(base.m_uartType, 0);
    EXPECT_EQ(type5.m_uartType, 5);
    EXPECT_EQ(uart950.m_uartType, 9);
    EXPECT_EQ(uart950.m_clockDivA, 1u);
    EXPECT_EQ(uart950.m_clockDivB, 0u);
    // ScaleClock turns scale 0 into a clock of 0, so a freshly built object has to be given a
    // scale as well as a crystal before it can find settings.
    EXPECT_EQ(uart950.m_clockScale, 0);
    EXPECT_EQ(uart950.m_modeFlags, 0);
}

TEST(Uart950Test, VirtualOperationsOverrideTheBase) {
    CUart950 uart;
    uart.m_crystalHz = 72000000;
    uart.m_clockScale = 1;
    // Calls through the base reference reach the 950's versions only if the methods are virtual;
    // calls on uart itself would not show that.
    CUart& base = uart;
    EXPECT_TRUE(base.SetBaudRate(115200));
    EXPECT_EQ(uart.m_baudRate, 115200u);
    EXPECT_FALSE(base.SetBaudRate(30000000));
    EXPECT_EQ(uart.m_baudRate, 115200u);
    // This tells the two searches apart: the 16-fold divisor would be 72000000 / (16 x 921600) =
    // 4.9, cut to 4, and 1125000 is far outside the window, while the 950 produces 921600 exactly.
    EXPECT_TRUE(base.IsBaudRateSupported(921600));
    // The base formula would give 72000000 / (16 x 12) = 375000; the 950 answers 0, as a divisor
    // alone does not fix its rate.
    EXPECT_EQ(base.DivisorToBaudRate(12), 0u);
    EXPECT_FALSE(base.QueryVariantFlag());
    EXPECT_TRUE(CUart().QueryVariantFlag());
}

TEST(Uart950Test, FlagOperationsTouchOnlyTheirBits) {
    CUart950 uart;
    // Starting from all ones reveals any other bit that the call clears by mistake.
    uart.m_modeFlags = 0xFF;
    EXPECT_FALSE(uart.PulseFlagBit7());
    EXPECT_EQ(uart.m_modeFlags, 0x7F);
    // Starting with only bit 3 set shows that selecting bit 4 also clears bit 3: 0x08 becomes
    // 0x10, not 0x18.
    uart.m_modeFlags = 0x08;
    uart.SelectFlagBit4();
    EXPECT_EQ(uart.m_modeFlags, 0x10);
    uart.m_modeFlags = 0xFF;
    uart.ClearFlagBits3And4();
    EXPECT_EQ(uart.m_modeFlags, 0xE7);
}

struct DomainCase {
    const char* name;
    uint32_t crystalHz;
    int32_t clockScale;
    // The highest rate that will be asked for, itself included. It matters only as far as the
    // clock can reach it: at 1000 Hz even the largest bound is inside, since rates above a quarter
    // of the clock are refused anyway.
    uint32_t maxBaud;
    bool inside;
};

class ExactDomainTest : public testing::TestWithParam<DomainCase> {};

// The rows sit on both sides of each wrap. 536870911 x 8 still fits in 32 bits and 536870912 x 8
// is 2^32. At 171798688 Hz the window's 101 x rate decides: 101 x 42524428 = 4294967228 fits, one
// rate more does not.
TEST_P(ExactDomainTest, Verdict) {
    const DomainCase& c = GetParam();
    EXPECT_EQ(IsClockInExactDomain(c.crystalHz, c.clockScale, c.maxBaud), c.inside);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Configurations, ExactDomainTest,
    testing::Values(DomainCase{"Preset18M", 72000000, 1, 18000000, true},
                    DomainCase{"Preset15M", 60000000, 1, 15000000, true},
                    DomainCase{"SlowCrystalHighBound", 1843200, 1, 18000000, true},
                    DomainCase{"HugeBoundIsHarmlessForSlowClocks", 1000, 1, 0xFFFFFFFFu, true},
                    DomainCase{"DividedClock", 0xFFFFFFFFu, -100, 0xFFFFFFFFu, true},
                    DomainCase{"MostNegativeScale", 0xFFFFFFFFu, INT32_MIN, 18000000, true},
                    DomainCase{"ScaleZero", 72000000, 0, 18000000, false},
                    DomainCase{"ProductWraps", 0x80000000u, 2, 18000000, false},
                    DomainCase{"EightFoldClockWraps", 536870912, 1, 18000000, false},
                    DomainCase{"AboveOldLimitLowBound", 171798692, 1, 1000, true},
                    DomainCase{"HighestClockLowBound", 171798688, 1, 42524428, true},
                    DomainCase{"HighestClockHighBound", 171798688, 1, 42524429, false},
                    DomainCase{"Crystal72MScale3", 72000000, 3, 18000000, true},
                    DomainCase{"Crystal72MScale3AtLimit", 72000000, 3, 38177487, true},
                    DomainCase{"Crystal72MScale3PastLimit", 72000000, 3, 38177488, false},
                    DomainCase{"AllOnesDividedBy16", 0xFFFFFFFFu, -16, 18000000, true},
                    DomainCase{"HighestEightFoldClock", 536870911, 1, 18000000, true},
                    DomainCase{"CutDivisorWrapsAboveBound", 487593553, 1, 991, true},
                    DomainCase{"CutDivisorWrapsAtBound", 487593553, 1, 992, false}),
    CaseName());
// clang-format on

// Above 171,798,691 Hz the domain ends at a rate that depends on the clock: 38177487 where 9/8
// of it would let 100 x p wrap, lower where a cut divisor's produced rate wraps first. Up to the
// limit the 32-bit search equals the 64-bit one; one rate past it the rule refuses.
struct LimitCase {
    const char* name;
    uint32_t clock;
    // 38177487 comes from the worst cut, a combined value just under 9 taken as 8, which produces
    // up to 9/8 of the rate: 38177487 x 9/8 x 100 stays just below 2^32, and 38177488 passes it.
    uint32_t limit;
};

class ExactLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(ExactLimitTest, SearchIsExactUpToTheLimit) {
    const LimitCase& c = GetParam();
    // An ASSERT, because the limit also bounds the loops below.
    ASSERT_EQ(HighestExactRate(c.clock), c.limit);
    EXPECT_TRUE(IsEffectiveClockExact(c.clock, c.limit));
    EXPECT_FALSE(IsEffectiveClockExact(c.clock, c.limit + 1));

    // Every rate up to 12000 (the cut divisors and the ratio's 10000 edge), a spread of rates up
    // to the limit, and the 300 rates below it.
    std::vector<uint32_t> rates;
    // Small limits are covered completely here: with 991 the next loop adds nothing and the last
    // one only repeats rates, which costs time but changes no result.
    for (uint32_t rate = 1; rate <= std::min(c.limit, 12000u); ++rate) {
        rates.push_back(rate);
    }
    // The spread can stop short of the limit: for 38177487 its last rate is 38173690, so the loop
    // after it covers the end.
    for (uint32_t rate = 12000; rate <= c.limit; rate += 4099) {
        rates.push_back(rate);
    }
    // The test for 300 keeps the unsigned subtraction from wrapping to a huge start, which would
    // skip the loop.
    for (uint32_t rate = c.limit > 300 ? c.limit - 300 : 1; rate <= c.limit; ++rate) {
        rates.push_back(rate);
    }
    CUart950 uart;
    uart.m_crystalHz = c.clock;
    // Scale 1 makes the effective clock equal to the crystal; the constructor's 0 would leave no
    // clock to search with.
    uart.m_clockScale = 1;
    for (const uint32_t rate : rates) {
        plain::Settings wide;
        // The reference searches in 64 bits, where these products cannot wrap, so a difference
        // points to 32-bit arithmetic.
        const bool expected = plain::FindBestSettingsWide(c.clock, rate, wide);
        uint16_t divisor = 0;
        uint8_t timesClock = 0;
        uint8_t prescaler = 0;
        const bool verdict = uart.FindBestSettings(rate, divisor, timesClock, prescaler);
        ASSERT_EQ(verdict, expected) << "rate " << rate;
        // Only the verdict counts for a refused rate; the two sides start from different objects
        // and their leftover values need not match.
        if (expected) {
            ASSERT_EQ(divisor, wide.divisor) << "rate " << rate;
            ASSERT_EQ(timesClock, wide.timesClock) << "rate " << rate;
            ASSERT_EQ(prescaler, wide.prescaler) << "rate " << rate;
        }
    }
}

// Where the domain ends above 171,798,691 Hz, against every triple of the rates up to 4096: at
// a spread of clocks, the highest, and clocks where a cut divisor's produced rate wraps.
TEST(HighestExactRateTest, EndsBeforeTheFirstWrappingTriple) {
    // Chosen clocks that the even steps below would miss, among them 487593553 and 533749752,
    // whose limits of 991 and 2035 are also searched in ExactLimitTest.
    std::vector<uint32_t> clocks = {238292707, 317985534, 366281187, 407573191,
                                    487593553, 533749752, 536870911};
    // Starts at the first clock above the old limit and adds 24 clocks, the last one 521657626.
    // Stopping a step before the top keeps the sum within range, and the highest clock is already
    // in the list.
    for (uint32_t clock = 171798692; clock <= 536870911 - 15211258; clock += 15211258) {
        clocks.push_back(clock);
    }
    for (const uint32_t clock : clocks) {
        const uint32_t wrapping = plain::FirstWrappingRate(clock);
        // A result of 0 means that no triple wraps among the rates tried, so the fixed cap
        // applies. Otherwise the domain ends one rate earlier: a first wrap at 992 gives 991.
        const uint32_t expected = wrapping == 0 ? 38177487 : wrapping - 1;
        EXPECT_EQ(HighestExactRate(clock), expected) << "clock " << clock;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Clocks, ExactLimitTest,
    testing::Values(LimitCase{"JustAboveTheOldLimit", 171798692, 38177487},
                    LimitCase{"Crystal72MScale3", 216000000, 38177487},
                    LimitCase{"AllOnesDividedBy16", 268435455, 38177487},
                    LimitCase{"CutDivisorWraps", 487593553, 991},
                    LimitCase{"CutDivisorWrapsHigher", 533749752, 2035},
                    LimitCase{"HighestEightFoldClock", 536870911, 38177487}),
    CaseName());
// clang-format on

}  // namespace
