// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's timing: where each receiver samples each bit, exactly at the receiver's limits,
// as the bit-level simulation sees it, and as the link's verdicts judge it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "service/frame_timing.h"
#include "tests/service/bit_simulation.h"
#include "tests/support.h"

namespace {

// Whether a value lies inside (1), on (0) or beyond (-1) an edge, from its signed distance.
int Side(Int128 distance) {
    return distance > 0 ? 1 : distance == 0 ? 0 : -1;
}

enum class Edge { Fast, Slow };

// q at a receiver's limit, H(t, L) = 2 t L / (t (2L - 1) + 2) or (L - 1) / (L - 1/2), moved by
// offset / 10^12 of it: the sender's rate over a receiver at 1 baud.
struct LimitCase {
    const char* name;
    uint32_t timesClock;
    const char* frame;
    Edge edge;
    int offset;
    int side;  // of the last bit's sample against its cell's nearer edge
};

class FrameTimingLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(FrameTimingLimitTest, LastBitMeetsItsCellEdgeAtTheLimit) {
    const LimitCase& c = GetParam();
    const FrameFormat frame = *ParseFrameFormat(c.frame);
    const uint64_t t = c.timesClock;
    const uint64_t l = frame.SampledBits();
    const uint64_t scale = 1000000000000;
    const ProducedRate limit = c.edge == Edge::Fast ? ProducedRate{2 * t * l, t * (2 * l - 1) + 2}
                                                    : ProducedRate{2 * l - 2, 2 * l - 1};
    const ProducedRate sender{limit.numerator * (scale + static_cast<uint64_t>(c.offset)),
                              limit.denominator * scale};
    const DirectionTiming timing = TimeDirection(sender, {1, 1}, c.timesClock, frame);
    ASSERT_EQ(timing.bits.size(), l);
    const BitTiming& last = timing.bits.back();
    EXPECT_EQ(last.name, "Stop");
    EXPECT_EQ(timing.nearest, l - 1);
    const Int128 distance =
        c.edge == Edge::Fast ? timing.denominator - last.latestNumerator : last.earliestNumerator;
    EXPECT_EQ(Side(distance), c.side);
    EXPECT_EQ(timing.Arrives(), c.side >= 0);
    EXPECT_EQ(last.edgeDistance < 0, c.side < 0);

    // The simulation at the phases that decide, the edge seen at once and a hair under 1/t
    // late (every phase between lands between them). On the edge itself doubles cannot tell;
    // random phases, never quite 1/t late, get the frame through there.
    const double q = timing.ratio;
    const auto sampled = static_cast<uint32_t>(l);
    if (c.side == 0) {
        std::mt19937 random(c.timesClock * 100 + sampled);
        EXPECT_TRUE(AlwaysArrives(q, c.timesClock, sampled, random));
    } else {
        const double latePhase = std::nextafter(1.0 / c.timesClock, 0.0);
        EXPECT_EQ(FrameArrives(q, sampled, 0) && FrameArrives(q, sampled, latePhase), c.side > 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, FrameTimingLimitTest,
    testing::Values(LimitCase{"T16L10AtH", 16, "8N1", Edge::Fast, 0, 0},
                    LimitCase{"T16L10BelowH", 16, "8N1", Edge::Fast, -1, 1},
                    LimitCase{"T16L10AboveH", 16, "8N1", Edge::Fast, 1, -1},
                    LimitCase{"T16L10AtSlowEdge", 16, "8N1", Edge::Slow, 0, 0},
                    LimitCase{"T16L10AboveSlowEdge", 16, "8N1", Edge::Slow, 1, 1},
                    LimitCase{"T16L10BelowSlowEdge", 16, "8N1", Edge::Slow, -1, -1},
                    LimitCase{"T4L12AtH", 4, "9E1", Edge::Fast, 0, 0},
                    LimitCase{"T4L12BelowH", 4, "9E1", Edge::Fast, -1, 1},
                    LimitCase{"T4L12AboveH", 4, "9E1", Edge::Fast, 1, -1},
                    LimitCase{"T4L12AtSlowEdge", 4, "9E1", Edge::Slow, 0, 0},
                    LimitCase{"T4L12AboveSlowEdge", 4, "9E1", Edge::Slow, 1, 1},
                    LimitCase{"T4L12BelowSlowEdge", 4, "9E1", Edge::Slow, -1, -1}),
    CaseName());

// Links at the verdicts' limits and either side of them: divisor 1, times clock t, prescaler
// 8 produce clock / t. 153000 at 8N1 and t = 16 with the far end at 0 %: this end at 160/153
// of it is H, at 153/160 of it the far end's frames reach H here. 9E1 at t = 4, this end 1 %
// slow: a far end 1.2 % fast sends beyond H, one 1.2 % slow is well inside.
struct LinkCase {
    const char* name;
    uint32_t clock;
    uint8_t timesClock;
    uint32_t desired;
    const char* frame;
    int32_t farEndPpm;
    LinkVerdict verdict;
    int towardsSide;  // of the last bit's latest sample at the far end, as in LimitCase
    int fromSide;     // and here
};

class FrameTimingLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(FrameTimingLinkTest, AgreesWithTheVerdict) {
    const LinkCase& c = GetParam();
    LinkConditions conditions;
    conditions.frame = *ParseFrameFormat(c.frame);
    conditions.farEndPpm = c.farEndPpm;
    const UartSettings settings{1, c.timesClock, 8};
    const std::optional<LinkTiming> timing = TimeLink(c.clock, settings, c.desired, conditions);
    ASSERT_TRUE(timing);
    const LinkMargin margin = JudgeLink(c.clock, settings, c.desired, conditions);
    EXPECT_EQ(margin.verdict, c.verdict);
    const auto latestSide = [](const DirectionTiming& direction) {
        return Side(direction.denominator - direction.bits.back().latestNumerator);
    };
    EXPECT_EQ(latestSide(timing->towardsFarEnd), c.towardsSide);
    EXPECT_EQ(latestSide(timing->fromFarEnd), c.fromSide);
    if (c.towardsSide == 0 || c.fromSide == 0) {
        EXPECT_EQ(margin.marginPercent, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, FrameTimingLinkTest,
    testing::Values(
        LinkCase{"AtTheLimit", 2560000, 16, 153000, "8N1", 0, LinkVerdict::Tight, 0, 1},
        LinkCase{"PastTheLimit", 2560001, 16, 153000, "8N1", 0, LinkVerdict::Fails, -1, 1},
        LinkCase{"AtTheLimitBelow", 2340900, 16, 153000, "8N1", 0, LinkVerdict::Tight, 1, 0},
        LinkCase{"PastTheLimitBelow", 2340899, 16, 153000, "8N1", 0, LinkVerdict::Fails, 1, -1},
        LinkCase{"NineBitsFastFarEnd", 64000000, 4, 16161616, "9E1", 12000, LinkVerdict::Fails, 1,
                 -1},
        LinkCase{"NineBitsSlowFarEnd", 64000000, 4, 16161616, "9E1", -12000, LinkVerdict::Ok, 1,
                 1}),
    CaseName());

// Where both ends receive alike the verdict fails exactly when some frame's last sample leaves
// its cell on the fast side (the slow side's 1 / H lies nearer than any sample's edge).
TEST(FrameTimingTest, FailsExactlyWhereAFastSenderLeavesTheCell) {
    std::mt19937 random(3333);
    std::uniform_int_distribution<int32_t> farEnds(-60000, 60000);
    std::uniform_int_distribution<uint32_t> timesClocks(4, 16);
    std::uniform_int_distribution<uint32_t> rates(9000, 10200);
    for (int i = 0; i < 2000; ++i) {
        LinkConditions conditions;
        conditions.frame = *ParseFrameFormat(i % 2 == 0 ? "8N1" : "9E1");
        conditions.farEndPpm = farEnds(random);
        const UartSettings settings{1, static_cast<uint8_t>(timesClocks(random)), 8};
        conditions.farEndSampling = settings.timesClock;
        const uint32_t clock = rates(random) * settings.timesClock;
        const std::optional<LinkTiming> timing = TimeLink(clock, settings, 9600, conditions);
        ASSERT_TRUE(timing);
        const bool arrives = timing->towardsFarEnd.Arrives() && timing->fromFarEnd.Arrives();
        const LinkMargin margin = JudgeLink(clock, settings, 9600, conditions);
        EXPECT_EQ(margin.verdict == LinkVerdict::Fails, !arrives)
            << clock << " far end " << *conditions.farEndPpm;
    }
}

// A far-end UART at exactly this end's rate: every bit sampled alike, ½ to ½ + 1/t, at its own
// oversampling; of equals the last bit is the nearest.
TEST(FrameTimingTest, EqualRatesSampleEveryBitAlike) {
    LinkConditions conditions;
    conditions.farEndUart = FarEndUart{FarEndKind::Plain16, 16000000};
    const std::optional<LinkTiming> timing =
        TimeLink(72000000, UartSettings{0x24, 16, 9}, 115200, conditions);
    ASSERT_TRUE(timing);
    EXPECT_EQ(timing->towardsFarEnd.oversampling, 16u);
    EXPECT_EQ(timing->fromFarEnd.oversampling, 16u);
    for (const DirectionTiming* direction : {&timing->towardsFarEnd, &timing->fromFarEnd}) {
        EXPECT_EQ(direction->ratio, 1);
        EXPECT_EQ(direction->nearest, direction->bits.size() - 1);
        for (const BitTiming& bit : direction->bits) {
            EXPECT_EQ(bit.earliest, 0.5) << bit.name;
            EXPECT_EQ(bit.latest, 0.5 + 1.0 / direction->oversampling) << bit.name;
        }
    }
    conditions.farEndUart = FarEndUart{FarEndKind::Plain16, 1000};
    EXPECT_FALSE(TimeLink(72000000, UartSettings{0x24, 16, 9}, 115200, conditions));
}

}  // namespace
