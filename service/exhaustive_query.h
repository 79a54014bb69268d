// SPDX-License-Identifier: GPL-3.0-or-later
// The rate query asked of every setting the registers allow, at a clock configuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/exhaustive_search.h"
#include "service/clock_config.h"

// The same question asked of every setting the registers allow (the exhaustive search), at the
// configuration's clock and with its bound: a desired rate above the bound is not searched, and
// no neighbour lies above it.
struct ExhaustiveQueryResult {
    bool accepted = false;             // the desired rate is reachable
    UartSettings best;                 // the first of the ranking; all zero when not reachable
    std::vector<UartSettings> ranked;  // up to the requested number of settings, best first
    uint32_t nextHigherRate = 0;       // when not reachable: the nearest reachable rates,
    uint32_t nextLowerRate = 0;        // 0 for none
};

// Ranked by deviation, or by margin with each times clock's budget (BudgetPerTimesClock).
ExhaustiveQueryResult QueryExhaustive(const ClockConfig& config, uint32_t desiredRate,
                                      size_t alternatives,
                                      const TimesClockBudget* byMargin = nullptr);
