// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/search_stretch.h"

#include <algorithm>
#include <optional>

CStretchFinder::CStretchFinder(uint32_t clock)
    : m_clock(clock), m_coverage(StretchCoverage::Of(clock)) {}

const CStretchFinder::Run& CStretchFinder::RunOf(uint32_t rate, uint8_t timesClock) {
    Run& run = m_runs[timesClock];
    if (run.first <= rate && rate <= run.last) {
        return run;
    }
    // The combined value v is the same exactly for the rates whose rate x t lies in
    // (8C / (v + 1), 8C / v]. Inside the exact domain 8C fits 32 bits and v is at least 8.
    const uint64_t eightFold = uint64_t{m_clock} * 8;
    const uint64_t combined = eightFold / (uint64_t{rate} * timesClock);
    run.first = static_cast<uint32_t>(eightFold / ((combined + 1) * timesClock) + 1);
    run.last = static_cast<uint32_t>(eightFold / (combined * timesClock));
    SplitForTimesClock(m_clock, rate, timesClock, run.divisor, run.prescaler);
    run.produced = run.divisor == 0
                       ? 0
                       : static_cast<uint32_t>(
                             eightFold / (uint64_t{run.divisor} * timesClock * run.prescaler));
    return run;
}

void CStretchFinder::ClipToQuotient(uint32_t rate, uint64_t& first, uint64_t& last) const {
    const uint32_t quotient = m_clock / rate;
    if (quotient >= kHighestTimesClock) {
        last = std::min<uint64_t>(last, m_clock / kHighestTimesClock);
    } else {
        first = std::max<uint64_t>(first, m_clock / (quotient + 1) + 1);
        last = std::min<uint64_t>(last, m_clock / quotient);
    }
}

bool CStretchFinder::ClipToWindow(const Run& run, uint32_t rate, uint64_t& first, uint64_t& last) {
    const AcceptedRates window = WindowOf(run.produced);
    if (rate < window.lowest) {
        last = std::min(last, window.lowest - 1);
        return false;
    }
    if (rate > window.highest) {
        first = std::max(first, window.highest + 1);
        return false;
    }
    first = std::max(first, window.lowest);
    last = std::min(last, window.highest);
    return true;
}

SearchAnswer CStretchFinder::Make(uint64_t first, uint64_t last) const {
    SearchAnswer stretch;
    stretch.first = static_cast<uint32_t>(first);
    stretch.last = static_cast<uint32_t>(last);
    return stretch;
}

std::optional<SearchAnswer> CStretchFinder::Begin(uint32_t rate, uint32_t refusedAbove,
                                                  uint64_t& first, uint64_t& last) const {
    if (rate > refusedAbove) {
        return Make(uint64_t{refusedAbove} + 1, UINT32_MAX);
    }
    first = 1;
    last = m_coverage.highestExact;
    ClipToQuotient(rate, first, last);
    return std::nullopt;
}

SearchAnswer CStretchFinder::Current(uint32_t rate) {
    uint64_t first = 0;
    uint64_t last = 0;
    if (const std::optional<SearchAnswer> refused =
            Begin(rate, m_coverage.refusedAbove, first, last)) {
        return *refused;
    }
    BestTriple best;
    // FindBestSettings' loop, with CalcPrescaler's triple kept over its run.
    const auto highest = static_cast<uint8_t>(HighestTimesClock(m_clock, rate));
    for (uint8_t t = highest; t >= kLowestTimesClock; --t) {
        const Run& run = RunOf(rate, t);
        first = std::max<uint64_t>(first, run.first);
        last = std::min<uint64_t>(last, run.last);
        if (run.produced == 0 || !ClipToWindow(run, rate, first, last)) {
            continue;
        }
        // Accepted here and over the whole stretch; its deviation stays the same on the side
        // of the produced rate that rate lies on.
        if (run.produced > rate) {
            last = std::min<uint64_t>(last, run.produced - 1);
        } else if (run.produced < rate) {
            first = std::max<uint64_t>(first, uint64_t{run.produced} + 1);
        } else {
            first = last = rate;
        }
        uint32_t deviation = 0;
        JudgeDeviation(m_clock, rate, run.divisor, t, run.prescaler, deviation);
        best.Offer(deviation, run.divisor, t, run.prescaler);
    }
    if (best.Found()) {
        if (rate <= 10000) {
            first = last = rate;
        } else {
            const uint32_t thousands = rate / 1000 * 1000;
            first = std::max<uint64_t>(first, std::max<uint32_t>(thousands, 10001));
            last = std::min<uint64_t>(last, uint64_t{thousands} + 999);
        }
    }
    SearchAnswer stretch = Make(first, last);
    stretch.accepted = best.Found();
    stretch.writes = best.Found() ? SearchAnswer::Writes::Triple : SearchAnswer::Writes::Nothing;
    stretch.settings = best.settings;
    return stretch;
}

SearchAnswer CStretchFinder::Legacy(uint32_t rate) {
    uint64_t first = 0;
    uint64_t last = 0;
    if (const std::optional<SearchAnswer> refused = Begin(rate, m_coverage.quarter, first, last)) {
        return *refused;
    }
    const uint32_t quotient = m_clock / rate;
    const auto t = static_cast<uint8_t>(quotient <= 14 ? quotient : 16);
    if (quotient == 15) {  // times clock 16 gives a combined value below 8: all refused
        SearchAnswer stretch = Make(first, last);
        stretch.writes = SearchAnswer::Writes::TimesClock;
        stretch.settings.timesClock = t;
        return stretch;
    }
    const Run& run = RunOf(rate, t);
    first = std::max<uint64_t>(first, run.first);
    last = std::min<uint64_t>(last, run.last);
    // A triple with divisor 0 is refused whatever the rate.
    const bool accepted = run.produced != 0 && ClipToWindow(run, rate, first, last);
    SearchAnswer stretch = Make(first, last);
    stretch.accepted = accepted;
    stretch.writes = SearchAnswer::Writes::Triple;
    stretch.settings = {run.divisor, t, run.prescaler};
    return stretch;
}

namespace {

// The stretch a search met last and the rate it was asked last, per thread and search:
// neighbouring rates asked in turn look their answer up.
struct StretchScan {
    uint32_t clock = 0;
    uint32_t lastAsked = 0;
    StretchCoverage coverage;  // of clock
    SearchAnswer stretch;      // empty at first

    // The kept stretch, when it holds rate at clock.
    const SearchAnswer* Find(uint32_t atClock, uint32_t rate) {
        if (clock != atClock || rate < stretch.first || rate > stretch.last) {
            return nullptr;
        }
        lastAsked = rate;
        return &stretch;
    }
    // Notes rate as asked; tells whether it follows the last rate asked (a scan, where a
    // stretch pays: a single rate costs less searched than a stretch).
    bool Follows(uint32_t atClock, uint32_t rate) {
        const bool scan = clock == atClock && (rate == lastAsked + 1u || rate + 1u == lastAsked);
        if (clock != atClock) {
            clock = atClock;
            coverage = StretchCoverage::Of(atClock);
            stretch = {};
        }
        lastAsked = rate;
        return scan;
    }
    const SearchAnswer* Keep(const SearchAnswer& found) {
        stretch = found;
        return &stretch;
    }
};

// What each thread keeps per search (by SearchKind): its scan, constant initialised so that a
// look-up costs no thread-local set-up, and the finder of the last clock, made only when a
// stretch is computed.
constinit thread_local std::array<StretchScan, 2> t_scans{};
thread_local std::array<std::optional<CStretchFinder>, 2> t_finders;

}  // namespace

std::optional<SearchAnswer> FindKnownAnswer(SearchKind search, uint32_t clock, uint32_t rate,
                                            AnswerUse use) {
    const auto index = static_cast<size_t>(search);
    StretchScan& scan = t_scans[index];
    if (const SearchAnswer* known = scan.Find(clock, rate)) {
        return *known;
    }
    const auto covers = [search, &scan](uint32_t r) {
        return search == SearchKind::Current ? scan.coverage.CoversCurrent(r)
                                             : scan.coverage.Covers(r);
    };
    if (scan.clock == clock && !covers(rate)) {
        return std::nullopt;  // outside the exact domain: every rate is searched on its own
    }
    const bool scanning = scan.Follows(clock, rate);
    if (!covers(rate) || (use == AnswerUse::WhileScanning && !scanning)) {
        return std::nullopt;
    }
    std::optional<CStretchFinder>& finder = t_finders[index];
    if (!finder || finder->Clock() != clock) {
        finder.emplace(clock);
    }
    return *scan.Keep(search == SearchKind::Current ? finder->Current(rate) : finder->Legacy(rate));
}
