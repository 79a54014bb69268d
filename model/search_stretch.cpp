// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/search_stretch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

KeptSplits& SharedKeptSplits() {
    static KeptSplits splits{};  // zeros, from the program's start
    return splits;
}

namespace {

// Writes, without changing them, the places of the kept splits that the current search's counts
// at clock may meet. A page of zeros that is read first is mapped to the system's one page of
// zeros and copied at its first write, which flushes the TLB of every CPU that the process's
// threads run on while it holds the page table's lock: where the counting threads met the bytes
// first, side by side, those faults took them more time than keeping the splits.
void TouchKeptSplits(uint32_t clock) {
    // A write every 4096 bytes, the smallest page of the systems built for. Adding 0 keeps what
    // another thread may have kept meanwhile.
    constexpr size_t kPageBytes = 4096;
    KeptSplits& splits = SharedKeptSplits();
    // Once written, a page stays: the bytes up to s_bytesTo, and the slots.
    static std::atomic<uint32_t> s_bytesTo{0};
    static std::atomic<bool> s_slots{false};
    // Every combined value E / (b t) is at most E / 4, and the bytes keep those from 256 up.
    const uint32_t highest = std::min(clock * 8u / kLowestTimesClock, kDirectSplitsEnd - 1);
    if (highest >= 256 && highest > s_bytesTo.load(std::memory_order_relaxed)) {
        for (uint32_t value = 256; value <= highest; value += kPageBytes) {
            splits.steps[value].fetch_add(0, std::memory_order_relaxed);
        }
        splits.steps[highest].fetch_add(0, std::memory_order_relaxed);
        s_bytesTo.store(highest, std::memory_order_relaxed);  // another thread's alike
    }
    // Beyond the bytes the values fall on every slot alike: where they are many (from some 90
    // look-ups, E / 2^18 from 64) they meet most of the slots' pages.
    if (clock * 8u / kDirectSplitsEnd >= 64 && !s_slots.load(std::memory_order_relaxed)) {
        constexpr size_t kSlotsPerPage = kPageBytes / sizeof(splits.slots[0]);
        for (size_t slot = 0; slot < kKeptSplits; slot += kSlotsPerPage) {
            splits.slots[slot].fetch_add(0, std::memory_order_relaxed);
        }
        s_slots.store(true, std::memory_order_relaxed);
    }
}

}  // namespace

uint8_t KeepSplitStep(uint32_t value, KeptSplits& splits) {
    uint32_t split = value;  // V to V + 7: no divisor is cut here
    if (kSurveyTimeSavers && value > kPlainSplitsEnd) {
        while (!SplitTakesAsItIs(split)) {  // a multiple of 8 is taken
            ++split;
        }
    } else {
        uint8_t prescaler = 0;
        split = SplitCombinedValue(value, prescaler) * uint32_t{prescaler};
    }
    for (uint32_t next = value; next <= split && next < kDirectSplitsEnd; ++next) {
        splits.steps[next].store(static_cast<uint8_t>(split - next + 1), std::memory_order_relaxed);
    }
    return static_cast<uint8_t>(split - value + 1);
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

namespace {

// Where the rates above 10000 are judged one by one rather than stretch by stretch: up to the
// square root of E, where the times clocks' combined values together change about 1.7 times a
// rate (E / (b^2 t) each), a rate costs less judged on its own than its candidates' runs cost
// followed (measured from 72 to 400 MHz: ending at 0.7 times the square root costs the rates up
// to 300000 from 6 to 14 % more, at 1.8 times it 31 to 33 % more). Up to E / 12800 every times
// clock's combined value is at least 800 (see the header).
uint32_t DenseRatesEnd(uint32_t eightFold) {
    return std::min(static_cast<uint32_t>(std::sqrt(static_cast<double>(eightFold))),
                    eightFold / (16 * 800));
}

// AcceptedDeviation for the rates of one thousands k above 10000, whose ratio is 100 p / k,
// dividing by a multiplication: with M = 2^64 / k rounded up, (M x n) / 2^64 is n / k exactly
// for every 32-bit n and k.
class CThousandsDeviation {
public:
    uint32_t Thousands() const { return m_thousands; }
    void Take(uint32_t thousands) {
        m_thousands = thousands;
        m_multiplier = UINT64_MAX / thousands + 1;  // k from 10 up: no wrap
    }
    uint32_t Of(uint32_t produced, uint32_t rate) const {
        if (produced == rate) {
            return 0;
        }
        const uint32_t hundredFold = produced * 100u;  // low 32 bits, as RatioOf has it
        const uint32_t ratio =
            kSurveyTimeSavers ? Quotient(hundredFold) : hundredFold / m_thousands;
        // Modulo 2^32 on purpose, as AcceptedDeviation has it.
        return produced > rate ? (ratio - 100000u) / 10u : (100000u - ratio) / 10u;
    }

private:
    uint32_t Quotient(uint32_t value) const {
#ifdef __SIZEOF_INT128__
        __extension__ using Wide = unsigned __int128;
        return static_cast<uint32_t>((Wide{m_multiplier} * value) >> 64);
#else
        return value / m_thousands;
#endif
    }

    uint32_t m_thousands = 0;
    uint64_t m_multiplier = 0;
};

// The deviation of 0 for the rates of one thousands k above 10000 (the ratio is
// 100 p / k), as bounds of the register product m = d t p that produces p = E / m.
struct ZeroDeviation {
    uint32_t thousands = 0;  // k
    // Above the rate the deviation is 0 while 100 p < 100010 k: for m above aboveLowest.
    uint32_t aboveLowest = 0;
    // Below it while 99991 k <= 100 p < 100001 k: for m above belowLowest, up to belowHighest.
    uint32_t belowLowest = 0;
    uint32_t belowHighest = 0;
    CThousandsDeviation deviation;  // of the rates of k

    static ZeroDeviation Of(uint32_t eightFold, uint32_t thousands) {
        const uint64_t k = thousands;
        const uint64_t aboveHighestRate = (100010 * k + 99) / 100 - 1;
        const uint64_t belowLowestRate = (99991 * k + 99) / 100;
        const uint64_t belowHighestRate = (100001 * k + 99) / 100 - 1;
        ZeroDeviation zero{thousands,
                           static_cast<uint32_t>(eightFold / (aboveHighestRate + 1)),
                           static_cast<uint32_t>(eightFold / (belowHighestRate + 1)),
                           static_cast<uint32_t>(eightFold / belowLowestRate),
                           {}};
        zero.deviation.Take(thousands);
        return zero;
    }
};

// FindBestSettings' times clock for a rate b above 10000 in the dense rates, given E / b and
// E / (b + 1) (see the header): every times clock's triple is accepted, and is placed against b
// by comparisons of its register product m = d t p, without a branch (the sides are as
// unforeseeable as the splits); the highest times clock of a deviation of 0 wins at once, and
// only without one are the nearest produced rates on each side divided out.
uint8_t DenseRateTimesClock(uint32_t eightFold, uint32_t rate, uint32_t atRate, uint32_t aboveRate,
                            const ZeroDeviation& zero, KeptSplits& splits) {
    // b <= E / 12800 = C / 1600: every times clock is tried.
    ProductsByTimesClock products{};
    // A deviation of 0: b itself (m above E / (b + 1), up to E / b) or near it above (m above
    // zero.aboveLowest); below b (m above E / b) up to zero.belowHighest.
    const uint32_t exactFrom = std::min(aboveRate, zero.aboveLowest);
    const uint32_t exactWidth = atRate - exactFrom;
    const uint32_t belowFrom = std::max(atRate, zero.belowLowest);
    const uint32_t belowWidth = zero.belowHighest > belowFrom ? zero.belowHighest - belowFrom : 0;
    uint32_t exactTimes = 0;
    // Unrolled, so that each times clock divides by a constant.
#pragma GCC unroll 13
    for (uint32_t t = kHighestTimesClock; t >= kLowestTimesClock; --t) {
        // E / (b t) = (E / b) / t, from 800 up to E / 40004: below kDirectSplitsEnd.
        const uint32_t product = DirectTripleProduct(DivideByTimesClock(atRate, t), t, splits);
        products[t] = product;
        // Unsigned differences on purpose: a product up to a lower end wraps past the width.
        exactTimes |= static_cast<uint32_t>((product - exactFrom - 1u < exactWidth) |
                                            (product - belowFrom - 1u < belowWidth))
                      << t;
        // Four at a time from the highest down (most rates have a deviation of 0 at a high one),
        // and the lowest on its own.
        if ((t % 4 == 1 || t == kLowestTimesClock) && exactTimes != 0) {
            return static_cast<uint8_t>(HighestOf(exactTimes));
        }
    }
    uint32_t nearestAbove = 0;           // the largest m above b: the lowest produced rate
    uint32_t nearestBelow = UINT32_MAX;  // the smallest m below b whose ratio stays unwrapped
    for (uint32_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
        const uint32_t product = products[t];
        nearestAbove = product <= atRate ? std::max(nearestAbove, product) : nearestAbove;
        nearestBelow = product > belowFrom ? std::min(nearestBelow, product) : nearestBelow;
    }
    if (nearestAbove == 0 && nearestBelow == UINT32_MAX) {
        // Every produced rate lies below b with a wrapped ratio: judged one by one.
        BestTriple best;
        for (uint32_t t = kHighestTimesClock; t >= kLowestTimesClock; --t) {
            best.Offer(AcceptedDeviation(eightFold / products[t], rate), 0, static_cast<uint8_t>(t),
                       0);
        }
        return best.settings.timesClock;
    }
    // The smallest deviation, and the products that give it on each side: above b the deviation
    // grows with the produced rate, below it falls, as far as the ratio stays unwrapped.
    const uint64_t k = zero.thousands;
    const uint32_t aboveDeviation =
        nearestAbove == 0 ? BestTriple::kNone : zero.deviation.Of(eightFold / nearestAbove, rate);
    const uint32_t belowDeviation = nearestBelow == UINT32_MAX
                                        ? BestTriple::kNone
                                        : zero.deviation.Of(eightFold / nearestBelow, rate);
    const uint32_t deviation = std::min(aboveDeviation, belowDeviation);
    // Above b: the deviation is at most d while 100 p < k (100010 + 10 d), that is for m above
    // aboveLowest, up to E / b. Below b: while 100 p >= k (99991 - 10 d), for m up to
    // belowHighest.
    ProductRange aboveChosen;
    ProductRange belowChosen;
    if (aboveDeviation == deviation) {
        const uint64_t highestRate = (k * (100010 + 10 * uint64_t{deviation}) + 99) / 100 - 1;
        aboveChosen = {static_cast<uint32_t>(eightFold / (highestRate + 1)), atRate};
    }
    if (belowDeviation == deviation) {
        const uint64_t lowestRate = (k * (99991 - 10 * uint64_t{deviation}) + 99) / 100;
        belowChosen = {belowFrom, static_cast<uint32_t>(eightFold / lowestRate)};
    }
    // The highest times clock of that deviation; the nearest produced rate on its side has it.
    return static_cast<uint8_t>(
        HighestOf(TimesClocksWithin(products, kHighestTimesClock, aboveChosen, belowChosen)));
}

// Adds the current search's answers for the rates from first (above 10000) to last, as far as
// DenseRatesEnd, one by one: the rate after the last one added (none in the page's module,
// kSurveyTimeSavers).
uint32_t TallyDenseRates(uint32_t clock, uint32_t first, uint32_t last, SurveyTally& tally) {
    const uint32_t eightFold = clock * 8u;  // exact: the caller's clock is at most 536,870,911 Hz
    const uint32_t end = std::min(last, DenseRatesEnd(eightFold));
    if (!kSurveyTimeSavers || first > end) {
        return first;
    }
    KeptSplits& splits = SharedKeptSplits();
    // Counted rate by rate into counters by times clock: the answers' stretches are about 1.4
    // rates long here, and a branch on each one's end would often be mispredicted.
    RateCounts counts{};
    uint32_t atRate = eightFold / first;
    for (uint32_t from = first; from <= end;) {
        const uint32_t thousands = from / 1000;
        const uint32_t to = std::min(end, thousands * 1000 + 999);
        const ZeroDeviation zero = ZeroDeviation::Of(eightFold, thousands);
        for (uint32_t rate = from; rate <= to; ++rate) {
            const uint32_t aboveRate = eightFold / (rate + 1);  // rate < 2^32 - 1
            ++counts[DenseRateTimesClock(eightFold, rate, atRate, aboveRate, zero, splits)];
            atRate = aboveRate;
        }
        from = to + 1;
    }
    AddCounts(counts, tally);
    return end + 1;
}

}  // namespace

uint64_t CStretchFinder::TallyCurrent(uint32_t first, uint32_t last, SurveyTally& tally) {
    const uint32_t limit =
        std::min<uint32_t>({last, static_cast<uint32_t>(kUnwrappedRate), m_refused.refusedAbove});
    if (m_clock > kHighestUnwrappedClock || first <= kLowRatesEnd || first > limit) {
        return first;
    }
    // Each times clock's candidate: its verdict, the same up to its last rate e, its deviation as
    // taken in a thousands, the same up to e, or up to e - 1 where e is its produced rate and the
    // deviation falls to 0 there, and the run of the combined value it met last, with its
    // produced rate.
    struct Candidate {
        uint64_t ends = 0;  // 2 e + 1, or 2 e where the deviation falls to 0 at e
        bool accepted = false;
        uint32_t deviation = 0;
        uint32_t deviationThousands = 0;
        uint32_t combined = 0;  // 0: no run met yet
        uint32_t runLast = 0;
        uint32_t produced = 0;  // 0: no triple to judge over the run
        uint32_t target = 0;    // the value V' it was produced from, below kDirectSplitsEnd
    };
    std::array<Candidate, kHighestTimesClock + 1> candidates{};
    const uint32_t eightFold = m_clock * 8u;  // exact: the clock is at most 536,870,911 Hz
    KeptSplits& splits = SharedKeptSplits();
    // Judges t's candidate anew at rate at.
    CThousandsDeviation deviationIn;
    const auto judge = [eightFold, &splits, &deviationIn](uint32_t at, uint32_t t,
                                                          Candidate& candidate) {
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
                candidate.target = 0;
                candidate.runLast = UINT32_MAX;
                candidate.produced = 0;
            } else if (combined <= 255) {
                candidate.target = 0;
                candidate.runLast = eightFold / (combined * t);
                candidate.produced = candidate.runLast;  // divisor 1, prescaler V: E / (t V)
            } else if (combined < kDirectSplitsEnd) {
                // The split moves V up to V' = V + step and cuts no divisor, so it produces
                // E / (t V'): once for the values that move to the same V'.
                const uint32_t step = SplitStepOf(combined, splits);
                const uint32_t target = combined + step;
                if (target == combined) {
                    candidate.runLast = eightFold / (combined * t);
                    candidate.produced = candidate.runLast;
                } else {
                    if (target != candidate.target) {
                        candidate.produced = eightFold / (target * t);
                    }
                    // The values below V that move up to V' too produce that rate below their
                    // runs as well: one run, down to the lowest of them whose step is kept.
                    uint32_t lowest = combined;
                    while (lowest > 256 &&
                           splits.steps[lowest - 1].load(std::memory_order_relaxed) ==
                               target - (lowest - 1) + 1) {  // 1 + its step, to V'
                        --lowest;
                    }
                    candidate.combined = lowest;
                    candidate.runLast = eightFold / (lowest * t);
                }
                candidate.target = target;
            } else {
                candidate.target = 0;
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
        candidate.ends = 2 * uint64_t{runLast} + 1;
        if (produced == 0) {
            return;
        }
        // Above 42,949,672 the window compares 100 p mod 2^32 with 101 x the rate, which does not
        // wrap here: it accepts the rates from (100 p mod 2^32) / 101 rounded up, all below p.
        const AcceptedRates window =
            produced <= kUnwrappedProduced
                ? WindowOf(produced)
                : AcceptedRates{(uint64_t{produced * 100u} + 100) / 101, kUnwrappedRate};
        if (at < window.lowest) {
            candidate.ends = 2 * std::min<uint64_t>(runLast, window.lowest - 1) + 1;
        } else if (at <= window.highest) {
            candidate.accepted = true;
            candidate.deviation = deviationIn.Of(produced, at);
            candidate.deviationThousands = at / 1000;
            // Below the produced rate (the run's end, inside its window) the deviation holds up to
            // it and falls to 0 there.
            candidate.ends = at < produced    ? 2 * uint64_t{produced}
                             : at == produced ? 2 * uint64_t{at} + 1
                                              : 2 * std::min<uint64_t>(runLast, window.highest) + 1;
        }
    };
    // The answer at rate at, the first of a thousands, with the accepted deviations taken anew
    // where they are of an earlier thousands, and the last rate up to which the deviations keep
    // it: one accepted candidate or none holds at every thousands, and the nearest produced rate
    // above the rate for the thousands up to 10 (p - n) (see the header).
    struct RankedAnswer {
        uint32_t timesClock = 0;
        uint32_t end = 0;
    };
    const auto rank = [&candidates, &deviationIn](uint32_t highest, uint32_t at) {
        const uint32_t thousands = at / 1000;
        BestTriple best;
        uint32_t accepted = 0;
        uint32_t nearestProduced = UINT32_MAX;
        bool above = true;
        for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
            Candidate& candidate = candidates[t];
            if (!candidate.accepted) {
                continue;
            }
            if (candidate.deviationThousands != thousands) {
                candidate.deviation = deviationIn.Of(candidate.produced, at);
                candidate.deviationThousands = thousands;
            }
            // Every one not judged at at is of an earlier thousands, and taken anew: a deviation
            // falling to 0 at at is 0 here.
            best.Offer(candidate.deviation, 0, static_cast<uint8_t>(t), 0);
            ++accepted;
            // (A produced rate whose 100 p wraps has a deviation that does not grow with p.)
            above = above && candidate.produced > at && candidate.produced <= kUnwrappedProduced;
            nearestProduced = std::min(nearestProduced, candidate.produced);
        }
        const uint32_t nearest = best.settings.timesClock;
        uint64_t reach = accepted > 1 ? thousands : UINT32_MAX;  // the last thousands it holds in
        if (accepted > 1 && above && candidates[nearest].produced == nearestProduced) {
            reach = UINT32_MAX;
            for (uint32_t t = highest; t > nearest; --t) {
                const Candidate& candidate = candidates[t];
                if (candidate.accepted) {
                    reach = std::min<uint64_t>(reach,
                                               10 * uint64_t{candidate.produced - nearestProduced});
                }
            }
            reach = std::max<uint64_t>(reach, thousands);
        }
        return RankedAnswer{
            nearest, static_cast<uint32_t>(std::min<uint64_t>(reach * 1000 + 999, UINT32_MAX))};
    };
    // The dense rates (see DenseRatesEnd) are judged one by one.
    uint64_t rate = TallyDenseRates(m_clock, first, limit, tally);
    // The thousands in which every accepted candidate's deviation was taken: those judged
    // since take theirs in a thousands as late or later.
    uint32_t rankedThousands = 0;
    while (rate <= limit) {
        const auto b = static_cast<uint32_t>(rate);
        // The rates of b's quotient try the same times clocks.
        const uint32_t quotient = m_clock / b;
        const uint32_t highest = std::min<uint32_t>(quotient, kHighestTimesClock);
        const uint32_t quotientEnd =
            std::min(limit, quotient >= kHighestTimesClock ? m_clock / kHighestTimesClock
                                                           : m_clock / quotient);
        for (uint32_t t = kLowestTimesClock; t <= highest; ++t) {
            candidates[t].ends = 0;  // judged anew
        }
        while (rate <= quotientEnd) {
            const auto at = static_cast<uint32_t>(rate);
            const uint32_t thousands = at / 1000;
            if (thousands != deviationIn.Thousands()) {
                deviationIn.Take(thousands);
            }
            const uint64_t zeroAt = 2 * uint64_t{at};  // the ends of a deviation that is 0 at at
            uint64_t ends = 2 * uint64_t{quotientEnd} + 1;
            uint32_t due = 0;
            for (uint32_t t = kLowestTimesClock; t <= highest; ++t) {
                due |= uint32_t{zeroAt > candidates[t].ends} << t;
            }
            for (; due != 0; due &= due - 1) {
                const auto t = static_cast<uint32_t>(std::countr_zero(due));
                judge(at, t, candidates[t]);
            }
            BestTriple best;
            for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
                Candidate& candidate = candidates[t];
                ends = std::min(ends, candidate.ends);
                if (candidate.accepted) {
                    best.Offer(candidate.ends == zeroAt ? 0 : candidate.deviation, 0,
                               static_cast<uint8_t>(t), 0);
                }
            }
            auto end = static_cast<uint32_t>(ends / 2);
            uint32_t timesClock = best.settings.timesClock;
            if (thousands == rankedThousands) {
                end = std::min(end, thousands * 1000 + 999);  // where the deviations may move
            } else {
                const RankedAnswer ranked = rank(highest, at);
                timesClock = ranked.timesClock;
                end = std::min(end, ranked.end);
                rankedThousands = thousands;
            }
            // Where a deviation falls to 0 at the last rate, the answer holds there too when that
            // candidate is the winner (see the header); otherwise that rate is judged on its own.
            if (ends == 2 * uint64_t{end} && end > at && candidates[timesClock].ends != ends) {
                --end;
            }
            tally.Add(end - at + 1, timesClock != 0, static_cast<uint8_t>(timesClock));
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

void PrepareCurrentTallies(uint32_t clock) {
    if (kSurveyTimeSavers) {
        TouchKeptSplits(clock);
        KeepLowRateSplitSteps(clock);
    }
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
            if (kSurveyTimeSavers && clock <= kHighestUnwrappedClock) {
                // Run by run up to the quotient's end or its sure stretch.
                const bool sureAhead =
                    b < legacy.acceptedFirst && legacy.acceptedFirst <= legacy.acceptedLast;
                const uint32_t runsEnd =
                    std::min(last, sureAhead ? legacy.acceptedFirst - 1 : legacy.last);
                const uint32_t next = TallyLegacyRuns(clock, b, runsEnd, legacy.timesClock, tally);
                if (next > b) {
                    rate = next;
                    continue;
                }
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
