// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/link_margin.h"

#include "model/int128.h"
#include "model/registers.h"

namespace {

using Wide = Int128;  // products of up to about 2^115

constexpr Wide kMillion = 1000000;

// F(t, L) = (0.5 - 1/t) / (L - 0.5) = (t - 2) / (t (2L - 1)).
Wide ToleranceNumerator(uint32_t t) {
    return Wide{t} - 2;
}
Wide ToleranceDenominator(uint32_t t, uint32_t sampledBits) {
    return Wide{t} * (2 * Wide{sampledBits} - 1);
}

double ToDouble(Wide numerator, Wide denominator) {
    return static_cast<double>(numerator) / static_cast<double>(denominator);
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
    return 100 *
           ToDouble(ToleranceNumerator(timesClock), ToleranceDenominator(timesClock, sampledBits));
}

LinkMargin JudgeLink(uint32_t clock, const UartSettings& settings, uint32_t desired,
                     const LinkConditions& conditions) {
    LinkMargin margin;
    const uint32_t t = settings.timesClock;
    const uint32_t sampled = conditions.frame.SampledBits();
    margin.tolerancePercent = TolerancePercent(t, sampled);
    const Wide registers = Wide{settings.divisor} * t * settings.prescaler;
    if (desired == 0 || registers == 0) {
        return margin;
    }
    // e = (8C - b R) / (b R); X = |e| + ppm / 10^6 = (|8C - b R| 10^6 + ppm b R) / (b R 10^6).
    const Wide target = Wide{desired} * registers;
    const Wide difference = Wide{clock} * 8 - target;
    const Wide magnitude = difference < 0 ? -difference : difference;
    const Wide xNumerator = magnitude * kMillion + Wide{conditions.crystalPpm} * target;
    const Wide xDenominator = target * kMillion;
    // B = F / 2, or F - |far end|.
    Wide bNumerator = ToleranceNumerator(t);
    Wide bDenominator = ToleranceDenominator(t, sampled);
    if (conditions.farEndPpm) {
        bNumerator = bNumerator * kMillion - Wide{*conditions.farEndPpm} * bDenominator;
        bDenominator *= kMillion;
    } else {
        bDenominator *= 2;
    }
    // X <= B / 2 and X <= B, cross-multiplied (both denominators are positive).
    const Wide left = xNumerator * bDenominator;
    if (2 * left <= bNumerator * xDenominator) {
        margin.verdict = LinkVerdict::Ok;
    } else if (left <= bNumerator * xDenominator) {
        margin.verdict = LinkVerdict::Tight;
    }
    margin.exact = difference == 0;
    // b R < 2^60 for any 32-bit rate and register product, so both fit 64 bits.
    margin.errorNumerator = static_cast<int64_t>(difference);
    margin.errorDenominator = static_cast<uint64_t>(target);
    margin.errorPercent = 100 * ToDouble(difference, target);
    margin.marginPercent =
        100 * (ToDouble(bNumerator, bDenominator) - ToDouble(xNumerator, xDenominator));
    return margin;
}

TimesClockBudget BudgetPerTimesClock(const LinkConditions& conditions) {
    // Over one denominator for every times clock: D = 2 x 10^6 x (2L - 1) x 720720, 720720
    // being the least common multiple of 4 to 16; D < 2^45 for L up to 12.
    constexpr int64_t kTimesClockMultiple = 720720;
    const int64_t frameTerm = 2 * int64_t{conditions.frame.SampledBits()} - 1;
    TimesClockBudget budget;
    budget.denominator = static_cast<uint64_t>(2 * 1000000 * frameTerm * kTimesClockMultiple);
    for (int64_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
        // F = (t - 2) / (t (2L - 1)): over D, (t - 2) x 2 x 10^6 x 720720 / t.
        const int64_t tolerance = (t - 2) * 2 * 1000000 * (kTimesClockMultiple / t);
        budget.numerator[static_cast<size_t>(t)] =
            conditions.farEndPpm
                ? tolerance - int64_t{*conditions.farEndPpm} * 2 * frameTerm * kTimesClockMultiple
                : tolerance / 2;
    }
    return budget;
}

bool HasLargerMargin(uint32_t clock, const UartSettings& a, const UartSettings& b, uint32_t desired,
                     const LinkConditions& conditions) {
    // B_a - |e_a| > B_b - |e_b| with B = budget / D and |e| = |8C - b R| / (b R).
    const TimesClockBudget budget = BudgetPerTimesClock(conditions);
    const auto error = [clock, desired](const UartSettings& s, Wide& magnitude, Wide& target) {
        target = Wide{desired} * s.Registers();
        const Wide difference = Wide{clock} * 8 - target;
        magnitude = difference < 0 ? -difference : difference;
    };
    Wide errorA = 0;
    Wide targetA = 1;
    Wide errorB = 0;
    Wide targetB = 1;
    error(a, errorA, targetA);
    error(b, errorB, targetB);
    if (targetA == 0 || targetB == 0) {
        return targetB == 0 && targetA != 0;
    }
    // Sizes: the settings compared lie in or next to the desired rate's window, so both
    // targets are below 2^37 and the errors below 2^30; both sides stay below 2^122.
    const Wide left =
        (Wide{budget.numerator[a.timesClock]} - Wide{budget.numerator[b.timesClock]}) * targetA *
        targetB;
    const Wide right = (errorA * targetB - errorB * targetA) * Wide{budget.denominator};
    return left > right;
}

const std::vector<uint32_t>& StandardRates() {
    static const std::vector<uint32_t> rates = {
        50,     75,     110,     134,     150,     200,     300,     600,     1200,    1800,
        2400,   4800,   9600,    19200,   38400,   57600,   115200,  230400,  460800,  500000,
        576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};
    return rates;
}
