// SPDX-License-Identifier: GPL-3.0-or-later
// The rate query asked of every setting the registers allow, at a clock configuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/exhaustive_search.h"
#include "service/clock_config.h"
#include "service/link_margin.h"

// The same question asked of every setting the registers allow (the exhaustive search), at the
// configuration's clock and with its bound: a desired rate above the bound is not searched, and
// no neighbour lies above it.
struct ExhaustiveQueryResult {
    bool accepted = false;                // the desired rate is reachable
    UartSettings best;                    // the first of the ranking; all zero when not reachable
    std::vector<UartSettings> ranked;     // up to the requested number of settings, best first
    uint32_t nextHigherRate = 0;          // when not reachable: the nearest reachable rates,
    uint32_t nextLowerRate = 0;           // 0 for none
    std::optional<FarEndSetting> farEnd;  // QueryExhaustiveForLink: a far-end UART's own setting
};

// Ranked by deviation, or by margin with each times clock's budget (BudgetPerTimesClock).
ExhaustiveQueryResult QueryExhaustive(const ClockConfig& config, uint32_t desiredRate,
                                      size_t alternatives,
                                      const TimesClockBudget* byMargin = nullptr);

// What --exhaustive and --alternatives answer for a link, from values alone. Without a far-end
// UART, QueryExhaustive ranked by deviation from the desired rate or, byMargin, by margin
// (BudgetPerTimesClock). With one, the far end takes its own setting first (farEnd); then the
// settings whose exact rate lies in the window around the far end's exact rate, ranked by the
// distance to that rate or by margin against it, and when none does the nearest reachable rates
// around it. A far end that does not produce the rate leaves nothing reachable and no
// neighbours; a desired rate above the bound is not searched, as QueryExhaustive.
ExhaustiveQueryResult QueryExhaustiveForLink(const ClockConfig& config, const LinkConditions& link,
                                             uint32_t desiredRate, size_t alternatives,
                                             bool byMargin);
