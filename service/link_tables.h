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
    bool aboveBound = false;                // the rate is above the bound: nothing searched
};

// The standard rates at or below the bound, each once.
std::vector<uint32_t> StandardRatesUpTo(uint32_t maxBaud);
// The row of one rate; a rate above the bound is searched by neither.
StandardRateRow RateRowFor(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud, uint32_t rate,
                           const LinkConditions& link);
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
    std::optional<double> worstMargin;             // none when no setting reaches the worst rate
    std::optional<ExactPercent> worstMarginExact;  // it exactly, where known
    LinkVerdict worstVerdict = LinkVerdict::Ok;
    std::optional<size_t> calculatorPasses;       // the calculator's search: its passes and
    std::optional<double> calculatorWorstMargin;  // worst margin, none when it refuses a rate
    std::optional<ExactPercent> calculatorWorstMarginExact;
};

// The worst of some rates' margins so far: none when a rate has no setting (then the first
// such rate), with the rates that pass and those produced exactly.
struct CrystalTally {
    size_t passes = 0;
    size_t exact = 0;
    uint32_t rate = 0;
    std::optional<double> margin;
    std::optional<ExactPercent> exactMargin;  // the margin exactly, where known
    LinkVerdict verdict = LinkVerdict::Ok;
    bool any = false;

    void Add(uint32_t rate, std::optional<LinkSetting> setting);
};

// The crystals ranked as the rates come, a running score per crystal and nothing per rate. A
// crystal whose clock at clockScale the window refuses as out of range (IsClockInExactDomain
// with the bound) is left out; a rate above the bound is served by none.
class CCrystalRanking {
public:
    CCrystalRanking(const std::vector<uint32_t>& crystals, int32_t clockScale, uint32_t maxBaud,
                    const LinkConditions& link);
    // Scores rates at every crystal, the crystals shared out over up to threads threads;
    // progress is told each crystal done and the count, from any of them one at a time, and
    // stops the scoring by returning false (then false is returned and the ranking is spoilt).
    bool Add(const std::vector<uint32_t>& rates, uint32_t threads,
             const std::function<bool(size_t, size_t)>& progress);
    size_t RateCount() const { return m_rateCount; }
    size_t LeftOut() const { return m_leftOut; }  // crystals out of range
    // Those that serve every rate first, then by the worst margin, then by the rates produced
    // exactly.
    std::vector<CrystalScore> Ranked() const;

private:
    struct Crystal {
        uint32_t crystalHz;
        uint32_t clock;
        CrystalTally best;
        CrystalTally calculator;
    };
    int32_t m_clockScale;
    uint32_t m_maxBaud;
    LinkConditions m_link;
    std::vector<Crystal> m_crystals;
    size_t m_leftOut = 0;
    size_t m_rateCount = 0;
};

// CCrystalRanking of rates in one go, over up to g_surveyThreads threads; nothing when
// progress stopped it.
std::vector<CrystalScore> RankCrystals(const std::vector<uint32_t>& crystals, int32_t clockScale,
                                       uint32_t maxBaud, const std::vector<uint32_t>& rates,
                                       const LinkConditions& link,
                                       const std::function<bool(size_t, size_t)>& progress);
