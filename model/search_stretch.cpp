// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/search_stretch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "model/int128.h"

namespace {

// The window's products fit 32 bits up to these: 100 x p for a produced rate p, 101 x b (and
// 99 x b) for a rate b.
constexpr uint64_t kUnwrappedProduced = UINT32_MAX / 100;  // 42,949,672
constexpr uint64_t kUnwrappedRate = UINT32_MAX / 101;      // 42,524,428

// CUart950::SplitDivisor depends on the combined value alone, and the runs of the low rates,
// one rate each, split the same values again and again (at 18 MHz the 130,000 runs of the
// rates up to 10000 have 17,960 values): each thread keeps the last split of each slot of
// values, on the heap, as a large thread-local block would burden every thread of the process.
struct KeptSplit {
    uint32_t value = 0;  // 0: none kept
    uint16_t divisor = 0;
    uint8_t prescaler = 0;
};
constexpr size_t kKeptSplits = size_t{1} << 14;
thread_local std::unique_ptr<std::array<KeptSplit, kKeptSplits>> t_keptSplits;

using KeptSplits = std::array<KeptSplit, kKeptSplits>;

// This thread's kept splits.
KeptSplits& ThreadKeptSplits() {
    if (!t_keptSplits) {
        t_keptSplits = std::make_unique<KeptSplits>();
    }
    return *t_keptSplits;
}

// SplitCombinedValue of a value above 255, kept.
void SplitKept(uint32_t value, uint16_t& divisor, uint8_t& prescaler,
               KeptSplits& splits = ThreadKeptSplits()) {
    KeptSplit& kept = splits[value % kKeptSplits];
    if (kept.value != value) {
        kept.divisor = SplitCombinedValue(value, kept.prescaler);
        kept.value = value;
    }
    divisor = kept.divisor;
    prescaler = kept.prescaler;
}

// The register product d t p of the triple that CalcPrescaler gives for a combined value at
// times clock t, 0 where there is none to judge (a value below 8, a divisor cut to 0).
uint32_t TripleProduct(uint32_t combined, uint32_t t, KeptSplits& splits) {
    if (combined < 8) {
        return 0;
    }
    if (combined <= 255) {
        return t * combined;  // divisor 1, prescaler V
    }
    uint16_t divisor = 0;
    uint8_t prescaler = 0;
    SplitKept(combined, divisor, prescaler, splits);
    return uint32_t{divisor} * t * prescaler;  // at most 65535 x 16 x 255
}

// The survey's stretches stop where the window's products could wrap (see the header).
constexpr uint32_t kHighestUnwrappedClock = UINT32_MAX / 8;  // 536,870,911 Hz

// g(b) of condition (c), exactly: below 2^79 in magnitude.
Int128 AcceptedMargin(uint64_t eightFold, uint32_t timesClock, uint32_t rate) {
    const Int128 b = rate;
    return (Int128{static_cast<int64_t>(eightFold)} - 700 * timesClock) * b -
           Int128{693 * timesClock} * b * b - Int128{100} * static_cast<int64_t>(eightFold);
}

// Narrows first..last to rates where condition (c) holds at both ends, from the roots of g
// in floating point, each end then moved inwards until the exact g holds there; empty when
// there are none (or the roots were far off, which only costs the shortcut).
void ClipToAcceptedMargin(uint64_t eightFold, uint32_t timesClock, uint32_t& first,
                          uint32_t& last) {
    const double a = 693.0 * timesClock;
    const double b = static_cast<double>(eightFold) - 700.0 * timesClock;
    const double c = 100.0 * static_cast<double>(eightFold);
    const double discriminant = b * b - 4 * a * c;
    if (b <= 0 || discriminant < 0) {
        first = 1;
        last = 0;
        return;
    }
    const double upper = (b + std::sqrt(discriminant)) / (2 * a);
    const double lower = c / (a * upper);  // the roots' product is c / a
    first = static_cast<uint32_t>(std::max<double>(first, std::ceil(lower)));
    last = static_cast<uint32_t>(std::min<double>(last, std::floor(upper)));
    constexpr int kSteps = 8;
    for (int step = 0; first <= last && AcceptedMargin(eightFold, timesClock, first) < 0; ++step) {
        first = step < kSteps ? first + 1 : last + 1;
    }
    for (int step = 0; first <= last && AcceptedMargin(eightFold, timesClock, last) < 0; ++step) {
        last = step < kSteps ? last - 1 : first - 1;
    }
}

}  // namespace

LegacyTimesClockRates LegacyRatesOf(uint32_t clock, uint32_t rate) {
    LegacyTimesClockRates rates;
    const uint32_t quotient = clock / rate;
    if (quotient >= kHighestTimesClock) {
        rates.first = 1;
        rates.last = clock / kHighestTimesClock;
    } else {
        rates.first = clock / (quotient + 1) + 1;
        rates.last = clock / quotient;
    }
    // A quotient of 15 takes 16 as well, where every combined value is below 8.
    rates.timesClock = static_cast<uint8_t>(quotient <= 14 ? quotient : 16);
    if (quotient == 15 || clock > kHighestUnwrappedClock) {
        return rates;
    }
    const uint64_t eightFold = uint64_t{clock} * 8;
    const uint32_t t = rates.timesClock;
    uint32_t first = std::max<uint32_t>(
        rates.first, static_cast<uint32_t>(eightFold / (524281u * t) + 1));  // (b)
    uint32_t last = std::min<uint32_t>({rates.last, static_cast<uint32_t>(eightFold / (101u * t)),
                                        static_cast<uint32_t>(kUnwrappedRate)});  // (a)
    if (first <= last) {
        ClipToAcceptedMargin(eightFold, t, first, last);  // (c)
    }
    rates.acceptedFirst = first;
    rates.acceptedLast = last;
    return rates;
}

uint8_t CurrentTimesClockOf(uint32_t clock, uint32_t rate) {
    // FindBestSettings as it is, without its model object.
    if (clock < 4u * rate) {  // as the search tests it, 4 x rate in 32 bits
        return 0;
    }
    const uint32_t highest = HighestTimesClock(clock, rate);
    const uint32_t eightFold = clock * 8u;  // low 32 bits
    KeptSplits& splits = ThreadKeptSplits();
    BestTriple best;
    for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
        const uint32_t denominator = rate * t;  // low 32 bits
        const uint32_t product =
            TripleProduct(denominator == 0 ? 0 : eightFold / denominator, t, splits);
        if (product == 0) {
            continue;
        }
        const uint32_t produced = eightFold / product;
        if (produced != rate && !IsInOnePercentWindow(produced, rate)) {
            continue;
        }
        best.Offer(AcceptedDeviation(produced, rate), 0, static_cast<uint8_t>(t), 0);
    }
    return best.Found() ? best.settings.timesClock : 0;
}

namespace {

// What judging any rate up to 10000 at one clock takes.
struct LowRateBounds {
    uint32_t eightFold = 0;  // E, low 32 bits
    uint32_t wrapped = 0;    // m up to it produces more than 42,949,672: 100 x p wraps
};

// value / t for a times clock t from 4 to 16, each by a constant: no division instruction.
uint32_t DivideByTimesClock(uint32_t value, uint32_t t) {
    switch (t) {
        case 4:
            return value / 4;
        case 5:
            return value / 5;
        case 6:
            return value / 6;
        case 7:
            return value / 7;
        case 8:
            return value / 8;
        case 9:
            return value / 9;
        case 10:
            return value / 10;
        case 11:
            return value / 11;
        case 12:
            return value / 12;
        case 13:
            return value / 13;
        case 14:
            return value / 14;
        case 15:
            return value / 15;
        default:
            return value / 16;
    }
}

// What the current search makes of a rate b up to 10000 (see the header), given E / b and
// E / (b + 1): each times clock's triple is placed against b by comparisons of its register
// product m = d t p, and only the nearest produced rates on each side are divided out.
uint8_t LowRateTimesClock(uint32_t clock, const LowRateBounds& bounds, uint32_t rate,
                          uint32_t atRate, uint32_t aboveRate, KeptSplits& splits) {
    if (clock < 4u * rate) {  // rate <= 10000: 4 x rate does not wrap
        return 0;
    }
    const uint32_t eightFold = bounds.eightFold;
    // m of each times clock's triple, 0 where it has none.
    std::array<uint32_t, kHighestTimesClock + 1> products{};
    const uint32_t highest =
        16u * rate <= clock ? kHighestTimesClock : HighestTimesClock(clock, rate);
    for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
        // E / (b t): b t <= C does not wrap.
        const uint32_t product = TripleProduct(DivideByTimesClock(atRate, t), t, splits);
        if (product == 0) {
            continue;
        }
        if (product <= bounds.wrapped) {
            return CurrentTimesClockOf(clock, rate);  // the wrapped window, as the search has it
        }
        if (product > aboveRate && product <= atRate) {
            return static_cast<uint8_t>(t);  // produces b itself: deviation 0, highest first
        }
        products[t] = product;
    }
    // Accepted above b while p <= floor(101 b / 100), that is m > E / (floor(101 b / 100) + 1);
    // below b while p >= ceil(99 b / 100), that is m <= E / ceil(99 b / 100).
    const uint32_t aboveFloor = eightFold / (rate * 101u / 100u + 1u);
    const uint32_t belowCeiling = eightFold / ((rate * 99u + 99u) / 100u);
    std::array<uint32_t, kHighestTimesClock + 1> accepted{};  // m of an accepted triple, by t
    uint32_t nearestAbove = 0;           // the largest m above b: the lowest produced rate
    uint32_t nearestBelow = UINT32_MAX;  // the smallest m below b: the highest produced rate
    for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
        const uint32_t product = products[t];
        if (product == 0) {
            continue;
        }
        if (product <= atRate) {
            if (product > aboveFloor) {
                accepted[t] = product;
                nearestAbove = std::max(nearestAbove, product);
            }
        } else if (product <= belowCeiling) {
            accepted[t] = product;
            nearestBelow = std::min(nearestBelow, product);
        }
    }
    // The highest times clock whose produced rate is the nearest on each side.
    uint32_t aboveTimes = 0;
    uint32_t belowTimes = 0;
    uint32_t aboveProduced = 0;
    uint32_t belowProduced = 0;
    if (nearestAbove != 0) {
        aboveProduced = eightFold / nearestAbove;
        const uint32_t lowest = eightFold / (aboveProduced + 1);  // m above it: p <= aboveProduced
        for (uint32_t t = highest; aboveTimes == 0; --t) {
            if (accepted[t] > lowest && accepted[t] <= atRate) {
                aboveTimes = t;
            }
        }
    }
    if (nearestBelow != UINT32_MAX) {
        belowProduced = eightFold / nearestBelow;
        const uint32_t largest = eightFold / belowProduced;  // m up to it: p >= belowProduced
        for (uint32_t t = highest; belowTimes == 0; --t) {
            if (accepted[t] > atRate && accepted[t] <= largest) {
                belowTimes = t;
            }
        }
    }
    if (aboveTimes == 0 || belowTimes == 0) {
        return static_cast<uint8_t>(aboveTimes + belowTimes);
    }
    const uint32_t aboveDeviation = AcceptedDeviation(aboveProduced, rate);
    const uint32_t belowDeviation = AcceptedDeviation(belowProduced, rate);
    if (aboveDeviation != belowDeviation) {
        return static_cast<uint8_t>(aboveDeviation < belowDeviation ? aboveTimes : belowTimes);
    }
    return static_cast<uint8_t>(std::max(aboveTimes, belowTimes));
}

}  // namespace

uint32_t TallyCurrentUpTo10000(uint32_t clock, uint32_t first, uint32_t last, SurveyTally& tally) {
    const uint32_t end = std::min(last, kLowRatesEnd);
    if (first == 0 || first > end) {
        return first;
    }
    const uint32_t eightFold = clock * 8u;  // low 32 bits
    const LowRateBounds bounds{eightFold,
                               eightFold / static_cast<uint32_t>(kUnwrappedProduced + 1)};
    KeptSplits& splits = ThreadKeptSplits();
    uint32_t atRate = eightFold / first;
    uint32_t stretchFirst = first;
    uint8_t stretchTimes = 0;
    for (uint32_t rate = first; rate <= end; ++rate) {
        const uint32_t aboveRate = eightFold / (rate + 1);
        const uint8_t timesClock =
            LowRateTimesClock(clock, bounds, rate, atRate, aboveRate, splits);
        if (rate == first) {
            stretchTimes = timesClock;
        } else if (timesClock != stretchTimes) {
            tally.Add(rate - stretchFirst, stretchTimes != 0, stretchTimes);
            stretchFirst = rate;
            stretchTimes = timesClock;
        }
        atRate = aboveRate;
    }
    tally.Add(end + 1 - stretchFirst, stretchTimes != 0, stretchTimes);
    return end + 1;
}

CStretchFinder::CStretchFinder(uint32_t clock)
    : m_clock(clock), m_refused(RefusedRates::Of(clock)) {}

const CStretchFinder::Run& CStretchFinder::RunOf(uint32_t rate, uint8_t timesClock) {
    Run& run = m_runs[timesClock];
    if (run.first <= rate && rate <= run.last) {
        return run;
    }
    // The combined value is E / D with D = rate x t in 32 bits: rate x t less k 2^32, where
    // the legacy algorithm's times clock of 16 at a quotient of 15 can make k nonzero (only for
    // clocks from 15 x 2^28 Hz). Over the rates whose product has the same k, D grows with the
    // rate, and a combined value v is the same exactly for the rates whose D lies in
    // (E / (v + 1), E / v]; all values below 8 give no triple, so they make one run up to the
    // end of k's rates. A D of 0 gives no triple either.
    const uint32_t eightFold = m_clock * 8u;  // E: low 32 bits, as the searches take it
    const uint64_t product = uint64_t{rate} * timesClock;
    const uint64_t dropped = product >> 32 << 32;             // k 2^32
    const auto denominator = static_cast<uint32_t>(product);  // D: low 32 bits
    const uint32_t combined = denominator == 0 ? 0 : eightFold / denominator;
    // The rates r with r x t at most k 2^32 + bound: 32-bit division where it fits.
    const auto ratesUpTo = [dropped, timesClock](uint32_t bound) {
        const uint64_t highest = dropped + bound;
        return static_cast<uint32_t>(dropped == 0 ? bound / timesClock : highest / timesClock);
    };
    run.split = combined >= 8;
    if (!run.split) {
        run.first = denominator == 0 ? rate : ratesUpTo(eightFold / 8) + 1;
        run.last = denominator == 0 ? rate : ratesUpTo(UINT32_MAX);
        run.divisor = 0;
        run.prescaler = 0;
        run.produced = 0;
        return run;
    }
    run.first = ratesUpTo(eightFold / (combined + 1)) + 1;
    run.last = ratesUpTo(eightFold / combined);
    if (combined <= 255) {
        SplitForTimesClock(m_clock, rate, timesClock, run.divisor, run.prescaler);
    } else {
        SplitKept(combined, run.divisor, run.prescaler);
    }
    // The registers' product fits 32 bits (at most 65535 x 16 x 255).
    run.produced = run.divisor == 0 || run.prescaler == 0
                       ? 0
                       : eightFold / (uint32_t{run.divisor} * timesClock * run.prescaler);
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
    const uint64_t produced = run.produced;
    if (produced <= kUnwrappedProduced && rate <= kUnwrappedRate) {
        last = std::min(last, kUnwrappedRate);
        const AcceptedRates window = WindowOf(produced);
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
    if (rate == produced) {
        first = last = rate;
        return true;
    }
    // 100 p against f b, f = 101 below p and 99 above, each in 32 bits. Over the rates whose
    // f b has the high word k, f b mod 2^32 = f b - k 2^32.
    const bool below = rate < produced;
    const uint64_t factor = below ? 101 : 99;
    const uint64_t hundredFold = uint32_t{static_cast<uint32_t>(produced) * 100u};  // low 32 bits
    const uint64_t high = factor * rate >> 32;
    first = std::max(first, ((high << 32) + factor - 1) / factor);
    last = std::min(last, (((high + 1) << 32) - 1) / factor);
    const uint64_t reach = hundredFold + (high << 32);  // 100 p mod 2^32 + k 2^32
    if (below) {
        // Accepted while 100 p mod 2^32 <= f b - k 2^32: from ceil(reach / 101) up to p - 1.
        last = std::min(last, produced - 1);
        const uint64_t lowest = (reach + factor - 1) / factor;
        if (rate < lowest) {
            last = std::min(last, lowest - 1);
            return false;
        }
        first = std::max(first, lowest);
        return true;
    }
    // Accepted while 100 p mod 2^32 >= f b - k 2^32: from p + 1 up to floor(reach / 99).
    first = std::max(first, produced + 1);
    const uint64_t highest = reach / factor;
    if (rate > highest) {
        first = std::max(first, highest + 1);
        return false;
    }
    last = std::min(last, highest);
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
    last = refusedAbove;
    ClipToQuotient(rate, first, last);
    return std::nullopt;
}

SearchAnswer CStretchFinder::Current(uint32_t rate) {
    uint64_t first = 0;
    uint64_t last = 0;
    if (const std::optional<SearchAnswer> refused =
            Begin(rate, m_refused.refusedAbove, first, last)) {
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
        best.Offer(AcceptedDeviation(run.produced, rate), run.divisor, t, run.prescaler);
    }
    if (best.Found()) {
        if (rate <= kLowRatesEnd) {
            first = last = rate;
        } else {
            const uint32_t thousands = rate / 1000 * 1000;
            first = std::max<uint64_t>(first, std::max<uint32_t>(thousands, kLowRatesEnd + 1));
            last = std::min<uint64_t>(last, uint64_t{thousands} + 999);
        }
    }
    SearchAnswer stretch = Make(first, last);
    stretch.accepted = best.Found();
    stretch.writes = best.Found() ? SearchAnswer::Writes::Triple : SearchAnswer::Writes::Nothing;
    stretch.settings = best.settings;
    return stretch;
}

uint64_t CStretchFinder::TallyCurrent(uint32_t first, uint32_t last, SurveyTally& tally) {
    const uint32_t limit =
        std::min<uint32_t>({last, static_cast<uint32_t>(kUnwrappedRate), m_refused.refusedAbove});
    if (m_clock > kHighestUnwrappedClock || first <= kLowRatesEnd) {
        return first;
    }
    // Each times clock's candidate: its verdict and deviation, the same up to end, and the run
    // of the combined value it met last, with its produced rate.
    struct Candidate {
        uint32_t end = 0;
        bool accepted = false;
        uint32_t deviation = 0;
        uint32_t combined = 0;  // 0: no run met yet
        uint32_t runLast = 0;
        uint32_t produced = 0;  // 0: no triple to judge over the run
    };
    std::array<Candidate, kHighestTimesClock + 1> candidates{};
    const uint32_t eightFold = m_clock * 8u;  // exact: the clock is at most 536,870,911 Hz
    KeptSplits& splits = ThreadKeptSplits();
    // Judges t's candidate anew at rate at: false where its produced rate passes 42,949,672,
    // which is left to Current().
    const auto judge = [eightFold, &splits](uint32_t at, uint32_t t, Candidate& candidate) {
        candidate.accepted = false;
        if (at > candidate.runLast) {
            // The run of t's combined value V: the rates r with E / (r t) = V, up to E / (V t)
            // (b t <= C, nothing wraps). Past the end of V's run the value is V - 1 while
            // (V - 1) t at <= E: one product instead of a division.
            const uint32_t previous = candidate.combined;
            candidate.combined = previous > 8 && uint64_t{previous - 1} * t * at <= eightFold
                                     ? previous - 1
                                     : eightFold / (at * t);
            const uint32_t combined = candidate.combined;
            if (combined < 8) {  // every value below 8 refuses, and so do all later rates
                candidate.runLast = UINT32_MAX;
                candidate.produced = 0;
            } else if (combined <= 255) {
                candidate.runLast = eightFold / (combined * t);
                candidate.produced = candidate.runLast;  // divisor 1, prescaler V: E / (t V)
            } else {
                uint16_t divisor = 0;
                uint8_t prescaler = 0;
                SplitKept(combined, divisor, prescaler, splits);
                const uint32_t split = uint32_t{divisor} * prescaler;
                // A split of V itself produces E / (t V), the run's end; one moved up to a
                // larger value (or a divisor cut) produces less.
                candidate.produced = divisor == 0 ? 0 : eightFold / (split * t);
                candidate.runLast =
                    split == combined ? candidate.produced : eightFold / (combined * t);
            }
        }
        const uint32_t runLast = candidate.runLast;
        const uint32_t produced = candidate.produced;
        candidate.end = runLast;
        if (produced == 0) {
            return true;
        }
        if (produced > kUnwrappedProduced) {
            return false;
        }
        const AcceptedRates window = WindowOf(produced);
        if (at < window.lowest) {
            candidate.end = static_cast<uint32_t>(std::min<uint64_t>(runLast, window.lowest - 1));
        } else if (at <= window.highest) {
            candidate.accepted = true;
            candidate.deviation = AcceptedDeviation(produced, at);
            const uint32_t thousandsEnd = at / 1000 * 1000 + 999;
            candidate.end =
                std::min<uint32_t>({runLast, static_cast<uint32_t>(window.highest), thousandsEnd});
            if (at < produced) {
                candidate.end = std::min(candidate.end, produced - 1);
            } else if (at == produced) {
                candidate.end = at;
            }
        }
        return true;
    };
    uint64_t rate = first;
    while (rate <= limit) {
        const auto b = static_cast<uint32_t>(rate);
        // The rates of b's quotient try the same times clocks.
        const uint32_t quotient = m_clock / b;
        const uint32_t highest = std::min<uint32_t>(quotient, kHighestTimesClock);
        const uint32_t quotientEnd =
            std::min(limit, quotient >= kHighestTimesClock ? m_clock / kHighestTimesClock
                                                           : m_clock / quotient);
        for (uint32_t t = kLowestTimesClock; t <= highest; ++t) {
            candidates[t].end = 0;  // judged anew
        }
        while (rate <= quotientEnd) {
            const auto at = static_cast<uint32_t>(rate);
            uint32_t end = quotientEnd;
            BestTriple best;
            for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
                Candidate& candidate = candidates[t];
                if (at > candidate.end && !judge(at, t, candidate)) {
                    return rate;  // left to Current()
                }
                end = std::min(end, candidate.end);
                if (candidate.accepted) {
                    best.Offer(candidate.deviation, 0, static_cast<uint8_t>(t), 0);
                }
            }
            tally.Add(end - at + 1, best.Found(), best.settings.timesClock);
            rate = uint64_t{end} + 1;
        }
    }
    return rate;
}

SearchAnswer CStretchFinder::Legacy(uint32_t rate) {
    uint64_t first = 0;
    uint64_t last = 0;
    if (const std::optional<SearchAnswer> refused = Begin(rate, m_refused.quarter, first, last)) {
        return *refused;
    }
    const uint32_t quotient = m_clock / rate;
    const auto t = static_cast<uint8_t>(quotient <= 14 ? quotient : 16);
    const Run& run = RunOf(rate, t);
    first = std::max<uint64_t>(first, run.first);
    last = std::min<uint64_t>(last, run.last);
    if (!run.split) {  // a combined value below 8 (always at a quotient of 15): refused, with
                       // the times clock written
        SearchAnswer stretch = Make(first, last);
        stretch.writes = SearchAnswer::Writes::TimesClock;
        stretch.settings.timesClock = t;
        return stretch;
    }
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
    SearchAnswer stretch;  // empty at first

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
    if (rate == 0) {
        return std::nullopt;  // both searches refuse it before they ask
    }
    const bool scanning = scan.Follows(clock, rate);
    if (use == AnswerUse::WhileScanning && !scanning) {
        return std::nullopt;
    }
    std::optional<CStretchFinder>& finder = t_finders[index];
    if (!finder || finder->Clock() != clock) {
        finder.emplace(clock);
    }
    return *scan.Keep(search == SearchKind::Current ? finder->Current(rate) : finder->Legacy(rate));
}

void TallySearchAnswers(SearchKind search, uint32_t clock, uint32_t first, uint32_t last,
                        SurveyTally& tally) {
    if (first > last) {
        return;
    }
    if (first == 0) {
        tally.Add(1, false, 0);  // both searches refuse it before they ask
        if (last == 0) {
            return;
        }
        first = 1;
    }
    CStretchFinder finder(clock);
    LegacyTimesClockRates legacy;  // the quotient's rates last met
    // Every stretch ends below 2^32, so rate never passes last by wrapping.
    for (uint64_t rate = first; rate <= last;) {
        const auto b = static_cast<uint32_t>(rate);
        uint64_t end = 0;  // the stretch's last rate
        if (search == SearchKind::Current && b <= kLowRatesEnd) {
            rate = TallyCurrentUpTo10000(clock, b, last, tally);
            continue;
        }
        if (search == SearchKind::Legacy && b <= clock / 4) {
            if (b < legacy.first || b > legacy.last) {
                legacy = LegacyRatesOf(clock, b);
            }
            if (legacy.acceptedFirst <= b && b <= legacy.acceptedLast) {
                end = std::min(legacy.acceptedLast, last);
                tally.Add(static_cast<uint32_t>(end - b + 1), true, legacy.timesClock);
                rate = end + 1;
                continue;
            }
        }
        if (search == SearchKind::Current) {
            const uint64_t next = finder.TallyCurrent(b, last, tally);
            if (next > rate) {
                rate = next;
                continue;
            }
        }
        const SearchAnswer stretch =
            search == SearchKind::Current ? finder.Current(b) : finder.Legacy(b);
        end = std::min(stretch.last, last);
        if (search == SearchKind::Legacy && b < legacy.acceptedFirst &&
            legacy.acceptedFirst <= legacy.acceptedLast && legacy.first <= b) {
            end = std::min<uint64_t>(end, legacy.acceptedFirst - 1);  // the sure stretch next
        }
        tally.Add(static_cast<uint32_t>(end - b + 1), stretch.accepted,
                  stretch.settings.timesClock);
        rate = end + 1;
    }
}
