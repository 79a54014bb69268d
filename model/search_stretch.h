// SPDX-License-Identifier: GPL-3.0-or-later
// The searches' fast path, private to the model: stretches of neighbouring rates over which a
// search gives one and the same answer, so that the neighbour searches skip refused stretches
// and the survey counts each stretch at once. Everything outside the model reaches it through
// FindKnownAnswer (model/uart.h).
//
// What it guarantees. For a clock C and a rate b that the finder covers, the stretch it returns
// holds b, and for every rate of it
//   - Current(): CUart950::FindBestSettings at clock C gives the stretch's verdict and, when it
//     accepts, the stretch's triple;
//   - Legacy(): LegacyFindSettings at module clock C gives the stretch's verdict and writes
//     the stretch's outputs.
// It covers every rate above C / 4 (the searches refuse them all, whatever the arithmetic) and
// the rates from 1 to HighestExactRate(C), where every product of the searches is exact and the
// window is plain arithmetic; for the current search also the rates above 8C / 32, where every
// combined value is below 8, even when 8C wraps. Elsewhere the searches run rate by rate.
//
// How a stretch is bounded, inside the exact domain:
//   - the quotient q = C / b is the same over (C / (q + 1), C / q], so the same times clocks are
//     tried; every one from 16 down below C / 16;
//   - for each times clock t the combined value 8C / (b t) is the same over a run of rates, so
//     CalcPrescaler gives the same triple and the same produced rate p;
//   - the window accepts exactly the rates ceil(100 p / 101) to floor(100 p / 99), so the
//     stretch lies wholly inside or wholly outside it;
//   - when a triple is accepted its deviation must not change: above 10000 the ratio depends on
//     the rate's thousands and on the side of p it lies, so the stretch keeps both; at or below
//     10000 it depends on the rate itself, and the stretch is the one rate.
#pragma once

#ifndef VELTRANE_MODEL_INTERNALS
#error "model/search_stretch.h is private to the model library"
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "model/search_rules.h"
#include "model/uart.h"

// Which rates a clock's stretches cover (see above).
struct StretchCoverage {
    uint32_t quarter = 0;       // C / 4: both searches refuse every rate above it
    uint32_t refusedAbove = 0;  // the current search refuses every rate above it (at most C / 4)
    uint32_t highestExact = 0;  // the exact domain's last rate, at most C / 4

    static StretchCoverage Of(uint32_t clock) {
        // Above E / 32, with E = C x 8 in 32 bits (wrapped or not), every times clock t the
        // search tries gives b x t > E / 8 without wrapping (t <= C / b), so a combined value
        // below 8: all refused. Inside the exact domain that is C / 4 again.
        const uint32_t eightFold = clock * 8u;  // low 32 bits
        return {clock / 4, std::min(clock / 4, eightFold / 32), HighestExactRate(clock)};
    }
    // Covered for both searches.
    bool Covers(uint32_t rate) const {
        return rate != 0 && (rate > quarter || rate <= highestExact);
    }
    // Covered for the current search.
    bool CoversCurrent(uint32_t rate) const { return Covers(rate) || rate > refusedAbove; }
};

class CStretchFinder {
public:
    explicit CStretchFinder(uint32_t clock);

    uint32_t Clock() const { return m_clock; }
    bool Covers(uint32_t rate) const { return m_coverage.Covers(rate); }
    bool CoversCurrent(uint32_t rate) const { return m_coverage.CoversCurrent(rate); }
    // The stretch of a covered rate for the current search and for the legacy algorithm.
    SearchAnswer Current(uint32_t rate);
    SearchAnswer Legacy(uint32_t rate);

private:
    // What CalcPrescaler gives for one times clock over a run of rates with one combined value.
    struct Run {
        uint32_t first = 1;  // empty while first > last
        uint32_t last = 0;
        uint16_t divisor = 0;
        uint8_t prescaler = 0;
        uint32_t produced = 0;  // 0 when the divisor is 0: no triple to judge
    };
    const Run& RunOf(uint32_t rate, uint8_t timesClock);
    // The rates sharing rate's quotient: the same times clocks are tried.
    void ClipToQuotient(uint32_t rate, uint64_t& first, uint64_t& last) const;
    // Keeps the stretch inside or outside the window of run's produced rate; tells whether rate
    // is inside.
    static bool ClipToWindow(const Run& run, uint32_t rate, uint64_t& first, uint64_t& last);
    SearchAnswer Make(uint64_t first, uint64_t last) const;
    // The refused stretch above refusedAbove, or nothing and the bounds a stretch starts from:
    // the exact domain and rate's quotient.
    std::optional<SearchAnswer> Begin(uint32_t rate, uint32_t refusedAbove, uint64_t& first,
                                      uint64_t& last) const;

    uint32_t m_clock;
    StretchCoverage m_coverage;
    std::array<Run, kHighestTimesClock + 1> m_runs{};
};
