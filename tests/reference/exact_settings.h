// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting of the 950 registers judged by its exact rate, by brute force: each divisor of
// each times clock and prescaler is tried in turn, and the rankings sort them with keys written
// out as fractions. The baseline for the exhaustive search, the best setting for the link, the
// table and the crystal finder.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace plain {

struct Setting {
    uint32_t divisor = 0;
    uint32_t timesClock = 0;
    uint32_t prescaler = 0;
};

struct Link {
    uint32_t sampledBits = 10;  // L: start, data, parity, first stop bit
    uint32_t crystalPpm = 0;
    std::optional<uint32_t> farEndPpm;
};

// Every setting whose exact rate clock x 8 / (d t p) lies within one percent of rate.
std::vector<Setting> SettingsInWindow(uint32_t clock, uint32_t rate);
// Sorted best first: by |exact rate - rate|, then the higher times clock, the lower prescaler,
// the lower divisor.
void SortByDistance(uint32_t clock, uint32_t rate, std::vector<Setting>& settings);
// Sorted best first: by the largest margin B(t) - |e| for the link, then as SortByDistance.
void SortByMargin(uint32_t clock, uint32_t rate, const Link& link, std::vector<Setting>& settings);
// The margin B(t) - |e| - crystal ppm of a setting, as a double, for comparing figures.
double MarginPercent(uint32_t clock, uint32_t rate, const Link& link, const Setting& setting);

}  // namespace plain
