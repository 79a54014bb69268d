// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "model/exhaustive_search.h"
#include "service/exhaustive_query.h"

ExhaustiveQueryResult QueryExhaustive(const ClockConfig& config, uint32_t desiredRate,
                                      size_t alternatives, const TimesClockBudget* byMargin) {
    ExhaustiveQueryResult result;
    const uint32_t clock = config.Clock();
    const uint32_t maxBaud = config.maxBaud;
    if (desiredRate == 0) {
        return result;
    }
    if (desiredRate > maxBaud) {
        // Not searched; the nearest rate below is the highest reachable one up to the bound.
        if (maxBaud != 0) {
            result.nextLowerRate = IsRateReachable(clock, maxBaud)
                                       ? maxBaud
                                       : FindNextLowerReachableRate(clock, maxBaud);
        }
        return result;
    }
    result.ranked =
        FindRankedSettings(clock, desiredRate, std::max<size_t>(alternatives, 1), byMargin);
    if (!result.ranked.empty()) {
        result.accepted = true;
        result.best = result.ranked.front();
        result.ranked.resize(std::min(result.ranked.size(), alternatives));
        return result;
    }
    result.nextHigherRate = FindNextHigherReachableRate(clock, desiredRate, maxBaud);
    result.nextLowerRate = FindNextLowerReachableRate(clock, desiredRate);
    return result;
}
