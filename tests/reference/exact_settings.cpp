// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/exact_settings.h"

#include <algorithm>
#include <tuple>

namespace plain {

namespace {

__extension__ typedef __int128 Wide;

// A non-negative or negative fraction with a positive denominator.
struct Fraction {
    Wide numerator;
    Wide denominator;
};

bool Less(const Fraction& a, const Fraction& b) {
    return a.numerator * b.denominator < b.numerator * a.denominator;
}

Wide Registers(const Setting& s) {
    return Wide{s.divisor} * s.timesClock * s.prescaler;
}

// |e| = |8C - b R| / (b R).
Fraction Error(uint32_t clock, uint32_t rate, const Setting& s) {
    const Wide target = Wide{rate} * Registers(s);
    const Wide difference = Wide{clock} * 8 - target;
    return {difference < 0 ? -difference : difference, target};
}

// B(t) - |e|, with B = (t - 2) / (2 t (2L - 1)) for an unknown far end, or
// (t - 2) / (t (2L - 1)) - far / 10^6 for a known one.
Fraction Margin(uint32_t clock, uint32_t rate, const Link& link, const Setting& s) {
    const Wide t = s.timesClock;
    const Wide frame = 2 * Wide{link.sampledBits} - 1;
    const Fraction error = Error(clock, rate, s);
    Fraction budget{t - 2, 2 * t * frame};
    if (link.farEndPpm) {
        budget = {(t - 2) * 1000000 - Wide{*link.farEndPpm} * t * frame, t * frame * 1000000};
    }
    return {budget.numerator * error.denominator - error.numerator * budget.denominator,
            budget.denominator * error.denominator};
}

// The tie-breaks after the key: the smaller error, the higher times clock, the lower
// prescaler, the lower divisor.
bool BeforeOnTies(uint32_t clock, uint32_t rate, const Setting& a, const Setting& b) {
    const Fraction ea = Error(clock, rate, a);
    const Fraction eb = Error(clock, rate, b);
    if (Less(ea, eb) || Less(eb, ea)) {
        return Less(ea, eb);
    }
    return std::make_tuple(-static_cast<int>(a.timesClock), a.prescaler, a.divisor) <
           std::make_tuple(-static_cast<int>(b.timesClock), b.prescaler, b.divisor);
}

}  // namespace

std::vector<Setting> SettingsInWindow(uint32_t clock, uint32_t rate) {
    std::vector<Setting> all;
    const Wide eightHundredfold = Wide{clock} * 800;
    for (uint32_t t = 4; t <= 16; ++t) {
        for (uint32_t prescaler = 8; prescaler <= 255; ++prescaler) {
            for (uint32_t divisor = 1; divisor <= 65535; ++divisor) {
                const Wide target = Wide{rate} * divisor * t * prescaler;
                if (99 * target > eightHundredfold) {
                    break;  // the exact rate falls further with every divisor
                }
                if (101 * target >= eightHundredfold) {
                    all.push_back({divisor, t, prescaler});
                }
            }
        }
    }
    return all;
}

void SortByDistance(uint32_t clock, uint32_t rate, std::vector<Setting>& settings) {
    std::sort(settings.begin(), settings.end(),
              [&](const Setting& a, const Setting& b) { return BeforeOnTies(clock, rate, a, b); });
}

void SortByMargin(uint32_t clock, uint32_t rate, const Link& link, std::vector<Setting>& settings) {
    std::sort(settings.begin(), settings.end(), [&](const Setting& a, const Setting& b) {
        const Fraction ma = Margin(clock, rate, link, a);
        const Fraction mb = Margin(clock, rate, link, b);
        if (Less(ma, mb) || Less(mb, ma)) {
            return Less(mb, ma);
        }
        return BeforeOnTies(clock, rate, a, b);
    });
}

double MarginPercent(uint32_t clock, uint32_t rate, const Link& link, const Setting& setting) {
    const Fraction margin = Margin(clock, rate, link, setting);
    return 100 * static_cast<double>(margin.numerator) / static_cast<double>(margin.denominator) -
           link.crystalPpm / 10000.0;
}

}  // namespace plain
