// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/exact_settings.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace plain {

namespace {

// Judges UART register settings by their exact rate, the clock times 8 over the product of the
// three registers. SettingsInWindow collects the triples within one percent of a rate, and the
// sorts then order such a list in place, by error alone or by the link's margin first. Errors are
// compared as 128-bit integer fractions, margins and verdicts in long double. FailEdges inverts
// the fail limit of JudgeVerdict, so the two have to change together.
__extension__ typedef __int128 Wide;

// A non-negative or negative fraction with a positive denominator.
struct Fraction {
    Wide numerator;
    Wide denominator;
};

// Cross-multiplying keeps the order only because both denominators are positive. Equal fractions
// stay exactly equal: for 1/2 and 2/4 both products are 4, so neither is less.
bool Less(const Fraction& a, const Fraction& b) {
    return a.numerator * b.denominator < b.numerator * a.denominator;
}

Wide Registers(const Setting& s) {
    return Wide{s.divisor} * s.timesClock * s.prescaler;
}

// |e| = |8C - b R| / (b R), b = numerator / denominator: |8C D - N R| / (N R).
Fraction Error(uint32_t clock, uint64_t numerator, uint64_t denominator, const Setting& s) {
    const Wide target = Wide{numerator} * Registers(s);
    const Wide difference = Wide{clock} * 8 * denominator - target;
    return {difference < 0 ? -difference : difference, target};
}

// Falls as t falls: with 10 bits, t = 16 gives 10 / 9.5625, about 1.0458, and t = 4 gives 10 /
// 9.75, about 1.0256.
long double Limit(uint32_t t, uint32_t sampledBits) {
    const long double l = sampledBits;
    return l / (l - 0.5L + 1.0L / t);
}

long double ExactRate(uint32_t clock, const Setting& s) {
    return 8.0L * clock / static_cast<long double>(Registers(s));
}

// The rates between which the verdict is not fails.
void FailEdges(uint32_t rate, const Link& link, uint32_t t, long double& low, long double& high) {
    const long double c = link.crystalPpm / 1e6L;
    if (!link.farEndRate) {
        // Solves worse <= H^(1/2) for the rate, once for each direction of the crystal error; c
        // has to stay below 1.
        const long double root = std::sqrt(Limit(t, link.sampledBits));
        high = rate * root / (1 + c);
        low = rate / (root * (1 - c));
        return;
    }
    // The lower oversampling has the lower limit, so the receiver that gives up first sets both
    // edges.
    const uint32_t receiver =
        link.farEndOversampling == 0 ? t : std::min(t, link.farEndOversampling);
    const long double h = Limit(receiver, link.sampledBits);
    high = *link.farEndRate * h / (1 + c);
    low = *link.farEndRate / (h * (1 - c));
}

long double Margin(uint32_t clock, uint32_t rate, const Link& link, const Setting& s) {
    long double low = 0;
    long double high = 0;
    FailEdges(rate, link, s.timesClock, low, high);
    const long double r = ExactRate(clock, s);
    // Negative once the rate lies outside the edges, so failing settings still rank by how far out
    // they are.
    return std::min(high - r, r - low) / rate;
}

// The tie-breaks after the key: the smaller error, the higher times clock, the lower
// prescaler, the lower divisor.
bool BeforeOnTies(uint32_t clock, uint64_t numerator, uint64_t denominator, const Setting& a,
                  const Setting& b) {
    const Fraction ea = Error(clock, numerator, denominator, a);
    const Fraction eb = Error(clock, numerator, denominator, b);
    if (Less(ea, eb) || Less(eb, ea)) {
        return Less(ea, eb);
    }
    // Negated so that the higher times clock sorts first. Settings that differ in any register
    // never tie here.
    return std::make_tuple(-static_cast<int>(a.timesClock), a.prescaler, a.divisor) <
           std::make_tuple(-static_cast<int>(b.timesClock), b.prescaler, b.divisor);
}

}  // namespace

std::vector<Setting> SettingsInWindow(uint32_t clock, uint32_t rate) {
    return SettingsInWindow(clock, rate, 1);
}

std::vector<Setting> SettingsInWindow(uint32_t clock, uint64_t numerator, uint64_t denominator) {
    std::vector<Setting> all;
    const Wide eightHundredfold = Wide{clock} * 800 * denominator;
    for (uint32_t t = 4; t <= 16; ++t) {
        for (uint32_t prescaler = 8; prescaler <= 255; ++prescaler) {
            for (uint32_t divisor = 1; divisor <= 65535; ++divisor) {
                // The window in whole numbers is 99 N R <= 800 C D <= 101 N R, both ends included.
                // At 18 MHz and 115200 baud the register product R has to lie from 1238 to 1262.
                const Wide target = Wide{numerator} * divisor * t * prescaler;
                if (99 * target > eightHundredfold) {
                    break;  // the exact rate falls further with every divisor
                }
                if (101 * target >= eightHundredfold) {
                    all.push_back({static_cast<uint16_t>(divisor), static_cast<uint8_t>(t),
                                   static_cast<uint8_t>(prescaler)});
                }
            }
        }
    }
    return all;
}

void SortByDistance(uint32_t clock, uint32_t rate, std::vector<Setting>& settings) {
    SortByDistance(clock, rate, 1, settings);
}

void SortByDistance(uint32_t clock, uint64_t numerator, uint64_t denominator,
                    std::vector<Setting>& settings) {
    std::sort(settings.begin(), settings.end(), [&](const Setting& a, const Setting& b) {
        return BeforeOnTies(clock, numerator, denominator, a, b);
    });
}

void SortByMargin(uint32_t clock, uint32_t rate, const Link& link, std::vector<Setting>& settings) {
    std::sort(settings.begin(), settings.end(), [&](const Setting& a, const Setting& b) {
        const long double ma = Margin(clock, rate, link, a);
        const long double mb = Margin(clock, rate, link, b);
        if (ma != mb) {
            return ma > mb;
        }
        // Equal margins are settled by the distance to rate, even when the link gives a far end's
        // rate.
        return BeforeOnTies(clock, rate, 1, a, b);
    });
}

double MarginPercent(uint32_t clock, uint32_t rate, const Link& link, const Setting& setting) {
    return static_cast<double>(100 * Margin(clock, rate, link, setting));
}

Verdict JudgeVerdict(uint32_t clock, uint32_t rate, const Link& link, const Setting& setting) {
    const long double c = link.crystalPpm / 1e6L;
    const long double r = ExactRate(clock, setting);
    const long double reference = link.farEndRate ? *link.farEndRate : rate;
    const long double worse = std::max(r * (1 + c) / reference, reference / (r * (1 - c)));
    const auto judge = [worse](long double h, long double okPower) {
        // A power of worse against H stands for worse against a root of H. With okPower 4 and H =
        // 1.0458, Ok reaches to about 1.0112 and Tight to about 1.0226.
        return std::pow(worse, okPower) <= h       ? Verdict::Ok
               : std::pow(worse, okPower / 2) <= h ? Verdict::Tight
                                                   : Verdict::Fails;
    };
    const uint32_t t = setting.timesClock;
    if (!link.farEndRate) {
        return judge(Limit(t, link.sampledBits), 4);
    }
    const Verdict here = judge(Limit(t, link.sampledBits), 2);
    const Verdict there = judge(
        Limit(link.farEndOversampling == 0 ? t : link.farEndOversampling, link.sampledBits), 2);
    // Relies on the enum's order Ok, Tight, Fails: the worse end decides.
    return std::max(here, there);
}

}  // namespace plain
