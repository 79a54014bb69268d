// SPDX-License-Identifier: GPL-3.0-or-later
// The link answers that veltrane-calc prints and the workbench shows: the standard-rate table,
// a decoded register dump and the crystal ranking. They run on models of their own, never on
// the module variables, so they may run on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/exhaustive_search.h"
#include "service/link_margin.h"

struct LinkSetting {
    UartSettings settings;
    LinkMargin margin;
};

// The calculator's setting for rate at a crystal and scale, as one Calculate gives it when the rate
// is at most the bound: its setting and margin, or nothing when it refuses.
std::optional<LinkSetting> CalculatorLinkSetting(uint32_t crystalHz, int32_t clockScale,
                                                 uint32_t maxBaud, uint32_t rate,
                                                 const LinkConditions& link);
// What the chip can do best for the link: of every setting whose exact rate lies in the rate's
// window (with a far-end UART: the window around the far end's rate), the one with the largest
// margin; among equal margins the smaller deviation, the higher times clock, the lower
// prescaler, the lower divisor. Nothing when no setting is in the window or a far-end UART
// does not produce the rate.
std::optional<LinkSetting> BestLinkSetting(uint32_t clock, uint32_t rate,
                                           const LinkConditions& link);

struct StandardRateRow {
    uint32_t rate = 0;
    std::optional<LinkSetting> calculator;  // the calculator's answer; none when it refuses
    std::optional<LinkSetting> best;        // the chip's best, where its margin is larger or the
                                            // calculator refuses
    std::optional<FarEndSetting> farEnd;    // a far-end UART's own setting for the rate
};

// The standard rates at or below the bound, then the extra rates not among them.
std::vector<StandardRateRow> StandardRateRows(uint32_t crystalHz, int32_t clockScale,
                                              uint32_t maxBaud,
                                              const std::vector<uint32_t>& extraRates,
                                              const LinkConditions& link);

struct DecodedRow {
    UartSettings settings;
    uint32_t nearestStandardRate = 0;  // by ratio: the one the produced rate is fewest percent
                                       // away from
    LinkMargin margin;                 // at the nearest standard rate
};

DecodedRow DecodeRegisters(uint32_t clock, const UartSettings& registers,
                           const LinkConditions& link);

struct CrystalScore {
    uint32_t crystalHz = 0;
    uint32_t clock = 0;
    size_t passes = 0;  // rates with some setting that does not fail
    size_t exact = 0;   // rates some setting produces exactly
    uint32_t worstRate = 0;
    std::optional<double> worstMargin;  // none when no setting reaches the worst rate
    LinkVerdict worstVerdict = LinkVerdict::Ok;
    std::optional<size_t> calculatorPasses;       // none where the calculator's search is not exact
    std::optional<double> calculatorWorstMargin;  // none when the calculator refuses a rate
};

// The crystals ranked for rates at clockScale: those that serve every rate first, then by the
// worst margin, then by the rates produced exactly. The crystals are shared out over up to
// g_surveyThreads threads; progress is told each crystal done and the count, from any of them
// one at a time, and stops the ranking by returning false (then nothing is returned).
std::vector<CrystalScore> RankCrystals(const std::vector<uint32_t>& crystals, int32_t clockScale,
                                       uint32_t maxBaud, const std::vector<uint32_t>& rates,
                                       const LinkConditions& link,
                                       const std::function<bool(size_t, size_t)>& progress);
