// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "model/exhaustive_search.h"
#include "service/exhaustive_query.h"
#include "service/far_end.h"

// Answers whether a rate can be reached at a clock, with the ranked settings if it can and the
// nearest reachable rates if not. QueryExhaustive measures against the desired rate itself;
// QueryExhaustiveForLink passes on to it unless a far-end UART is to be matched, and then searches
// around the rate that UART really produces. Both fill best from the head of the ranking before
// cutting the list to the number asked for.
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
            // The bound itself may be reachable, so it is tried before the search goes below it.
            result.nextLowerRate = IsRateReachable(clock, maxBaud)
                                       ? maxBaud
                                       : FindNextLowerReachableRate(clock, maxBaud);
        }
        return result;
    }
    // At least one setting is searched for even when alternatives is 0, since acceptance and best
    // depend on it; the resize below then empties the list again.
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

ExhaustiveQueryResult QueryExhaustiveForLink(const ClockConfig& config, const LinkConditions& link,
                                             uint32_t desiredRate, size_t alternatives,
                                             bool byMargin) {
    // A zero rate or one above the bound goes this way even with a far end, so that
    // QueryExhaustive's own handling of both applies.
    if (!link.farEndUart || desiredRate == 0 || desiredRate > config.maxBaud) {
        const TimesClockBudget budget = byMargin ? BudgetPerTimesClock(link) : TimesClockBudget{};
        ExhaustiveQueryResult result =
            QueryExhaustive(config, desiredRate, alternatives, byMargin ? &budget : nullptr);
        if (link.farEndUart && desiredRate != 0) {
            // The far end's setting is reported even for a rate above the bound, which is not
            // searched on this side.
            result.farEnd = FarEndBest(*link.farEndUart, desiredRate);
        }
        return result;
    }
    ExhaustiveQueryResult result;
    const std::optional<LinkTarget> target = TargetForLink(link, desiredRate);
    if (!target) {
        return result;  // the far end does not produce the rate
    }
    // Set before the search, so the far end's setting is given even when no local setting matches
    // it.
    result.farEnd = target->farEnd;
    const uint32_t clock = config.Clock();
    result.ranked =
        FindRankedSettings(clock, target->windowRate, target->searchRate,
                           std::max<size_t>(alternatives, 1), byMargin ? &target->budget : nullptr);
    if (!result.ranked.empty()) {
        result.accepted = true;
        result.best = result.ranked.front();
        result.ranked.resize(std::min(result.ranked.size(), alternatives));
        return result;
    }
    // The whole rates nearest the far end's, above it and below it.
    const ProducedRate& rate = target->windowRate;
    // For a fractional rate such as 3000000 / 26 = 115384.6, below is 115384 and above 115385.
    // Searching upwards from below and downwards from above leaves both of these whole rates open
    // as answers; for a whole rate the two are equal.
    const auto below = static_cast<uint32_t>(rate.numerator / rate.denominator);
    const uint32_t above = rate.IsWhole() ? below : below + 1;
    result.nextHigherRate = FindNextHigherReachableRate(clock, below, config.maxBaud);
    result.nextLowerRate = FindNextLowerReachableRate(clock, above);
    return result;
}
