// SPDX-License-Identifier: GPL-3.0-or-later
// The best setting for the link, the table's best column and the crystal finder's worst
// margins against brute force over every setting.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "service/exhaustive_query.h"
#include "service/link_tables.h"
#include "tests/reference/exact_settings.h"
#include "tests/support.h"

namespace {

// The reference's view of the link for a desired rate: the far end's rate in baud.
plain::Link PlainLink(const LinkConditions& link, uint32_t desired = 0) {
    plain::Link reference{link.frame.SampledBits(), link.crystalPpm, std::nullopt, 0};
    if (link.farEndPpm) {
        reference.farEndRate = desired * (1 + *link.farEndPpm / 1e6L);
    }
    if (link.farEndUart) {
        const std::optional<FarEndSetting> far = FarEndBest(*link.farEndUart, desired);
        if (far) {
            reference.farEndRate = static_cast<long double>(far->produced.numerator) /
                                   static_cast<long double>(far->produced.denominator);
            reference.farEndOversampling = far->oversampling;
        }
    }
    return reference;
}

// The settings in the window this end searches: around the far-end UART's exact rate, or the
// desired rate's.
std::vector<UartSettings> PlainWindow(uint32_t clock, uint32_t desired,
                                      const LinkConditions& link) {
    const std::optional<FarEndSetting> far =
        link.farEndUart ? FarEndBest(*link.farEndUart, desired) : std::nullopt;
    return far ? plain::SettingsInWindow(clock, far->produced.numerator, far->produced.denominator)
               : plain::SettingsInWindow(clock, desired);
}

// The brute force's best for the link, or nothing when no setting is in the window.
std::optional<UartSettings> PlainBest(uint32_t clock, uint32_t rate, const LinkConditions& link) {
    const plain::Link reference = PlainLink(link, rate);
    if (link.farEndUart && !reference.farEndRate) {
        return std::nullopt;  // the far end does not produce the rate
    }
    std::vector<UartSettings> all = PlainWindow(clock, rate, link);
    if (all.empty()) {
        return std::nullopt;
    }
    plain::SortByMargin(clock, rate, reference, all);
    return all.front();
}

const LinkConditions kUnknownFarEnd{};
const LinkConditions kNineBitsFarEnd{*ParseFrameFormat("9E1"), 1000, -25500, std::nullopt};
const LinkConditions kSlowFarEnd{FrameFormat{}, 0, 42000, std::nullopt};  // centre off the window
const LinkConditions kEightFoldFarEnd{FrameFormat{}, 300, std::nullopt,
                                      FarEndUart{FarEndKind::Plain8, 14745600}};
const LinkConditions kOversampledFarEnd{*ParseFrameFormat("7E1"), 0, std::nullopt,
                                        FarEndUart{FarEndKind::Oversampled, 48000000}};

TEST(BestLinkSettingTest, MatchesBruteForce) {
    std::mt19937 random(2026);
    for (const LinkConditions& link :
         {kUnknownFarEnd, kNineBitsFarEnd, kSlowFarEnd, kEightFoldFarEnd, kOversampledFarEnd}) {
        for (int i = 0; i < 40; ++i) {
            const uint32_t clock =
                i < 8 ? (i % 2 == 0 ? 72000000u : 58982400u)
                      : std::uniform_int_distribution<uint32_t>(100000, 80000000)(random);
            const uint32_t rate = std::uniform_int_distribution<uint32_t>(
                std::max<uint32_t>(clock / 4000, 1), clock / 4 + 100)(random);
            const std::optional<UartSettings> expected = PlainBest(clock, rate, link);
            const std::optional<LinkSetting> best = BestLinkSetting(clock, rate, link);
            ASSERT_EQ(best.has_value(), expected.has_value()) << clock << " " << rate;
            if (best) {
                EXPECT_EQ(best->settings, *expected) << clock << " " << rate;
            }
            if (link.farEndUart) {
                continue;  // the ranking below is of the exhaustive search, without one
            }
            // The ranking by margin, the same order.
            std::vector<UartSettings> all = plain::SettingsInWindow(clock, rate);
            plain::SortByMargin(clock, rate, PlainLink(link, rate), all);
            all.resize(std::min<size_t>(all.size(), 12));
            const TimesClockBudget budget = BudgetPerTimesClock(link);
            const std::vector<UartSettings> ranked = FindRankedSettings(clock, rate, 12, &budget);
            ASSERT_EQ(ranked.size(), all.size()) << clock << " " << rate;
            for (size_t j = 0; j < ranked.size(); ++j) {
                EXPECT_EQ(ranked[j], all[j]) << clock << " " << rate << " #" << j;
            }
        }
    }
}

// Rows where the window's own answer leaves margin on the table at 72 MHz.
struct BestColumnCase {
    const char* name;
    uint32_t rate;
    UartSettings best;
    double marginPercent;
};

class BestColumnTest : public testing::TestWithParam<BestColumnCase> {};

TEST_P(BestColumnTest, ShowsTheMostMargin) {
    const BestColumnCase& c = GetParam();
    const std::vector<StandardRateRow> rows =
        StandardRateRows(72000000, 1, 18000000, {}, kUnknownFarEnd);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&c](const StandardRateRow& r) { return r.rate == c.rate; });
    ASSERT_NE(row, rows.end());
    ASSERT_TRUE(row->best);
    EXPECT_EQ(row->best->settings, c.best);
    EXPECT_NEAR(row->best->margin.marginPercent, c.marginPercent, 5e-4);
}

INSTANTIATE_TEST_SUITE_P(Rows, BestColumnTest,
                         testing::Values(BestColumnCase{"Rate921600", 921600, {3, 16, 13}, 2.102},
                                         BestColumnCase{"Rate115200", 115200, {21, 14, 17}, 2.174}),
                         CaseName());

// Wherever some setting does better than the window's answer, the row shows the most margin;
// nowhere does it show a setting that does not.
TEST(StandardRateRowsTest, BestColumnMatchesBruteForce) {
    for (const uint32_t crystal : {72000000u, 58982400u, 1843200u}) {
        for (const LinkConditions& link : {kUnknownFarEnd, kNineBitsFarEnd}) {
            const uint32_t clock = crystal;
            for (const StandardRateRow& row : StandardRateRows(crystal, 1, crystal / 4, {}, link)) {
                if (row.rate < clock / 60000) {
                    continue;  // keeps the brute force short
                }
                const std::optional<UartSettings> best = PlainBest(clock, row.rate, link);
                if (!best) {
                    EXPECT_FALSE(row.best) << crystal << " " << row.rate;
                    continue;
                }
                const double most =
                    plain::MarginPercent(clock, row.rate, PlainLink(link, row.rate), *best);
                if (row.best) {
                    EXPECT_EQ(row.best->settings, *best) << crystal << " " << row.rate;
                    if (row.calculator) {
                        EXPECT_GT(most, row.calculator->margin.marginPercent);
                    }
                } else {
                    ASSERT_TRUE(row.calculator) << crystal << " " << row.rate;
                    EXPECT_GE(row.calculator->margin.marginPercent, most - 1e-9)
                        << crystal << " " << row.rate;
                }
                // A row that fails in the window's answer shows a setting that works, if any.
                if (most >= 0 && row.calculator &&
                    row.calculator->margin.verdict == LinkVerdict::Fails) {
                    ASSERT_TRUE(row.best) << crystal << " " << row.rate;
                    EXPECT_NE(row.best->margin.verdict, LinkVerdict::Fails);
                }
            }
        }
    }
}

TEST(RankCrystalsTest, WorstMarginsMatchBruteForce) {
    const std::vector<uint32_t> crystals{72000000, 58982400, 14745600, 16000000};
    const std::vector<uint32_t> rates{9600, 115200, 460800, 576000, 921600};
    const std::vector<CrystalScore> scores = RankCrystals(
        crystals, 1, 18000000, rates, kUnknownFarEnd, [](size_t, size_t) { return true; });
    ASSERT_EQ(scores.size(), crystals.size());
    for (const CrystalScore& score : scores) {
        double worst = 1e9;
        for (const uint32_t rate : rates) {
            const std::optional<UartSettings> best = PlainBest(score.clock, rate, kUnknownFarEnd);
            ASSERT_TRUE(best);
            worst = std::min(worst, plain::MarginPercent(score.clock, rate,
                                                         PlainLink(kUnknownFarEnd, rate), *best));
        }
        ASSERT_TRUE(score.worstMargin);
        EXPECT_NEAR(*score.worstMargin, worst, 1e-9) << score.crystalHz;
    }
    // Best first: 72 MHz's worst rate still leaves 2.038 %, more than 16 MHz's.
    EXPECT_NEAR(*std::find_if(scores.begin(), scores.end(),
                              [](const CrystalScore& s) { return s.crystalHz == 72000000; })
                     ->worstMargin,
                2.038, 5e-4);
    for (size_t i = 1; i < scores.size(); ++i) {
        EXPECT_GE(*scores[i - 1].worstMargin, *scores[i].worstMargin);
    }
}

TEST(DecodeRegistersTest, NearestStandardRateByRatio) {
    // 13963 baud: 19200 / 13963 = 1.375 is nearer than 13963 / 9600 = 1.454.
    const DecodedRow row = DecodeRegisters(13963u * 32, {2, 16, 8}, kUnknownFarEnd);
    EXPECT_EQ(row.nearestStandardRate, 19200u);
}

const LinkConditions kUart950FarEnd{*ParseFrameFormat("9E1"), 200, std::nullopt,
                                    FarEndUart{FarEndKind::Uart950, 18432000}};

// With a far-end UART every setting is ranked against its exact rate, by distance or by margin,
// among those in the window around it; nothing is reachable where the far end does not
// produce the rate.
TEST(ExhaustiveForLinkTest, MatchesBruteForceWithAFarEnd) {
    std::mt19937 random(2929);
    size_t reached = 0;
    for (const LinkConditions& link : {kEightFoldFarEnd, kOversampledFarEnd, kUart950FarEnd}) {
        for (int i = 0; i < 16; ++i) {
            const uint32_t clock =
                std::uniform_int_distribution<uint32_t>(100000, 80000000)(random);
            const uint32_t rate = std::uniform_int_distribution<uint32_t>(
                std::max<uint32_t>(clock / 4000, 1), clock / 4 + 100)(random);
            const ClockConfig config{clock, 1, clock / 4 + 100};
            const std::optional<FarEndSetting> far = FarEndBest(*link.farEndUart, rate);
            for (const bool byMargin : {false, true}) {
                const ExhaustiveQueryResult result =
                    QueryExhaustiveForLink(config, link, rate, 12, byMargin);
                ASSERT_EQ(result.farEnd.has_value(), far.has_value()) << clock << " " << rate;
                std::vector<UartSettings> all = PlainWindow(clock, rate, link);
                if (!far) {
                    all.clear();  // nothing to aim at
                } else if (byMargin) {
                    plain::SortByMargin(clock, rate, PlainLink(link, rate), all);
                } else {
                    plain::SortByDistance(clock, far->produced.numerator, far->produced.denominator,
                                          all);
                }
                all.resize(std::min<size_t>(all.size(), 12));
                EXPECT_EQ(result.ranked, all) << clock << " " << rate << " " << byMargin;
                EXPECT_EQ(result.accepted, !all.empty());
                reached += all.empty() ? 0u : 1u;
            }
        }
    }
    EXPECT_GT(reached, 20u);
}

// A register dump judged against a far-end UART's setting for the nearest standard rate, as the
// independent model judges it.
TEST(DecodeRegistersTest, JudgedAgainstTheFarEnd) {
    std::mt19937 random(2930);
    size_t judged = 0;
    for (const LinkConditions& link : {kEightFoldFarEnd, kOversampledFarEnd, kUart950FarEnd}) {
        for (int i = 0; i < 200; ++i) {
            const UartSettings s{
                static_cast<uint16_t>(std::uniform_int_distribution<uint32_t>(1, 400)(random)),
                static_cast<uint8_t>(std::uniform_int_distribution<uint32_t>(4, 16)(random)),
                static_cast<uint8_t>(std::uniform_int_distribution<uint32_t>(8, 255)(random))};
            const uint32_t clock =
                std::uniform_int_distribution<uint32_t>(1000000, 80000000)(random);
            const DecodedRow row = DecodeRegisters(clock, s, link);
            const plain::Link reference = PlainLink(link, row.nearestStandardRate);
            ASSERT_EQ(row.margin.judged, reference.farEndRate.has_value());
            if (!row.margin.judged) {
                continue;
            }
            ++judged;
            EXPECT_EQ(
                static_cast<int>(row.margin.verdict),
                static_cast<int>(plain::JudgeVerdict(clock, row.nearestStandardRate, reference, s)))
                << clock << " " << s.divisor;
            EXPECT_NEAR(row.margin.marginPercent,
                        plain::MarginPercent(clock, row.nearestStandardRate, reference, s), 1e-9);
        }
    }
    EXPECT_GT(judged, 300u);
}

}  // namespace
