// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/link_margin.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

#include "model/int128.h"
#include "model/registers.h"
#include "model/wide_integer.h"
#include "service/number_text.h"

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

// x - 1 for a fraction x at or above 1, kept apart from the 1 so that no digit of it cancels.
double Excess(uint64_t numerator, uint64_t denominator) {
    return static_cast<double>(numerator - denominator) / static_cast<double>(denominator);
}

// n / d as a double that depends on the fraction's value alone (reduced first), so that equal
// fractions give equal margins: the crystal ranking compares margins for ties.
double Quotient(int64_t numerator, uint64_t denominator) {
    // |n|, negated on the unsigned value (an intended wrap-around: 0 - (2^64 + n) is -n).
    const uint64_t magnitude =
        numerator < 0 ? 0 - static_cast<uint64_t>(numerator) : static_cast<uint64_t>(numerator);
    const uint64_t divisor = std::gcd(magnitude, denominator);
    const double quotient =
        static_cast<double>(magnitude / divisor) / static_cast<double>(denominator / divisor);
    return numerator < 0 ? -quotient : quotient;
}

// n / d (d above 0 and below 2^120, |n| below 2^126) rounded once to the nearest double: a
// function of the fraction's value alone, so that equal margins compare equal and a margin is
// printed as the exact one rounds.
double RoundedQuotient(Int128 numerator, Int128 denominator) {
    const bool negative = numerator < 0;
    Int128 remainder = negative ? -numerator : numerator;
    Int128 quotient = remainder / denominator;
    remainder = remainder - quotient * denominator;
    // The remainder stays below the denominator: shifted up by this many bits it fits.
    const auto high = static_cast<uint64_t>(denominator / PowerOfTwo<64>());
    const auto bits = static_cast<int>(
        high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(denominator)));
    const int shift = std::min(126 - bits, 60);
    // The quotient's leading 56 bits or more, then a sticky bit for what is left.
    int exponent = 0;
    while (quotient < PowerOfTwo<56>() && remainder != 0) {
        remainder = remainder * Int128{uint64_t{1} << shift};
        const Int128 digits = remainder / denominator;
        remainder = remainder - digits * denominator;
        quotient = quotient * Int128{uint64_t{1} << shift} + digits;
        exponent -= shift;
    }
    if (remainder != 0 && (static_cast<uint64_t>(quotient) & 1) == 0) {
        quotient = quotient + 1;
    }
    const double magnitude = std::ldexp(static_cast<double>(quotient), exponent);
    return negative ? -magnitude : magnitude;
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

// The deviations from the desired rate (rate / desired - 1) between which a setting of times
// clock t does not fail, the far end unknown: 1 / (s (1 - c)) - 1 and s / (1 + c) - 1 with
// s = sqrt(H), each worked out from small quantities (e = s - 1 = (H - 1) / (s + 1), the
// crystal's share), never as a difference of two numbers near 1.
struct PassingRange {
    double lowest;
    double highest;
};

PassingRange UnknownFarEndRange(uint32_t t, uint32_t sampledBits, uint32_t ppm) {
    const Limit h = ReceiverLimit(t, sampledBits);
    const double s =
        std::sqrt(static_cast<double>(h.numerator) / static_cast<double>(h.denominator));
    const double e = Excess(h.numerator, h.denominator) / (s + 1);
    const double slow = 1e6 - ppm;  // 10^6 (1 - c), exactly
    return {(ppm - e * slow) / (s * slow), (e * 1e6 - ppm) / (1e6 + ppm)};
}

// The sign of a / b - c / d for denominators above 0, exactly: the whole parts compared, then
// the reciprocals of what is left (a continued fraction), with no product beyond the values.
int CompareFractions(Int128 a, Int128 b, Int128 c, Int128 d) {
    if ((a < 0) != (c < 0)) {
        return a < 0 ? -1 : 1;
    }
    // Both at or above 0 from here, the order reversed for two negatives.
    int sign = 1;
    if (a < 0) {
        a = -a;
        c = -c;
        sign = -1;
    }
    for (;;) {
        const Int128 p = a / b;
        const Int128 q = c / d;
        if (p != q) {
            return p < q ? -sign : sign;
        }
        a = a - p * b;
        c = c - q * d;
        if (a == 0 || c == 0) {
            return a == c ? 0 : a == 0 ? -sign : sign;
        }
        // a / b against c / d, both below 1, is as d / c against b / a.
        std::swap(a, d);
        std::swap(b, c);
    }
}

// The margin against a known far end, in percent: the smaller of phi h / (1 + c) - rho and
// rho - phi / (h (1 - c)), with rho = r / desired and phi = f / desired, as exact fractions
// over the common fD desired R (below 2^88): numerators below 2^117, denominators below 2^119.
// Nothing when this end's rate may be anything down to nothing (a crystal tolerance of 100 %).
std::optional<ExactPercent> KnownFarEndMargin(const ProducedRate& r, uint32_t desired,
                                              const ProducedRate& f, const Limit& h, uint32_t ppm) {
    const Int128 slow = Int128{kMillion} - ppm;  // 10^6 (1 - c)
    if (slow <= 0) {
        return std::nullopt;
    }
    const Int128 fast = Int128{kMillion} + ppm;  // 10^6 (1 + c)
    const Int128 common = Int128{f.denominator} * desired * r.denominator;
    // The far end's and this end's rate over common: fN 10^6 R below 2^101, rN fD below 2^63.
    const Int128 far = Int128{f.numerator} * kMillion * r.denominator;
    const Int128 here = Int128{r.numerator} * f.denominator;
    const ExactPercent faster{100 * (far * h.numerator - here * h.denominator * fast),
                              common * h.denominator * fast};
    const ExactPercent slower{100 * (here * h.numerator * slow - far * h.denominator),
                              common * h.numerator * slow};
    return CompareFractions(faster.numerator, faster.denominator, slower.numerator,
                            slower.denominator) <= 0
               ? faster
               : slower;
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

std::string PercentText(double percent, const std::optional<ExactPercent>& exact, int decimals,
                        bool plusSign) {
    return exact ? FractionText(exact->numerator, exact->denominator, decimals, plusSign)
                 : DecimalText(percent, decimals, plusSign);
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
    const Limit h = ReceiverLimit(timesClock, sampledBits);
    return static_cast<double>(100 * (h.numerator - h.denominator)) /
           static_cast<double>(h.denominator);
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
        // 1 + (rN fD - rD fN) / (rD fN), the products below 2^81.
        const Int128 farEndAtRegisters = Int128{rate.denominator} * f.numerator;
        margin.ratio =
            1 + static_cast<double>(Int128{rate.numerator} * f.denominator - farEndAtRegisters) /
                    static_cast<double>(farEndAtRegisters);
        if (margin.farEnd) {
            margin.exact =
                Int128{rate.numerator} * f.denominator == Int128{rate.denominator} * f.numerator;
        }
    }
    if (!far) {
        const PassingRange passing = UnknownFarEndRange(t, sampled, ppm);
        const double deviation = Quotient(margin.errorNumerator, margin.errorDenominator);
        margin.marginPercent =
            100 * std::min(passing.highest - deviation, deviation - passing.lowest);
    } else {
        margin.exactMargin = KnownFarEndMargin(rate, desired, far->rate,
                                               PairLimit(t, far->oversampling, sampled), ppm);
        // Rounded once: the smaller of the two sides' roundings, as rounding keeps the order.
        margin.marginPercent = margin.exactMargin ? RoundedQuotient(margin.exactMargin->numerator,
                                                                    margin.exactMargin->denominator)
                                                  : -HUGE_VAL;
    }
    // The exact verdict decides the margin's sign where rounding would blur it (the exact
    // margin has that sign already).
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
    const uint32_t sampled = conditions.frame.SampledBits();
    const uint32_t ppm = conditions.crystalPpm;
    if (!conditions.farEndPpm) {
        const PassingRange range = UnknownFarEndRange(timesClock, sampled, ppm);
        return {100 * range.lowest, 100 * range.highest};
    }
    // phi = P / 10^6: (P hD - hN slow) / (hN slow) - 1 and (P hN - hD fast) / (hD fast) - 1,
    // fractions of whole numbers below 2^39 that doubles hold exactly, divided once.
    const Limit h = PairLimit(timesClock, conditions.farEndSampling, sampled);
    const auto up = static_cast<double>(h.numerator);
    const auto down = static_cast<double>(h.denominator);
    const double P = 1e6 + *conditions.farEndPpm;
    const double slow = 1e6 - ppm;
    const double fast = 1e6 + ppm;
    return {100 * (P * down - up * slow) / (up * slow),
            100 * (P * up - down * fast) / (down * fast)};
}
