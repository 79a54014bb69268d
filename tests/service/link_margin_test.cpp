// SPDX-License-Identifier: GPL-3.0-or-later
// The link margin model: the receiver's tolerance, the verdict's boundaries, frame formats.
#include <gtest/gtest.h>

#include <algorithm>

#include "service/link_margin.h"
#include "tests/support.h"

namespace {

struct ToleranceCase {
    const char* name;
    const char* frame;
    uint32_t timesClock;
    double percent;  // (0.5 - 1/t) / (L - 0.5), by hand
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
                         testing::Values(ToleranceCase{"T4L10", "8N1", 4, 2.63158},
                                         ToleranceCase{"T8L10", "8N1", 8, 3.94737},
                                         ToleranceCase{"T16L10", "8N2", 16, 4.60526},
                                         ToleranceCase{"T4L11", "8E1", 4, 2.38095},
                                         ToleranceCase{"T8L11", "8E2", 8, 3.57143},
                                         ToleranceCase{"T16L11", "8O1", 16, 4.16667},
                                         ToleranceCase{"T4L12", "9E1", 4, 2.17391},
                                         ToleranceCase{"T8L12", "9M1", 8, 3.26087},
                                         ToleranceCase{"T16L12", "9S1.5", 16, 3.80435}),
                         CaseName());

// Divisor 1, times clock 16, prescaler 8 produce clock / 16 exactly; desired 608 at 8N1 puts
// B / 2 = 7/608 at a produced 615 (clock 9840) and B = 14/608 at 622 (clock 9952).
struct VerdictCase {
    const char* name;
    uint32_t clock;
    uint32_t crystalPpm;
    std::optional<uint32_t> farEndPpm;
    LinkVerdict verdict;
};

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, Boundaries) {
    const VerdictCase& c = GetParam();
    const LinkConditions conditions{FrameFormat{}, c.crystalPpm, c.farEndPpm};
    const LinkMargin margin = JudgeLink(c.clock, UartSettings{1, 16, 8}, 608, conditions);
    EXPECT_EQ(margin.verdict, c.verdict);
    EXPECT_EQ(margin.marginPercent >= 0, c.verdict != LinkVerdict::Fails);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, VerdictTest,
    testing::Values(VerdictCase{"ExactRate", 9728, 0, std::nullopt, LinkVerdict::Ok},
                    VerdictCase{"AtHalfTheBudget", 9840, 0, std::nullopt, LinkVerdict::Ok},
                    VerdictCase{"JustPastHalf", 9841, 0, std::nullopt, LinkVerdict::Tight},
                    VerdictCase{"AtTheBudget", 9952, 0, std::nullopt, LinkVerdict::Tight},
                    VerdictCase{"JustPastTheBudget", 9953, 0, std::nullopt, LinkVerdict::Fails},
                    VerdictCase{"BelowAtTheBudget", 9504, 0, std::nullopt, LinkVerdict::Tight},
                    VerdictCase{"BelowPastTheBudget", 9503, 0, std::nullopt, LinkVerdict::Fails},
                    // Far end 1 %: B = 14/304 - 0.01, B / 2 = 0.0180263...
                    VerdictCase{"CrystalWithinHalf", 9728, 18026, 10000u, LinkVerdict::Ok},
                    VerdictCase{"CrystalPastHalf", 9728, 18027, 10000u, LinkVerdict::Tight},
                    VerdictCase{"FarEndTakesItAll", 9728, 1, 46053u, LinkVerdict::Fails}),
    CaseName());

TEST(LinkMarginTest, SignedErrorAndExactness) {
    const LinkConditions conditions;
    const LinkMargin below = JudgeLink(9504, UartSettings{1, 16, 8}, 608, conditions);
    EXPECT_NEAR(below.errorPercent, -100.0 * 14 / 608, 1e-9);
    EXPECT_FALSE(below.exact);
    EXPECT_TRUE(JudgeLink(9728, UartSettings{1, 16, 8}, 608, conditions).exact);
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
