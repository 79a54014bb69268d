// SPDX-License-Identifier: GPL-3.0-or-later
// The two-ended link model: the receiver's tolerance, the verdicts' boundaries, each direction,
// frame formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "service/link_margin.h"
#include "service/number_text.h"
#include "service/report.h"
#include "tests/reference/exact_settings.h"
#include "tests/support.h"

namespace {

struct ToleranceCase {
    const char* name;
    const char* frame;
    uint32_t timesClock;
    double percent;  // L / (L - 1/2 + 1/t) - 1, by hand
};

class ToleranceTest : public testing::TestWithParam<ToleranceCase> {};

TEST_P(ToleranceTest, MatchesTheHandComputedValue) {
    const ToleranceCase& c = GetParam();
    const std::optional<FrameFormat> frame = ParseFrameFormat(c.frame);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(TolerancePercent(c.timesClock, frame->SampledBits()), c.percent, 0.00005);
}

// L = 10 (8N1, 8N2), 11 (8E1, 8E2, 8O1) and 12 (9E1, 9M1, 9S1.5).
INSTANTIATE_TEST_SUITE_P(Frames, ToleranceTest,
                         testing::Values(ToleranceCase{"T4L10", "8N1", 4, 2.56410},
                                         ToleranceCase{"T8L10", "8N1", 8, 3.89610},
                                         ToleranceCase{"T16L10", "8N2", 16, 4.57516},
                                         ToleranceCase{"T4L11", "8E1", 4, 2.32558},
                                         ToleranceCase{"T8L11", "8E2", 8, 3.52941},
                                         ToleranceCase{"T16L11", "8O1", 16, 4.14201},
                                         ToleranceCase{"T4L12", "9E1", 4, 2.12766},
                                         ToleranceCase{"T8L12", "9M1", 8, 3.22581},
                                         ToleranceCase{"T16L12", "9S1.5", 16, 3.78378}),
                         CaseName());

// The fastest incoming rate a 16-fold receiver takes with 8 data bits, as a microcontroller's
// datasheet gives it: 104.58 %.
TEST(ToleranceTest, FastEdgeMatchesTheDatasheetFigure) {
    EXPECT_NEAR(100 + TolerancePercent(16, 10), 104.58, 0.005);
}

// Divisor 1, times clock 16, prescaler 8 produce clock / 16 exactly; desired 153000 at 8N1,
// where H = 160 / 153. The clocks are the last ones inside each boundary, worked out in
// rationals: with the far end unknown (r / b)^4 <= H is ok up to 2475532, (r / b)^2 <= H
// tight up to 2503373; with the far end at 0 % r / f <= H is tight up to 2560000 exactly.
struct VerdictCase {
    const char* name;
    uint32_t clock;
    uint32_t crystalPpm;
    std::optional<int32_t> farEndPpm;
    LinkVerdict verdict;
};

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, Boundaries) {
    const VerdictCase& c = GetParam();
    LinkConditions conditions;
    conditions.crystalPpm = c.crystalPpm;
    conditions.farEndPpm = c.farEndPpm;
    const LinkMargin margin = JudgeLink(c.clock, UartSettings{1, 16, 8}, 153000, conditions);
    EXPECT_EQ(margin.verdict, c.verdict);
    EXPECT_EQ(margin.marginPercent >= 0, c.verdict != LinkVerdict::Fails);
    EXPECT_EQ(margin.ratio.has_value(), c.farEndPpm.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, VerdictTest,
    testing::Values(
        VerdictCase{"ExactRate", 2448000, 0, std::nullopt, LinkVerdict::Ok},
        VerdictCase{"FourthRootAbove", 2475532, 0, std::nullopt, LinkVerdict::Ok},
        VerdictCase{"PastFourthRootAbove", 2475533, 0, std::nullopt, LinkVerdict::Tight},
        VerdictCase{"SquareRootAbove", 2503373, 0, std::nullopt, LinkVerdict::Tight},
        VerdictCase{"PastSquareRootAbove", 2503374, 0, std::nullopt, LinkVerdict::Fails},
        VerdictCase{"FourthRootBelow", 2420775, 0, std::nullopt, LinkVerdict::Ok},
        VerdictCase{"PastFourthRootBelow", 2420774, 0, std::nullopt, LinkVerdict::Tight},
        VerdictCase{"SquareRootBelow", 2393852, 0, std::nullopt, LinkVerdict::Tight},
        VerdictCase{"PastSquareRootBelow", 2393851, 0, std::nullopt, LinkVerdict::Fails},
        // The crystal on the worse side: (10^6 / (10^6 - ppm))^4 <= H up to 11121.
        VerdictCase{"CrystalWithinFourthRoot", 2448000, 11121, std::nullopt, LinkVerdict::Ok},
        VerdictCase{"CrystalPastFourthRoot", 2448000, 11122, std::nullopt, LinkVerdict::Tight},
        VerdictCase{"CrystalPastSquareRoot", 2448000, 22120, std::nullopt, LinkVerdict::Fails},
        VerdictCase{"WholeCrystal", 2448000, 1000000, std::nullopt, LinkVerdict::Fails},
        VerdictCase{"KnownSquareRoot", 2503373, 0, 0, LinkVerdict::Ok},
        VerdictCase{"KnownPastSquareRoot", 2503374, 0, 0, LinkVerdict::Tight},
        VerdictCase{"KnownAtTheLimit", 2560000, 0, 0, LinkVerdict::Tight},
        VerdictCase{"KnownPastTheLimit", 2560001, 0, 0, LinkVerdict::Fails},
        VerdictCase{"KnownAtTheLimitBelow", 2340900, 0, 0, LinkVerdict::Tight},
        VerdictCase{"KnownPastTheLimitBelow", 2340899, 0, 0, LinkVerdict::Fails},
        VerdictCase{"KnownLimitAndCrystal", 2560000, 1, 0, LinkVerdict::Fails},
        // Both ends 3 % slow: the rates are equal and the link is fine, where
        // the far end unknown fails it.
        VerdictCase{"BothSlow", 2374560, 0, -30000, LinkVerdict::Ok},
        VerdictCase{"ThisEndSlowAlone", 2374560, 0, std::nullopt, LinkVerdict::Fails},
        // 2 % slow against 2 % fast: 1.02 / 0.98 = 1.0408 < H.
        VerdictCase{"OppositeSides", 2399040, 0, 20000, LinkVerdict::Tight}),
    CaseName());

TEST(LinkMarginTest, SignedErrorAndExactness) {
    const LinkConditions conditions;
    const LinkMargin below = JudgeLink(9504, UartSettings{1, 16, 8}, 608, conditions);
    EXPECT_NEAR(below.errorPercent, -100.0 * 14 / 608, 1e-9);
    EXPECT_FALSE(below.exact);
    EXPECT_TRUE(JudgeLink(9728, UartSettings{1, 16, 8}, 608, conditions).exact);
}

// The margin: how far this end's rate may still move before the verdict is fails, the nearer
// edge counting; at the desired rate the slower edge (1 / sqrt(H)) is the nearer one.
TEST(LinkMarginTest, MarginIsTheDistanceToTheNearerEdge) {
    const LinkMargin exact = JudgeLink(2448000, UartSettings{1, 16, 8}, 153000, {});
    EXPECT_NEAR(exact.marginPercent, 100 * (1 - 1 / std::sqrt(160.0 / 153)), 1e-9);
    LinkConditions known;
    known.farEndPpm = 0;
    EXPECT_NEAR(JudgeLink(2560000 - 16 * 153, UartSettings{1, 16, 8}, 153000, known).marginPercent,
                0.1, 1e-9);
}

// Against a known far end the margin is a fraction of whole numbers: it is the double nearest
// it, whichever clock and registers make the rate. -1.5169125 % lies half a unit of the sixth
// decimal from two prints; each expected value is that fraction, divided once.
TEST(LinkMarginTest, KnownFarEndMarginIsTheNearestDouble) {
    LinkConditions percentage{*ParseFrameFormat("9E1"), 0, 51686, std::nullopt};
    percentage.farEndSampling = 14;  // t = 12 decides: H = 288 / 278
    const LinkConditions pair{FrameFormat{}, 0, std::nullopt,
                              FarEndUart{FarEndKind::Plain8, 1843200}};
    const struct {
        const char* name;
        uint32_t clock;
        UartSettings settings;
        uint32_t desired;
        const LinkConditions& link;
        double numerator;  // the margin in percent, numerator / denominator
        double denominator;
    } cases[] = {
        // 1 - 1.051686 x 278 / 288 = -0.015169125.
        {"percentage far end", 18000000, {1, 12, 8}, 1500000, percentage, -15169125, 1e7},
        {"the same rate at twice the clock",
         36000000,
         {2, 12, 8},
         1500000,
         percentage,
         -15169125,
         1e7},
        // 160 / 154 - 1.04 against the far end's exact 115200, received at 8-fold.
        {"far-end UART", 119808 * 16, {1, 16, 8}, 115200, pair, -16, 154},
    };
    for (const auto& c : cases) {
        const LinkMargin margin = JudgeLink(c.clock, c.settings, c.desired, c.link);
        EXPECT_EQ(margin.marginPercent, c.numerator / c.denominator) << c.name;
    }
}

// numerator / denominator (denominator above 0) rounded half away from zero at decimals, by a
// long division a digit at a time.
std::string LongDivisionText(Int128 numerator, Int128 denominator, int decimals, bool plusSign) {
    const bool negative = numerator < 0;
    Int128 remainder = negative ? -numerator : numerator;
    const Int128 whole = remainder / denominator;
    remainder = remainder - whole * denominator;
    std::string digits;
    for (int i = 0; i < decimals; ++i) {
        remainder = remainder * 10;
        const Int128 digit = remainder / denominator;
        remainder = remainder - digit * denominator;
        digits += static_cast<char>('0' + static_cast<int>(digit));
    }
    std::string text = std::to_string(static_cast<uint64_t>(whole));
    if (remainder * 2 >= denominator) {
        // Up by one unit of the last digit, carrying into the whole part.
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i > 0) {
            ++digits[i - 1];
        } else {
            text = std::to_string(static_cast<uint64_t>(whole) + 1);
        }
    }
    return (negative ? "-" : plusSign ? "+" : "") + text + "." + digits;
}

// Against a known far end the margin is printed as its exact fraction rounds, whichever side of
// a half its double lies: random settings, half of them producing the desired rate exactly so
// that the margin is often a half at the decimals shown. The fraction itself is checked against
// the independent long-double judge.
TEST(LinkMarginTest, KnownFarEndMarginPrintsAsItsExactValueRounds) {
    std::mt19937 random(29);
    std::uniform_int_distribution<uint32_t> divisors(1, 60);
    std::uniform_int_distribution<uint32_t> timesClocks(4, 16);
    std::uniform_int_distribution<uint32_t> prescalers(8, 255);
    std::uniform_int_distribution<uint32_t> clocks(1000000, 100000000);
    std::uniform_int_distribution<int32_t> farEnds(-100000, 100000);
    std::uniform_int_distribution<uint32_t> ppms(0, 2000);
    CReportRenderer csvRows({{"m", "m", CellKind::Percent, 0}}, ReportFormat::Csv);
    size_t doubleWouldMiss = 0;
    for (int i = 0; i < 4000; ++i) {
        const UartSettings s{static_cast<uint16_t>(divisors(random)),
                             static_cast<uint8_t>(timesClocks(random)),
                             static_cast<uint8_t>(prescalers(random))};
        uint32_t clock = clocks(random);
        auto desired = static_cast<uint32_t>(8 * uint64_t{clock} / s.Registers());
        if (i % 2 == 0) {
            desired = desired / 8 * 8;  // then this clock produces it exactly
            clock = static_cast<uint32_t>(uint64_t{desired} * s.Registers() / 8);
        }
        if (desired == 0) {
            continue;
        }
        LinkConditions link;
        link.frame.dataBits = static_cast<uint8_t>(5 + i % 5);
        link.frame.parity = i % 3 == 0 ? 'E' : 'N';
        link.crystalPpm = i % 4 < 2 ? 0 : ppms(random);
        if (i % 8 < 6) {
            link.farEndPpm = farEnds(random);
            link.farEndSampling = timesClocks(random);
        } else {
            link.farEndUart = FarEndUart{FarEndKind::Plain16, clocks(random)};
        }
        const LinkMargin margin = JudgeLink(clock, s, desired, link);
        if (!margin.judged) {
            continue;
        }
        ASSERT_TRUE(margin.exactMargin) << i;
        const ExactPercent& exact = *margin.exactMargin;
        EXPECT_EQ(exact.numerator < 0, margin.verdict == LinkVerdict::Fails) << i;
        if (!link.farEndUart) {
            const plain::Link reference{link.frame.SampledBits(), link.crystalPpm,
                                        desired * (1 + *link.farEndPpm / 1e6L),
                                        link.farEndSampling};
            EXPECT_NEAR(
                static_cast<double>(exact.numerator) / static_cast<double>(exact.denominator),
                plain::MarginPercent(clock, desired, reference,
                                     {s.divisor, s.timesClock, s.prescaler}),
                1e-9)
                << i;
        }
        const ReportCell cell = ReportCell::MarginOf(margin);
        const std::string text = LongDivisionText(exact.numerator, exact.denominator, 3, true);
        const std::string csv = LongDivisionText(exact.numerator, exact.denominator, 6, false);
        EXPECT_EQ(CellText(cell), text + " %") << i;
        EXPECT_EQ(csvRows.Row({cell}), csv + "\r\n") << i;
        doubleWouldMiss += DecimalText(margin.marginPercent, 6) != csv ? 1u : 0u;
    }
    // The halves where the double lies on the zero side are met.
    EXPECT_GT(doubleWouldMiss, 0u);
}

// Each direction by its receiver: a far end at 8-fold oversampling takes less than this end.
TEST(LinkMarginTest, EachDirectionByItsReceiver) {
    // An 8x far end at 1843200 Hz produces 115200 exactly with D = 2; this end 4 % fast.
    LinkConditions pair;
    pair.farEndUart = FarEndUart{FarEndKind::Plain8, 1843200};
    const LinkMargin margin = JudgeLink(119808 * 16, UartSettings{1, 16, 8}, 115200, pair);
    ASSERT_TRUE(margin.ratio);
    EXPECT_NEAR(*margin.ratio, 1.04, 1e-12);
    EXPECT_EQ(margin.fromFarEnd, LinkVerdict::Tight);     // 1.04 <= 320 / 306
    EXPECT_EQ(margin.towardsFarEnd, LinkVerdict::Fails);  // 1.04 > 160 / 154 at 8-fold
    EXPECT_EQ(margin.verdict, LinkVerdict::Fails);
}

// A far end whose own rate a receiver at the desired rate, sampling 16-fold, takes only up to
// H = 320 / 306 at 8N1 either way; beyond it the far end works only as a pair.
TEST(LinkMarginTest, PairOnlyBeyondWhatTheDesiredRateTakes) {
    const struct {
        const char* name;
        ProducedRate farEnd;
        bool pairOnly;
    } cases[] = {
        {"fast edge", {320000000, 306}, false},
        {"beyond the fast edge", {320000001, 306}, true},
        {"slow edge", {306000000, 320}, false},
        {"beyond the slow edge", {305999999, 320}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPairOnly(FrameFormat{}, 1000000, FarEndSetting{{}, c.farEnd, 16}), c.pairOnly)
            << c.name;
    }
}

// The model against an independent long-double judge over random decodes: no differences.
TEST(LinkMarginTest, AgreesWithTheReferenceOnRandomDecodes) {
    std::mt19937 random(23);
    std::uniform_int_distribution<uint32_t> clocks(1000000, 100000000);
    std::uniform_int_distribution<uint32_t> divisors(1, 400);
    std::uniform_int_distribution<uint32_t> timesClocks(4, 16);
    std::uniform_int_distribution<uint32_t> prescalers(8, 255);
    std::uniform_int_distribution<int32_t> farEnds(-100000, 100000);
    std::uniform_int_distribution<uint32_t> ppms(0, 5000);
    std::uniform_int_distribution<uint32_t> samplings(kLowestFarEndSampling,
                                                      kHighestFarEndSampling);
    std::uniform_real_distribution<double> offsets(0.95, 1.05);
    size_t verdicts[3] = {0, 0, 0};
    for (int i = 0; i < 20000; ++i) {
        const UartSettings s{static_cast<uint16_t>(divisors(random)),
                             static_cast<uint8_t>(timesClocks(random)),
                             static_cast<uint8_t>(prescalers(random))};
        const uint32_t clock = clocks(random);
        const double produced = 8.0 * clock / s.Registers();
        const auto desired = static_cast<uint32_t>(std::max(1.0, produced * offsets(random)));
        LinkConditions link;
        link.frame.dataBits = static_cast<uint8_t>(5 + i % 5);
        link.frame.parity = i % 3 == 0 ? 'E' : 'N';
        link.crystalPpm = i % 2 == 0 ? 0 : ppms(random);
        plain::Link reference{link.frame.SampledBits(), link.crystalPpm, std::nullopt, 0};
        if (i % 4 >= 2) {
            link.farEndPpm = farEnds(random);
            link.farEndSampling = samplings(random);
            reference.farEndRate = desired * (1 + *link.farEndPpm / 1e6L);
            reference.farEndOversampling = link.farEndSampling;
        }
        const LinkMargin margin = JudgeLink(clock, s, desired, link);
        const plain::Verdict expected =
            plain::JudgeVerdict(clock, desired, reference, {s.divisor, s.timesClock, s.prescaler});
        ASSERT_EQ(static_cast<int>(margin.verdict), static_cast<int>(expected))
            << clock << " " << s.divisor << "," << int{s.timesClock} << "," << int{s.prescaler}
            << " " << desired;
        EXPECT_NEAR(
            margin.marginPercent,
            plain::MarginPercent(clock, desired, reference, {s.divisor, s.timesClock, s.prescaler}),
            1e-9);
        ++verdicts[static_cast<int>(margin.verdict)];
    }
    // Each verdict met often enough to count.
    for (const size_t count : verdicts) {
        EXPECT_GT(count, 1000u);
    }
}

// The targets of many rates at once, the budget worked out once without a far-end UART, are
// each rate's own.
TEST(LinkTargetTest, TargetsOfManyRatesAreEachRatesOwn) {
    const std::vector<uint32_t> rates{1, 50, 9600, 115200, 921600, 18000000, UINT32_MAX};
    for (const LinkConditions& link :
         {LinkConditions{}, LinkConditions{*ParseFrameFormat("9E1"), 1000, -25500, std::nullopt},
          LinkConditions{*ParseFrameFormat("5N1"), 60000, 100000, std::nullopt},
          LinkConditions{FrameFormat{}, 1000000, std::nullopt, std::nullopt},
          LinkConditions{FrameFormat{}, 300, std::nullopt,
                         FarEndUart{FarEndKind::Plain8, 14745600}}}) {
        const std::vector<std::optional<LinkTarget>> targets = TargetsForLink(link, rates);
        ASSERT_EQ(targets.size(), rates.size());
        for (size_t i = 0; i < rates.size(); ++i) {
            const std::optional<LinkTarget> own = TargetForLink(link, rates[i]);
            ASSERT_EQ(targets[i].has_value(), own.has_value()) << rates[i];
            if (!own) {
                continue;
            }
            EXPECT_EQ(targets[i]->searchRate, own->searchRate) << rates[i];
            EXPECT_EQ(targets[i]->budget.lowest, own->budget.lowest) << rates[i];
            EXPECT_EQ(targets[i]->budget.highest, own->budget.highest) << rates[i];
            EXPECT_EQ(targets[i]->farEnd.has_value(), own->farEnd.has_value()) << rates[i];
        }
    }
}

TEST(FrameFormatTest, ParsesAndNames) {
    for (const char* text : {"8N1", "7E1", "8O2", "8N1.5", "5S2", "9M1"}) {
        const std::optional<FrameFormat> frame = ParseFrameFormat(text);
        ASSERT_TRUE(frame) << text;
        EXPECT_EQ(frame->Name(), text);
    }
    EXPECT_EQ(ParseFrameFormat("7E1")->SampledBits(), 10u);
    for (const char* text : {"10N1", "8X1", "8N3", "8N", "4N1", "", "8n1", "8N1 "}) {
        EXPECT_FALSE(ParseFrameFormat(text)) << text;
    }
}

}  // namespace
