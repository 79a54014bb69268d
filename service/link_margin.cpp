// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/link_margin.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/int128.h"
#include "model/registers.h"
#include "model/wide_integer.h"

namespace {

constexpr uint64_t kMillion = 1000000;

// H(t, L) = L / (L - 1/2 + 1/t) = 2 t L / (t (2L - 1) + 2), at most 384 / 370.
struct Limit {
    uint64_t numerator;
    uint64_t denominator;
};

Limit ReceiverLimit(uint32_t t, uint32_t sampledBits) {
    return {2 * uint64_t{t} * sampledBits, uint64_t{t} * (2 * uint64_t{sampledBits} - 1) + 2};
}

long double ToLongDouble(const Limit& h) {
    return static_cast<long double>(h.numerator) / static_cast<long double>(h.denominator);
}

// Whether the ratio of rate r to reference g, the crystal's ppm on the worse side, is at most
// H^(1/k) both ways: (r (1 + c) / g)^k <= H and (g / (r (1 - c)))^k <= H, as products of up
// to 4 x 3 + 1 factors below 2^53 (below 2^420 each).
bool WithinRoot(const ProducedRate& r, const ProducedRate& g, uint32_t ppm, const Limit& h,
                size_t k) {
    if (ppm >= kMillion) {
        return false;  // this end's rate may be anything down to nothing
    }
    std::array<uint64_t, 13> left{};
    std::array<uint64_t, 13> right{};
    const auto fill = [k, &left, &right](std::array<uint64_t, 3> up, std::array<uint64_t, 3> down,
                                         const Limit& limit) {
        for (size_t i = 0; i < k; ++i) {
            std::copy(up.begin(), up.end(), left.begin() + static_cast<std::ptrdiff_t>(3 * i));
            std::copy(down.begin(), down.end(), right.begin() + static_cast<std::ptrdiff_t>(3 * i));
        }
        left[3 * k] = limit.denominator;
        right[3 * k] = limit.numerator;
    };
    const std::span<const uint64_t> leftUsed(left.data(), 3 * k + 1);
    const std::span<const uint64_t> rightUsed(right.data(), 3 * k + 1);
    // r (1 + c) / g = rN gD (10^6 + c) / (rD gN 10^6).
    fill({r.numerator, g.denominator, kMillion + ppm}, {r.denominator, g.numerator, kMillion}, h);
    if (CompareProducts(leftUsed, rightUsed) > 0) {
        return false;
    }
    // g / (r (1 - c)) = gN rD 10^6 / (gD rN (10^6 - c)).
    fill({g.numerator, r.denominator, kMillion}, {g.denominator, r.numerator, kMillion - ppm}, h);
    return CompareProducts(leftUsed, rightUsed) <= 0;
}

LinkVerdict Judge(const ProducedRate& r, const ProducedRate& g, uint32_t ppm, const Limit& h,
                  size_t okRoot) {
    if (WithinRoot(r, g, ppm, h, okRoot)) {
        return LinkVerdict::Ok;
    }
    return WithinRoot(r, g, ppm, h, okRoot / 2) ? LinkVerdict::Tight : LinkVerdict::Fails;
}

LinkVerdict Worse(LinkVerdict a, LinkVerdict b) {
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

// The limit of the tighter receiver: H grows with the oversampling.
Limit PairLimit(uint32_t t, uint32_t farOversampling, uint32_t sampledBits) {
    return ReceiverLimit(std::min(t, farOversampling), sampledBits);
}

// The rates, over the desired one, between which a setting of times clock t does not fail.
struct PassingRange {
    long double lowest;
    long double highest;
};

PassingRange Passing(uint32_t t, const LinkConditions& conditions, uint32_t desired,
                     const std::optional<FarEndRate>& far) {
    const long double c = conditions.crystalPpm / 1e6L;
    const uint32_t sampled = conditions.frame.SampledBits();
    if (!far) {
        const long double root = std::sqrt(ToLongDouble(ReceiverLimit(t, sampled)));
        return {1 / (root * (1 - c)), root / (1 + c)};
    }
    const long double h = ToLongDouble(PairLimit(t, far->oversampling, sampled));
    const long double phi = static_cast<long double>(far->rate.numerator) /
                            (static_cast<long double>(far->rate.denominator) * desired);
    return {phi / (h * (1 - c)), phi * h / (1 + c)};
}

// Where a fraction's ratios are clamped so that the ranking's sizes hold.
constexpr int64_t kBudgetCeiling = int64_t{1} << 50;

int64_t Clamped(Int128 value) {
    return static_cast<int64_t>(std::min(value, Int128{kBudgetCeiling}));
}

}  // namespace

std::string FrameFormat::Name() const {
    std::string name = std::to_string(dataBits) + parity;
    return name + (stopHalfBits == 2 ? "1" : stopHalfBits == 3 ? "1.5" : "2");
}

std::optional<FrameFormat> ParseFrameFormat(std::string_view text) {
    if (text.size() < 3 || text[0] < '5' || text[0] > '9') {
        return std::nullopt;
    }
    FrameFormat frame;
    frame.dataBits = static_cast<uint8_t>(text[0] - '0');
    switch (text[1]) {
        case 'N':
        case 'E':
        case 'O':
        case 'M':
        case 'S':
            frame.parity = text[1];
            break;
        default:
            return std::nullopt;
    }
    const std::string_view stop = text.substr(2);
    if (stop == "1") {
        frame.stopHalfBits = 2;
    } else if (stop == "1.5") {
        frame.stopHalfBits = 3;
    } else if (stop == "2") {
        frame.stopHalfBits = 4;
    } else {
        return std::nullopt;
    }
    return frame;
}

std::optional<FarEndRate> KnownFarEnd(const LinkConditions& conditions, uint32_t desired,
                                      const std::optional<FarEndSetting>& uart) {
    if (uart) {
        return FarEndRate{uart->produced, uart->oversampling};
    }
    if (conditions.farEndPpm) {
        const auto scaled = static_cast<uint64_t>(int64_t{1000000} + *conditions.farEndPpm);
        return FarEndRate{{uint64_t{desired} * scaled, kMillion}, conditions.farEndSampling};
    }
    return std::nullopt;
}

const char* VerdictName(LinkVerdict verdict) {
    switch (verdict) {
        case LinkVerdict::Ok:
            return "ok";
        case LinkVerdict::Tight:
            return "tight";
        case LinkVerdict::Fails:
            break;
    }
    return "fails";
}

double TolerancePercent(uint32_t timesClock, uint32_t sampledBits) {
    return static_cast<double>(100 * (ToLongDouble(ReceiverLimit(timesClock, sampledBits)) - 1));
}

std::optional<LinkTarget> TargetForLink(const LinkConditions& conditions, uint32_t desired) {
    LinkTarget target;
    target.windowRate = {desired, 1};
    target.searchRate = desired;
    if (conditions.farEndUart) {
        target.farEnd = FarEndBest(*conditions.farEndUart, desired);
        if (!target.farEnd) {
            return std::nullopt;
        }
        // At most a quarter of the far end's 32-bit clock, so the rounded rate fits 32 bits.
        const ProducedRate& f = target.farEnd->produced;
        target.windowRate = f;
        target.searchRate =
            static_cast<uint32_t>((f.numerator + f.denominator / 2) / f.denominator);
    }
    const std::optional<FarEndRate> far = KnownFarEnd(conditions, desired, target.farEnd);
    const uint32_t sampled = conditions.frame.SampledBits();
    const uint64_t ppm = conditions.crystalPpm;
    for (uint32_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
        // Over 2^48 (kBudgetBits) and relative to the searched rate, rounded down.
        Int128 high = 0;  // the edges before the crystal's share
        Int128 low = 0;
        if (!far) {
            // sqrt(H) and 1 / sqrt(H).
            const Limit h = ReceiverLimit(t, sampled);
            const Int128 scale = PowerOfTwo<2 * kBudgetBits>();
            high = SquareRootFloor(Int128{h.numerator} * scale / Int128{h.denominator});
            low = SquareRootFloor(Int128{h.denominator} * scale / Int128{h.numerator});
        } else {
            // phi H and phi / H, phi the far end's rate over the searched one.
            const Limit h = PairLimit(t, far->oversampling, sampled);
            const Int128 phi = Int128{far->rate.numerator} * PowerOfTwo<kBudgetBits>() /
                               (Int128{far->rate.denominator} * Int128{target.searchRate});
            high = phi * Int128{h.numerator} / Int128{h.denominator};
            low = phi * Int128{h.denominator} / Int128{h.numerator};
        }
        target.budget.highest[t] = Clamped(high * Int128{kMillion} / Int128{kMillion + ppm});
        target.budget.lowest[t] = ppm < kMillion
                                      ? Clamped(low * Int128{kMillion} / Int128{kMillion - ppm})
                                      : kBudgetCeiling;
    }
    return target;
}

TimesClockBudget BudgetPerTimesClock(const LinkConditions& conditions) {
    LinkConditions plain = conditions;
    plain.farEndUart.reset();
    return TargetForLink(plain, 1000000)->budget;
}

std::vector<std::optional<LinkTarget>> TargetsForLink(const LinkConditions& conditions,
                                                      const std::vector<uint32_t>& desired) {
    std::vector<std::optional<LinkTarget>> targets;
    targets.reserve(desired.size());
    if (conditions.farEndUart) {
        for (const uint32_t rate : desired) {
            targets.push_back(TargetForLink(conditions, rate));
        }
        return targets;
    }
    // Without a far-end UART the edges do not depend on the desired rate: sqrt(H) alone, or
    // phi = desired (10^6 + ppm) / (10^6 desired), the same fraction whatever the rate, and so
    // the same rounding.
    LinkTarget target;
    target.budget = BudgetPerTimesClock(conditions);
    for (const uint32_t rate : desired) {
        target.windowRate = {rate, 1};
        target.searchRate = rate;
        targets.push_back(target);
    }
    return targets;
}

bool IsPairOnly(const FrameFormat& frame, uint32_t desired, const FarEndSetting& farEnd) {
    return Judge(farEnd.produced, {desired, 1}, 0,
                 ReceiverLimit(farEnd.oversampling, frame.SampledBits()), 2) == LinkVerdict::Fails;
}

LinkMargin JudgeLink(uint32_t clock, const UartSettings& settings, uint32_t desired,
                     const LinkConditions& conditions) {
    LinkMargin margin;
    const uint32_t t = settings.timesClock;
    const uint32_t sampled = conditions.frame.SampledBits();
    margin.tolerancePercent = TolerancePercent(t, sampled);
    const uint64_t registers = settings.Registers();
    if (desired == 0 || registers == 0) {
        return margin;
    }
    // e = (8C - b R) / (b R); b R < 2^60 for any 32-bit rate and register product.
    const ProducedRate rate{uint64_t{clock} * 8, registers};
    const uint64_t target = uint64_t{desired} * registers;
    const Int128 difference = Int128{rate.numerator} - Int128{target};
    margin.errorNumerator = static_cast<int64_t>(difference);
    margin.errorDenominator = target;
    margin.errorPercent = 100 * static_cast<double>(difference) / static_cast<double>(target);
    margin.exact = difference == 0;
    if (conditions.farEndUart) {
        margin.farEnd = FarEndBest(*conditions.farEndUart, desired);
        if (!margin.farEnd) {
            margin.judged = false;
            margin.marginPercent = -100;
            return margin;
        }
    }
    const std::optional<FarEndRate> far = KnownFarEnd(conditions, desired, margin.farEnd);
    const uint32_t ppm = conditions.crystalPpm;
    if (!far) {
        margin.verdict = Judge(rate, {desired, 1}, ppm, ReceiverLimit(t, sampled), 4);
    } else {
        const ProducedRate& f = far->rate;
        margin.fromFarEnd = Judge(rate, f, ppm, ReceiverLimit(t, sampled), 2);
        margin.towardsFarEnd = Judge(rate, f, ppm, ReceiverLimit(far->oversampling, sampled), 2);
        margin.verdict = Worse(margin.fromFarEnd, margin.towardsFarEnd);
        margin.ratio =
            static_cast<double>(static_cast<long double>(rate.numerator) * f.denominator /
                                (static_cast<long double>(rate.denominator) * f.numerator));
        if (margin.farEnd) {
            margin.exact =
                Int128{rate.numerator} * f.denominator == Int128{rate.denominator} * f.numerator;
        }
    }
    const PassingRange passing = Passing(t, conditions, desired, far);
    const long double rho =
        static_cast<long double>(rate.numerator) / static_cast<long double>(target);
    const long double left = std::min(passing.highest - rho, rho - passing.lowest);
    margin.marginPercent = static_cast<double>(100 * left);
    // The exact verdict decides the margin's sign where rounding would blur it.
    if (margin.verdict == LinkVerdict::Fails) {
        margin.marginPercent = std::min(margin.marginPercent, -1e-12);
    } else {
        margin.marginPercent = std::max(margin.marginPercent, 0.0);
    }
    return margin;
}

bool HasLargerMargin(uint32_t clock, const UartSettings& a, const UartSettings& b,
                     const LinkTarget& target) {
    return CompareMargins(clock, target.searchRate, target.budget, a, b) > 0;
}

DeviationRange PassingDeviations(uint32_t timesClock, const LinkConditions& conditions) {
    LinkConditions plain = conditions;
    plain.farEndUart.reset();
    const uint32_t desired = 1000000;
    const PassingRange range =
        Passing(timesClock, plain, desired, KnownFarEnd(plain, desired, std::nullopt));
    return {static_cast<double>(100 * (range.lowest - 1)),
            static_cast<double>(100 * (range.highest - 1))};
}
