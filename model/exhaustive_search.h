// SPDX-License-Identifier: GPL-3.0-or-later
// The exhaustive settings search: every triple the 950 registers allow (divisor 1 to 65535,
// times clock 4 to 16, prescaler 8 to 255), not only the one combined value per times clock
// that FindBestSettings tries. Unlike that search it works on the exact produced rate,
// clock x 8 / (divisor x times clock x prescaler) as a fraction, never truncated: a setting is
// accepted for rate b when 99 b R <= 800 clock <= 101 b R (R the register product), its
// distance is |8 clock / R - b|. Computed in 64 bits (and 128 where two fractions meet), so
// nothing wraps for any 32-bit clock and rate. Rates are 1 or more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/registers.h"

// The rate a setting produces, exactly: numerator / denominator baud.
struct ProducedRate {
    uint64_t numerator = 0;    // clock x 8
    uint64_t denominator = 1;  // the register product

    bool IsWhole() const { return numerator % denominator == 0; }
    // In hundredths of a baud, rounded half up.
    uint64_t Hundredths() const { return (numerator * 200 + denominator) / (2 * denominator); }
};

ProducedRate ProducedRateOf(uint32_t clock, const UartSettings& settings);

// Whether the exact rate of settings lies in rate's one-percent window; the second around an
// exact rate that need not be whole (99 r <= 100 p <= 101 r with both exact).
bool IsInWindow(uint32_t clock, const UartSettings& settings, uint32_t rate);
bool IsInWindow(uint32_t clock, const UartSettings& settings, const ProducedRate& rate);

// What ranking by link margin needs: for each times clock, the produced rates between which the
// link still works, relative to the searched rate and as numerators over 2^kBudgetBits. With
// rho a setting's exact rate over the searched rate, its margin is
// min(highest[t] - rho, rho - lowest[t]): the centre of the two is the best rate of that times
// clock, which need not be the searched rate itself.
inline constexpr int kBudgetBits = 48;
struct TimesClockBudget {
    std::array<int64_t, 17> lowest{};   // indexed by times clock; 0 to below 2^51
    std::array<int64_t, 17> highest{};  // at least lowest, below 2^51
};

// The accepted settings for rate at clock, best first, at most maxCount (SIZE_MAX for all).
// Without budget: by the exact distance to the rate, then the higher times clock, the lower
// prescaler, the lower divisor. With it: by the largest margin, then the smaller distance and
// the same order. Only the divisors nearest the rate (with budget: nearest each times clock's
// best rate) of each times clock and prescaler are looked at, taken outward as the ranking
// needs them.
std::vector<UartSettings> FindRankedSettings(uint32_t clock, uint32_t rate, size_t maxCount,
                                             const TimesClockBudget* budget = nullptr);

// The first of FindRankedSettings, found without a ranking: nullopt when no setting is
// accepted.
std::optional<UartSettings> FindBestSetting(uint32_t clock, uint32_t rate,
                                            const TimesClockBudget* budget = nullptr);

// The same around an exact rate that need not be whole, such as a far end's (numerator below
// 2^35, denominator below 2^28, the rate at least 0.9): its window and the distance to it are
// exact; a budget is relative to reference, the rate rounded to a whole baud.
std::vector<UartSettings> FindRankedSettings(uint32_t clock, const ProducedRate& rate,
                                             uint32_t reference, size_t maxCount,
                                             const TimesClockBudget* budget = nullptr);
std::optional<UartSettings> FindBestSetting(uint32_t clock, const ProducedRate& rate,
                                            uint32_t reference,
                                            const TimesClockBudget* budget = nullptr);

// The sign of margin(a) - margin(b) under budget, for settings whose exact rates lie within a
// few percent of rate.
int CompareMargins(uint32_t clock, uint32_t rate, const TimesClockBudget& budget,
                   const UartSettings& a, const UartSettings& b);

// Whether some setting's exact rate lies inside rate's window.
bool IsRateReachable(uint32_t clock, uint32_t rate);

// The nearest reachable rate above rate and at most bound, or 0 when there is none.
uint32_t FindNextHigherReachableRate(uint32_t clock, uint32_t rate, uint32_t bound);
// The nearest reachable rate below rate (and at least 1), or 0 when there is none.
uint32_t FindNextLowerReachableRate(uint32_t clock, uint32_t rate);

// How many of the rates first to last (inclusive, first at least 1) are reachable.
uint32_t CountReachableRates(uint32_t clock, uint32_t first, uint32_t last);
// Builds the table of register products that the reachable rates are looked up in, as the first
// look-up would (once, and any thread that looks up meanwhile waits for it): ahead, a count
// over many threads does not wait for one of them to build it.
void PrepareRegisterProducts();
// The lowest rate that CountReachableRates looks up in that table at clock: below it every
// look-up lies beyond the table, so that those rates need none.
uint32_t FirstTabledRate(uint32_t clock);
