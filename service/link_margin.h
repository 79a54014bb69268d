// SPDX-License-Identifier: GPL-3.0-or-later
// Will the link work? Both ends' rates, each receiver's oversampling and the frame decide it,
// in exact integer arithmetic.
//
// The receiver. A frame is a start bit, 5 to 9 data bits, an optional parity bit and stop
// bits, L = 1 + data bits + (1 with parity) + 1 of them up to the first stop bit, its last
// sample. A receiver with oversampling t sees the start edge up to one of its samples
// (1/t bit) late and then samples each bit at its centre: bit k at d + (k + 1/2) / r_rx, with
// the delay d in [0, 1 / (t r_rx)]. Bit k is sent over [k / r_tx, (k + 1) / r_tx); with
// q = r_tx / r_rx every sample lies inside its bit when, for the last one,
// q (L - 1/2 + 1/t) < L (the latest sample, a fast sender) and q (L - 1/2) > L - 1 (the
// earliest, a slow one): (L - 1) / (L - 1/2) < q < L / (L - 1/2 + 1/t) = H(t, L).
// The fast edge is the nearer one (1 / H > (L - 1) / (L - 1/2)), and a link is used both ways,
// so with q this end's rate over the far end's the link works while q and 1 / q stay below H:
// H - 1 is the tolerance, 4.575 % at 8N1 and t = 16. To first order it is the older
// (1/2 - 1/t) / (L - 1/2), which is slightly optimistic at the fast edge.
//
// The verdicts. The crystal's tolerance c moves this end's rate r to the worse side: the
// ratio judged is the larger of r (1 + c) / g and g / (r (1 - c)) for a reference rate g.
// - Far end unknown: each end may be off the desired rate by a factor sqrt(H), g the desired
//   rate: ok while the ratio is at most H^(1/4), tight up to H^(1/2), fails beyond.
// - Far end known (a signed percentage, or a far-end UART's exact rate), g its rate: each
//   direction is judged by its receiver's oversampling (this end's times clock, the far
//   end's own; a percentage far end's is given with it): ok while the ratio is at most
//   H^(1/2), tight up to H, fails beyond; the link's verdict is the worse direction's.
// Roots are compared as powers, ratio^4 <= H and so on, exactly (model/wide_integer.h).
// The margin is how far this end's rate may still move, in percent of the desired rate,
// before the verdict is fails; the edges of that range are not symmetric around the desired
// rate, so the best rate of a times clock is the middle of its range (TimesClockBudget).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/exhaustive_search.h"
#include "model/int128.h"
#include "service/far_end.h"

struct FrameFormat {
    uint8_t dataBits = 8;      // 5 to 9
    char parity = 'N';         // N, E, O, M or S
    uint8_t stopHalfBits = 2;  // 2, 3 or 4: one, one and a half or two stop bits

    // L: the start bit, the data and parity bits and the first stop bit.
    uint32_t SampledBits() const { return 2u + dataBits + (parity != 'N' ? 1u : 0u); }
    std::string Name() const;  // "8N1", "8N1.5", "7E2"
};

// "8N1", "7E1", "8O2", "8N1.5" (data bits 5 to 9, parity N, E, O, M or S, stop bits 1, 1.5
// or 2); nullopt for anything else.
std::optional<FrameFormat> ParseFrameFormat(std::string_view text);

struct LinkConditions {
    FrameFormat frame;
    uint32_t crystalPpm = 0;  // this end's crystal tolerance
    // The far end's rate error in millionths, signed (positive: faster), -100000 to 100000:
    // its rate is desired x (1 + farEndPpm / 10^6).
    std::optional<int32_t> farEndPpm;
    std::optional<FarEndUart> farEndUart;  // or the far end by its rate generator
    // The oversampling a far end given as a percentage receives at, kLowestFarEndSampling to
    // kHighestFarEndSampling; a far-end UART receives at its own.
    uint32_t farEndSampling = 16;
};
inline constexpr uint32_t kLowestFarEndSampling = 4;
inline constexpr uint32_t kHighestFarEndSampling = 32;

// The far end's exact rate and the oversampling it receives at, when known: a far-end UART's
// own setting for the rate, or the percentage's desired x (1 + ppm / 10^6) at farEndSampling.
struct FarEndRate {
    ProducedRate rate;
    uint32_t oversampling = 0;
};
std::optional<FarEndRate> KnownFarEnd(const LinkConditions& conditions, uint32_t desired,
                                      const std::optional<FarEndSetting>& uart);

enum class LinkVerdict { Ok, Tight, Fails };

// A signed number of percent as an exact fraction: numerator / denominator, the denominator
// above 0 and below 2^119, |numerator| below 2^117.
struct ExactPercent {
    Int128 numerator = 0;
    Int128 denominator = 1;
};
// A percentage with decimals digits after the point: from exact where it is known, else from
// percent, its rounding (FractionText's and DecimalText's rule).
std::string PercentText(double percent, const std::optional<ExactPercent>& exact, int decimals,
                        bool plusSign = false);
const char* VerdictName(LinkVerdict verdict);  // "ok", "tight", "fails"

struct LinkMargin {
    double tolerancePercent = 0;    // H(t, L) - 1 for this end's times clock
    double errorPercent = 0;        // e, signed, rounded from the exact fraction below
    int64_t errorNumerator = 0;     // e = errorNumerator / errorDenominator, exactly:
    uint64_t errorDenominator = 1;  // (8 clock - b R) / (b R)
    double marginPercent = 0;       // negative when it fails
    // With the far end known (and this end's crystal tolerance below 100 %): the margin
    // exactly, below 0 exactly when it fails; marginPercent is it rounded once, clamped below
    // -10^-12 when it fails, for ranking and sorting.
    std::optional<ExactPercent> exactMargin;
    LinkVerdict verdict = LinkVerdict::Fails;
    // The produced rate is the desired one exactly (with a far-end UART: the far end's rate).
    bool exact = false;
    // With the far end known: this end's rate over the far end's, and each direction.
    std::optional<double> ratio;
    LinkVerdict towardsFarEnd = LinkVerdict::Fails;  // received at the far end
    LinkVerdict fromFarEnd = LinkVerdict::Fails;     // received here
    std::optional<FarEndSetting> farEnd;             // a far-end UART's own setting
    bool judged = true;  // false: a far-end UART does not produce the rate, nothing to judge
};

// What this end aims at for a desired rate: the exact rate whose one-percent window it searches
// (the desired rate; with a far-end UART, the far end's exact rate), that rate rounded to a
// whole baud, and each times clock's range for ranking by margin, relative to the whole one.
struct LinkTarget {
    ProducedRate windowRate;
    uint32_t searchRate = 0;
    TimesClockBudget budget;
    std::optional<FarEndSetting> farEnd;
};
// Nothing when a far-end UART does not produce the desired rate (far_end.h).
std::optional<LinkTarget> TargetForLink(const LinkConditions& conditions, uint32_t desired);
// The budget of TargetForLink for a far end unknown or given as a percentage, the same for
// every desired rate (a far-end UART is left out).
TimesClockBudget BudgetPerTimesClock(const LinkConditions& conditions);
// TargetForLink of each desired rate; without a far-end UART the budget is worked out once.
std::vector<std::optional<LinkTarget>> TargetsForLink(const LinkConditions& conditions,
                                                      const std::vector<uint32_t>& desired);

// Whether a far-end UART's own rate lies further from the desired rate than a receiver at the
// desired rate, sampling as the far end does, takes with the frame (beyond H, either way): then
// the far end works only with a partner tuned to it, such as this end's best setting.
bool IsPairOnly(const FrameFormat& frame, uint32_t desired, const FarEndSetting& farEnd);

// The margin of a setting for a desired rate at clock.
LinkMargin JudgeLink(uint32_t clock, const UartSettings& settings, uint32_t desired,
                     const LinkConditions& conditions);
// Whether a leaves a strictly larger margin than b for the target at clock.
bool HasLargerMargin(uint32_t clock, const UartSettings& a, const UartSettings& b,
                     const LinkTarget& target);
// H(t, L) - 1 in percent, for tables.
double TolerancePercent(uint32_t timesClock, uint32_t sampledBits);
// The deviations from the desired rate, in percent, between which a setting of times clock t
// does not fail, for a far end unknown or given as a percentage.
struct DeviationRange {
    double lowestPercent = 0;
    double highestPercent = 0;
};
DeviationRange PassingDeviations(uint32_t timesClock, const LinkConditions& conditions);
