// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting of the 950 registers judged by its exact rate, by brute force: each divisor of
// each times clock and prescaler is tried in turn, and the rankings sort them with keys written
// out as fractions. The baseline for the exhaustive search, the best setting for the link, the
// table and the crystal finder.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/registers.h"

namespace plain {

using Setting = UartSettings;

// The two-ended receiver model, in long double: a receiver of oversampling t takes a sender
// up to H = L / (L - 1/2 + 1/t) times its own rate.
struct Link {
    uint32_t sampledBits = 10;  // L: start, data, parity, first stop bit
    uint32_t crystalPpm = 0;
    std::optional<long double> farEndRate;  // baud; none: the far end is not known
    uint32_t farEndOversampling = 0;        // 0: as this end's times clock
};

enum class Verdict { Ok, Tight, Fails };

// The far end unknown: this end's worse ratio to the desired rate against H^(1/4) and H^(1/2);
// known: against H^(1/2) and H, H of each receiver.
Verdict JudgeVerdict(uint32_t clock, uint32_t rate, const Link& link, const Setting& setting);

// Every setting whose exact rate clock x 8 / (d t p) lies within one percent of rate.
std::vector<Setting> SettingsInWindow(uint32_t clock, uint32_t rate);
// Sorted best first: by |exact rate - rate|, then the higher times clock, the lower prescaler,
// the lower divisor.
void SortByDistance(uint32_t clock, uint32_t rate, std::vector<Setting>& settings);
// The same around an exact rate numerator / denominator that need not be whole (a far end's).
std::vector<Setting> SettingsInWindow(uint32_t clock, uint64_t numerator, uint64_t denominator);
void SortByDistance(uint32_t clock, uint64_t numerator, uint64_t denominator,
                    std::vector<Setting>& settings);
// Sorted best first: by the largest margin for the link, then as SortByDistance.
void SortByMargin(uint32_t clock, uint32_t rate, const Link& link, std::vector<Setting>& settings);
// How far the setting's rate may move before the link fails, in percent of rate: the nearer
// of the two rates where the verdict turns to fails.
double MarginPercent(uint32_t clock, uint32_t rate, const Link& link, const Setting& setting);

}  // namespace plain
