// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <bit>

#include "model/uart.h"

namespace {

constexpr uint32_t kNoDeviation = 0xFFFFFFFF;
constexpr uint8_t kLowestTimesClock = 4;
constexpr uint8_t kHighestTimesClock = 16;
// Divides prime out of value as long as value stays above 255; tells whether it still is.
template <uint32_t prime>
bool DivideOut(uint32_t& value) {
    while (value > 255 && value % prime == 0) {  // a constant divisor: no division instruction
        value /= prime;
    }
    return value > 255;
}

// Divides the small primes out of value, in the order 2, 3, 5, ..., 37, as long as it stays
// above 255.
uint32_t ReduceBySmallPrimes(uint32_t value) {
    (void)(DivideOut<2>(value) && DivideOut<3>(value) && DivideOut<5>(value) &&
           DivideOut<7>(value) && DivideOut<11>(value) && DivideOut<13>(value) &&
           DivideOut<17>(value) && DivideOut<19>(value) && DivideOut<23>(value) &&
           DivideOut<29>(value) && DivideOut<31>(value) && DivideOut<37>(value));
    return value;
}

// Ratio of a produced to a nonzero desired rate in thousandths of a percent (100000 means
// equal). Above 10000 the rate is cut to whole thousands first, which overstates the ratio; it
// is only used for ranking.
uint32_t RateRatio(uint32_t produced, uint32_t rate) {
    return rate <= 10000 ? (produced * 100000u) / rate : (produced * 100u) / (rate / 1000u);
}

// The deviation of a produced rate inside the window, from its ratio. Modulo 2^32 on purpose: a
// produced rate below the desired one whose overstated ratio exceeds 100000 wraps to a
// deviation above 429,000,000 and loses to every unwrapped one.
uint32_t DeviationOf(uint32_t produced, uint32_t rate, uint32_t ratio) {
    return produced > rate ? (ratio - 100000u) / 10u : (100000u - ratio) / 10u;
}

// The settings one times clock yields depend on the combined value (clock x 8) / (rate x t)
// alone, and that value stays the same over a run of neighbouring rates. Each thread keeps, per
// times clock, the settings of the last run it met, so that neighbouring rates (the survey, the
// neighbour searches) skip the division, the split and the produced rate.
struct TimesClockRun : CUart950::TimesClockSettings {
    uint32_t eightFoldClock = 0;
    uint32_t first = 1;  // rates first..last share the combined value; empty while first > last
    uint32_t last = 0;
};

thread_local std::array<TimesClockRun, kHighestTimesClock + 1> t_runs;

void Evaluate(TimesClockRun& run, uint32_t clock, uint32_t rate, uint8_t timesClock) {
    uint16_t divisor = 0;
    uint8_t prescaler = 0;
    run.found = CUart950::CalcPrescaler(clock, rate, timesClock, divisor, prescaler);
    run.divisor = divisor;
    run.prescaler = prescaler;
    run.produced =
        run.found && divisor != 0 ? (clock * 8u) / (uint32_t{divisor} * timesClock * prescaler) : 0;
}

// Starts the run of one times clock that contains rate.
[[gnu::noinline]] TimesClockRun& NewRun(TimesClockRun& run, uint32_t clock, uint32_t rate,
                                        uint8_t timesClock) {
    const uint32_t eightFold = clock * 8u;  // low 32 bits, as everywhere
    const uint64_t product = uint64_t{rate} * timesClock;
    if (product > UINT32_MAX || product == 0) {
        // The 32-bit product wraps (only far outside the exact domain): no run to keep.
        thread_local TimesClockRun scratch;
        Evaluate(scratch, clock, rate, timesClock);
        return scratch;
    }
    // The combined value v is the same exactly for the rates whose rate x t lies in
    // (eightFold / (v + 1), eightFold / v]. A run holds about rate / v rates: where v exceeds the
    // rate it holds this one rate alone (any part of a run is a run), and the bounds are not
    // worth their divisions.
    const auto combined = static_cast<uint32_t>(eightFold / product);
    run.eightFoldClock = eightFold;
    if (combined > rate) {
        run.first = run.last = rate;
    } else {
        run.first = static_cast<uint32_t>(eightFold / ((uint64_t{combined} + 1) * timesClock) + 1);
        // Not beyond the rates whose 32-bit product rate x t would wrap (and compute another
        // combined value).
        const uint64_t last =
            combined == 0 ? UINT32_MAX : eightFold / (uint64_t{combined} * timesClock);
        run.last = static_cast<uint32_t>(std::min<uint64_t>(last, UINT32_MAX / timesClock));
    }
    Evaluate(run, clock, rate, timesClock);
    return run;
}

// The run of one times clock that contains rate.
inline TimesClockRun& RunFor(uint32_t clock, uint32_t rate, uint8_t timesClock) {
    TimesClockRun& run = t_runs[timesClock];
    if (run.eightFoldClock == clock * 8u && run.first <= rate && rate <= run.last) {
        return run;
    }
    return NewRun(run, clock, rate, timesClock);
}

// The rates a produced rate p accepts inside the exact domain, where the window is plain
// arithmetic: 99 b <= 100 p <= 101 b.
struct AcceptedRates {
    uint64_t lowest;
    uint64_t highest;
};

AcceptedRates WindowOf(uint32_t produced) {
    return {(uint64_t{produced} * 100 + 100) / 101, uint64_t{produced} * 100 / 99};
}

// CheckDeviation's deviation for a produced rate that the window accepts.
uint32_t AcceptedDeviation(uint32_t produced, uint32_t rate) {
    return produced == rate ? 0 : DeviationOf(produced, rate, RateRatio(produced, rate));
}

// A stretch of neighbouring rates for which the search gives one and the same answer, inside
// the exact domain. Over it
//   - the quotient clock / rate is the same, so the same times clocks are tried;
//   - every times clock stays in one run, so it yields the same triple and produced rate;
//   - every produced rate's window covers all of the stretch or none of it, so the same times
//     clocks are accepted;
//   - above 10000 the rates share their thousands and lie on one side of each accepted produced
//     rate (or equal it), so every deviation is the same; at or below 10000 the ratio depends on
//     the rate itself and the stretch is the one rate.
// The search over a neighbouring rate is then a look-up.
struct SearchAnswer {
    uint32_t clock = 0;
    uint32_t first = 1;  // empty while first > last
    uint32_t last = 0;
    bool accepted = false;
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
};

thread_local SearchAnswer t_answer;

// The answer for rate and the stretch it holds for; rate x 4 <= clock, inside the exact domain.
[[gnu::noinline]] const SearchAnswer& NewAnswer(uint32_t clock, uint32_t rate) {
    const uint32_t quotient = clock / rate;
    const uint32_t highest = std::min<uint32_t>(quotient, kHighestTimesClock);
    uint64_t first = quotient < kHighestTimesClock ? clock / (quotient + 1) + 1 : 1;
    uint64_t last = clock / highest;
    if (rate <= 10000) {
        first = last = rate;
    } else {
        // Rates of 10000 and below take the other ratio, so the stretch starts above them.
        first = std::max<uint64_t>(first, std::max<uint64_t>(10001, rate / 1000 * 1000));
        last = std::min<uint64_t>(last, rate / 1000 * 1000 + 999);
    }
    SearchAnswer answer;
    uint32_t best = kNoDeviation;
    // Descending with a strict comparison: among equal deviations the highest times clock wins.
    for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
        const TimesClockRun& run = RunFor(clock, rate, static_cast<uint8_t>(t));
        first = std::max<uint64_t>(first, run.first);
        last = std::min<uint64_t>(last, run.last);
        if (!run.Usable()) {
            continue;
        }
        const AcceptedRates window = WindowOf(run.produced);
        if (rate < window.lowest) {
            last = std::min(last, window.lowest - 1);
            continue;
        }
        if (rate > window.highest) {
            first = std::max(first, window.highest + 1);
            continue;
        }
        first = std::max(first, window.lowest);
        last = std::min(last, window.highest);
        if (run.produced > rate) {
            last = std::min<uint64_t>(last, run.produced - 1);
        } else if (run.produced < rate) {
            first = std::max<uint64_t>(first, run.produced + 1);
        } else {
            first = last = rate;
        }
        const uint32_t deviation = AcceptedDeviation(run.produced, rate);
        if (deviation < best) {
            best = deviation;
            answer.accepted = true;
            answer.divisor = run.divisor;
            answer.timesClock = static_cast<uint8_t>(t);
            answer.prescaler = run.prescaler;
        }
    }
    answer.clock = clock;
    answer.first = static_cast<uint32_t>(first);
    answer.last = static_cast<uint32_t>(last);
    t_answer = answer;
    return t_answer;
}

}  // namespace

CUart950::~CUart950() = default;

bool CUart950::SetBaudRate(uint32_t rate) {
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    if (!FindBestSettings(rate, divisor, timesClock, prescaler)) {
        return false;
    }
    ApplyDivisor(divisor);
    ApplyTimesClock(timesClock);
    ApplyPrescaler(prescaler);
    m_baudRate = rate;
    return true;
}

bool CUart950::IsBaudRateSupported(uint32_t rate) {
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    return FindBestSettings(rate, divisor, timesClock, prescaler);
}

uint32_t CUart950::DivisorToBaudRate(uint16_t /*divisor*/) {
    return 0;
}

bool CUart950::PulseFlagBit7() {
    m_modeFlags = static_cast<uint8_t>(m_modeFlags | 0x80u);
    m_modeFlags = static_cast<uint8_t>(m_modeFlags & ~0x80u);
    return false;
}

void CUart950::SelectFlagBit4() {
    m_modeFlags = static_cast<uint8_t>((m_modeFlags & ~0x08u) | 0x10u);
}

void CUart950::ClearFlagBits3And4() {
    m_modeFlags = static_cast<uint8_t>(m_modeFlags & 0xE7u);
}

bool CUart950::FindBestSettings(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                                uint8_t& prescaler) {
    if (rate == 0) {
        return false;
    }
    const uint32_t clock = GetEffectiveClock();
    const auto deliver = [&](const SearchAnswer& answer) {
        if (answer.accepted) {
            divisor = answer.divisor;
            timesClock = answer.timesClock;
            prescaler = answer.prescaler;
        }
        return answer.accepted;
    };
    // An answer's stretch holds only rates that pass the two tests below.
    if (t_answer.clock == clock && t_answer.first <= rate && rate <= t_answer.last) {
        return deliver(t_answer);
    }
    if (clock < 4u * rate) {  // 4 x rate wraps for rates of 2^30 and above; the next test
        return false;         // refuses those, since their quotient is below 4
    }
    const uint32_t quotient = ClockQuotient(clock, rate);
    if (quotient < kLowestTimesClock) {
        return false;
    }
    if (IsEffectiveClockExact(clock, clock / 4)) {
        return deliver(NewAnswer(clock, rate));
    }

    // Outside the exact domain every rate is searched on its own, with the same arithmetic.
    const auto highest =
        static_cast<uint8_t>(quotient < kHighestTimesClock ? quotient : kHighestTimesClock);
    uint32_t best = kNoDeviation;
    // Descending with a strict comparison: among equal deviations the highest times clock wins.
    for (uint8_t t = highest; t >= kLowestTimesClock; --t) {
        const TimesClockRun& run = RunFor(clock, rate, t);
        // CalcPrescaler's triple, judged as CheckDeviation judges it.
        if (!run.Usable() || !IsInOnePercentWindow(run.produced, rate)) {
            continue;
        }
        const uint32_t deviation = AcceptedDeviation(run.produced, rate);
        if (deviation < best) {
            divisor = run.divisor;
            timesClock = t;
            prescaler = run.prescaler;
            best = deviation;
        }
    }
    return best != kNoDeviation;
}

uint32_t CUart950::ClockQuotient(uint32_t clock, uint32_t rate) {
    // Shared exactly by the rates in (clock / (q + 1), clock / q]; about rate / q of them.
    struct QuotientRun {
        uint32_t clock = 0;
        uint32_t first = 1;  // empty while first > last
        uint32_t last = 0;
        uint32_t quotient = 0;
    };
    thread_local QuotientRun run;
    if (run.clock == clock && run.first <= rate && rate <= run.last) {
        return run.quotient;
    }
    const uint32_t quotient = clock / rate;
    run.clock = clock;
    run.quotient = quotient;
    if (quotient > rate) {
        run.first = run.last = rate;
    } else {
        run.first = clock / (quotient + 1) + 1;
        run.last = quotient == 0 ? UINT32_MAX : clock / quotient;
    }
    return quotient;
}

const CUart950::TimesClockSettings& CUart950::SettingsFor(uint32_t clock, uint32_t rate,
                                                          uint8_t timesClock) {
    return RunFor(clock, rate, timesClock);
}

bool CUart950::CalcPrescaler(uint32_t clock, uint32_t rate, uint8_t timesClock, uint16_t& divisor,
                             uint8_t& prescaler) {
    const uint32_t denominator = rate * timesClock;  // low 32 bits
    if (denominator == 0) {
        return false;
    }
    // The fraction is dropped: one combined value per times clock (the split may move up).
    const uint32_t combined = (clock * 8u) / denominator;  // clock x 8 keeps its low 32 bits
    if (combined < 8) {
        return false;
    }
    if (combined <= 255) {
        divisor = 1;
        prescaler = static_cast<uint8_t>(combined);
        return true;
    }
    divisor = SplitDivisor(combined, prescaler);
    return true;
}

bool CUart950::CheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock,
                              uint8_t prescaler, uint32_t& deviation) {
    if (divisor == 0 || timesClock == 0 || prescaler == 0) {
        return false;
    }
    // At most 65535 x 255 x 255, so the register product always fits.
    const uint32_t registers = uint32_t{divisor} * timesClock * prescaler;
    const uint32_t produced = (GetEffectiveClock() * 8u) / registers;
    if (produced == rate) {
        deviation = 0;
        return true;
    }
    if (rate == 0) {  // no ratio to a rate of 0; the search never asks
        return false;
    }
    const uint32_t ratio = RateRatio(produced, rate);
    deviation = ratio;  // what a refused triple leaves in the output
    if (!IsInOnePercentWindow(produced, rate)) {
        return false;
    }
    deviation = DeviationOf(produced, rate, ratio);
    return true;
}

uint16_t CUart950::SplitDivisor(uint32_t value, uint8_t& prescaler) {
    // A value divisible by 8 always factorises, so this runs at most 8 times. (Its largest
    // callers' values stay far below 2^32 - 8, so value + 1 never wraps.)
    for (;; ++value) {
        const uint32_t reduced = ReduceBySmallPrimes(value);
        if (reduced <= 255) {
            prescaler = static_cast<uint8_t>(reduced);
            return static_cast<uint16_t>(value / reduced);  // low 16 bits
        }
        const uint32_t primesTaken = value / reduced;
        if (primesTaken >= 8 && primesTaken <= 255) {
            prescaler = static_cast<uint8_t>(primesTaken);
            return static_cast<uint16_t>(reduced);  // low 16 bits
        }
        if (primesTaken > 255) {
            const uint32_t smaller = ReduceBySmallPrimes(primesTaken);
            prescaler = static_cast<uint8_t>(smaller);
            return static_cast<uint16_t>(value / smaller);  // low 16 bits
        }
    }
}

// Skipping refused rates. Inside the exact domain the window is plain arithmetic: a produced
// rate p accepts exactly the rates b with 99 b <= 100 p <= 101 b. Over a stretch of rates with
// the same quotient clock / rate (so the same times clocks are tried) and the same combined
// value for every times clock (so the same triples), the accepted rates are therefore the union
// of one interval per usable times clock, and everything between a refused rate and the nearest
// of those intervals, or the end of the stretch, is refused as well.

uint32_t CUart950::NextCandidateAbove(uint32_t refusedRate, uint32_t last) {
    if (refusedRate >= last) {
        return 0;
    }
    const uint32_t clock = GetEffectiveClock();
    // Every rate above a quarter of the clock is refused, whatever the arithmetic.
    if (refusedRate > clock / 4) {
        return 0;
    }
    if (refusedRate == 0 || !IsEffectiveClockExact(clock, last)) {
        return refusedRate + 1;
    }
    const uint32_t quotient = clock / refusedRate;
    const uint8_t highest =
        static_cast<uint8_t>(quotient < kHighestTimesClock ? quotient : kHighestTimesClock);
    // The same times clocks are tried up to clock / highest.
    uint64_t stretchEnd = std::min<uint64_t>(last, clock / highest);
    uint64_t nearest = UINT64_MAX;
    for (uint8_t t = highest; t >= kLowestTimesClock; --t) {
        const TimesClockRun& run = RunFor(clock, refusedRate, t);
        stretchEnd = std::min<uint64_t>(stretchEnd, run.last);
        if (run.Usable()) {
            const AcceptedRates window = WindowOf(run.produced);
            const uint64_t candidate = std::max<uint64_t>(uint64_t{refusedRate} + 1, window.lowest);
            if (candidate <= window.highest) {
                nearest = std::min(nearest, candidate);
            }
        }
    }
    if (nearest <= stretchEnd) {
        return static_cast<uint32_t>(nearest);
    }
    return stretchEnd < last ? static_cast<uint32_t>(stretchEnd + 1) : 0;
}

uint32_t CUart950::NextCandidateBelow(uint32_t refusedRate) {
    if (refusedRate <= 1) {
        return 0;
    }
    const uint32_t clock = GetEffectiveClock();
    if (refusedRate > clock / 4) {
        return std::min(refusedRate - 1, clock / 4);  // all in between are refused
    }
    if (!IsEffectiveClockExact(clock, refusedRate)) {
        return refusedRate - 1;
    }
    const uint32_t quotient = clock / refusedRate;
    const uint8_t highest =
        static_cast<uint8_t>(quotient < kHighestTimesClock ? quotient : kHighestTimesClock);
    // Below clock / 16 every rate tries all thirteen times clocks.
    uint64_t stretchStart = quotient < kHighestTimesClock ? clock / (quotient + 1) + 1 : 1;
    uint64_t nearest = 0;
    for (uint8_t t = highest; t >= kLowestTimesClock; --t) {
        const TimesClockRun& run = RunFor(clock, refusedRate, t);
        stretchStart = std::max<uint64_t>(stretchStart, run.first);
        if (run.Usable()) {
            const AcceptedRates window = WindowOf(run.produced);
            const uint64_t candidate =
                std::min<uint64_t>(uint64_t{refusedRate} - 1, window.highest);
            if (candidate >= window.lowest) {
                nearest = std::max(nearest, candidate);
            }
        }
    }
    return static_cast<uint32_t>(nearest >= stretchStart ? nearest : stretchStart - 1);
}
