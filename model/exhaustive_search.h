// SPDX-License-Identifier: GPL-3.0-or-later
// The exhaustive settings search: every triple the 950 registers allow (divisor 1 to 65535,
// times clock 4 to 16, prescaler 8 to 255), not only the one combined value per times clock
// that FindBestSettings tries. The produced rate and the one-percent window are the model's
// (produced = clock x 8 / (divisor x times clock x prescaler), truncated; accepted when
// 99 b <= 100 p <= 101 b), computed exactly: in 64 bits, so nothing wraps for any 32-bit clock
// and rate. Rates are 1 or more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct UartSettings {
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    uint32_t produced = 0;

    bool operator==(const UartSettings&) const = default;
};

// The accepted settings for rate at clock, best first: by the true distance |produced - rate|,
// then the higher times clock, the lower prescaler, the lower divisor. At most maxCount of them
// (SIZE_MAX for all).
std::vector<UartSettings> FindRankedSettings(uint32_t clock, uint32_t rate, size_t maxCount);

// For each times clock that has an accepted setting for rate, the one whose exact rate
// (clock x 8 / registers, not truncated) comes closest to rate; ties go to the lower
// prescaler. Ordered from times clock 16 down.
std::vector<UartSettings> FindClosestSettingPerTimesClock(uint32_t clock, uint32_t rate);

// Whether some setting produces a rate inside rate's window.
bool IsRateReachable(uint32_t clock, uint32_t rate);

// The nearest reachable rate above rate and at most bound, or 0 when there is none.
uint32_t FindNextHigherReachableRate(uint32_t clock, uint32_t rate, uint32_t bound);
// The nearest reachable rate below rate (and at least 1), or 0 when there is none.
uint32_t FindNextLowerReachableRate(uint32_t clock, uint32_t rate);

// How many of the rates first to last (inclusive, first at least 1) are reachable.
uint32_t CountReachableRates(uint32_t clock, uint32_t first, uint32_t last);

// Parts per million of (produced - rate) / rate, rounded toward zero.
int64_t DeviationPpm(uint32_t produced, uint32_t rate);
