// SPDX-License-Identifier: GPL-3.0-or-later
// The far-end rate generators: each kind's best setting for a desired rate, and this end
// tuned against the far end's real rate.
#include <gtest/gtest.h>

#include "service/far_end.h"
#include "service/link_tables.h"
#include "tests/support.h"

namespace {

struct FarEndCase {
    const char* name;
    const char* uart;
    uint32_t desired;
    std::string registers;
    uint64_t rateNumerator;  // the produced rate, exactly
    uint64_t rateDenominator;
    uint32_t oversampling;
};

class FarEndTest : public testing::TestWithParam<FarEndCase> {};

TEST_P(FarEndTest, TakesTheClosestRate) {
    const FarEndCase& c = GetParam();
    const std::optional<FarEndUart> uart = ParseFarEndUart(c.uart);
    ASSERT_TRUE(uart);
    const std::optional<FarEndSetting> best = FarEndBest(*uart, c.desired);
    ASSERT_TRUE(best);
    EXPECT_EQ(FarEndRegistersText(uart->kind, *best), c.registers);
    EXPECT_EQ(best->produced.numerator * c.rateDenominator,
              c.rateNumerator * best->produced.denominator);
    EXPECT_EQ(best->oversampling, c.oversampling);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FarEndTest,
    testing::Values(
        // 16e6 / 16 / 115200 = 8.68: D = 9 (-3.55 %) beats D = 8 (+8.51 %).
        FarEndCase{"Plain16", "16x,16000000", 115200, "D=9", 16000000, 144, 16},
        FarEndCase{"Plain8", "8x,16000000", 115200, "D=17", 16000000, 136, 8},
        // 16e6 / 115200 = 138.9 sixteenths: D = 8, F = 11.
        FarEndCase{"Fraction16", "16x-frac,16000000", 115200, "D=8 F=11", 16000000, 139, 16},
        // 48e6 / 115200 = 416.7: 416 = 32 x 13 = 16 x 26 = 13 x 32; the highest OSR wins.
        FarEndCase{"OversampledTieToHighest", "osr,48000000", 115200, "OSR=32 SBR=13", 48000000,
                   416, 32},
        FarEndCase{"Uart950", "950,72000000", 115200, "div=0x0032 tc=0x0a ps=0x0a", 576000000, 5000,
                   10},
        // Beyond the register the last divisor stays: 15.26 baud, +1.7 %.
        FarEndCase{"Plain16Slowest", "16x,16000000", 15, "D=65535", 16000000, 16 * 65535, 16}),
    CaseName());

TEST(FarEndTest, RefusesRatesItCannotComeNear) {
    // 1 MHz / 16 is 62500 at most: 115200 is 46 % away; 10 % of the desired rate is the
    // reach, 62500 / 0.9 = 69444.4.
    EXPECT_FALSE(FarEndBest({FarEndKind::Plain16, 1000000}, 115200));
    EXPECT_TRUE(FarEndBest({FarEndKind::Plain16, 1000000}, 69444));
    EXPECT_FALSE(FarEndBest({FarEndKind::Plain16, 1000000}, 69445));
    EXPECT_FALSE(FarEndBest({FarEndKind::Uart950, 1843200}, 1000000));
}

TEST(FarEndTest, ParsesKindAndClock) {
    for (const char* text : {"16x", "16x,", "16x,0", "32x,16000000", "16x,16000000,1",
                             "16x, 16000000", "16X,16000000", "16x,0x10", "16x,4294967296"}) {
        EXPECT_FALSE(ParseFarEndUart(text)) << text;
    }
    const std::optional<FarEndUart> uart = ParseFarEndUart("16x-frac,4294967295");
    ASSERT_TRUE(uart);
    EXPECT_EQ(uart->kind, FarEndKind::Fraction16);
    EXPECT_EQ(uart->clock, 4294967295u);
    EXPECT_STREQ(FarEndKindName(uart->kind), "16x-frac");
}

// A 16x far end at 16 MHz asked for 115200 runs at 111111.11 baud; a 950 at 72 MHz matches it
// exactly (72e6 x 8 / 5184), so the pair works where this end at 115200 would be 3.55 % off.
TEST(FarEndTest, ThisEndTunesToTheFarEndsRealRate) {
    LinkConditions link;
    link.farEndUart = FarEndUart{FarEndKind::Plain16, 16000000};
    const std::optional<LinkSetting> best = BestLinkSetting(72000000, 115200, link);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->settings.Registers(), 5184u);
    EXPECT_EQ(best->settings, (UartSettings{36, 16, 9}));
    EXPECT_EQ(best->margin.verdict, LinkVerdict::Ok);
    EXPECT_TRUE(best->margin.exact);
    ASSERT_TRUE(best->margin.ratio);
    EXPECT_DOUBLE_EQ(*best->margin.ratio, 1.0);
    EXPECT_NEAR(best->margin.errorPercent, -3.549, 5e-4);
    // The calculator's own answer for 115200 is 3.68 % fast against that far end: tight.
    const std::optional<LinkSetting> window =
        CalculatorLinkSetting(72000000, 1, 18000000, 115200, link);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->margin.verdict, LinkVerdict::Tight);
}

}  // namespace
