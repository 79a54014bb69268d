// SPDX-License-Identifier: GPL-3.0-or-later
// The survey's stretches that need no finder: the legacy algorithm's stretches accepted
// whatever the split, and the current search's answers at the rates up to 10000 (see
// search_stretch.h).
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/int128.h"
#include "model/search_stretch.h"

namespace {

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

uint32_t TallyLegacyRuns(uint32_t clock, uint32_t first, uint32_t last, uint8_t timesClock,
                         SurveyTally& tally) {
    last = std::min(last, static_cast<uint32_t>(kUnwrappedRate));
    const uint32_t eightFold = clock * 8u;  // exact: the caller's clock is at most 536,870,911 Hz
    const uint32_t t = timesClock;
    KeptSplits& splits = SharedKeptSplits();
    uint32_t rate = first;
    while (rate <= last) {
        // b t <= C x 16 / 15 fits 32 bits: the quotient is at least 15 where t is 16.
        const uint32_t combined = eightFold / (rate * t);
        const uint32_t runLast =
            combined == 0 ? last : std::min(last, eightFold / (combined * t));  // E / (V t)
        const uint32_t product = TripleProduct(combined, t, splits);            // 0: refused
        uint32_t accepted = 0;
        if (product != 0) {
            const uint32_t produced = eightFold / product;
            if (produced > kUnwrappedProduced) {
                break;
            }
            const AcceptedRates window = WindowOf(produced);
            const uint64_t from = std::max<uint64_t>(rate, window.lowest);
            const uint64_t to = std::min<uint64_t>(runLast, window.highest);
            accepted = from <= to ? static_cast<uint32_t>(to - from + 1) : 0;
        }
        tally.Add(accepted, true, timesClock);
        tally.Add(runLast - rate + 1 - accepted, false, 0);
        rate = runLast + 1;
    }
    return rate;
}

uint8_t CurrentTimesClockOf(uint32_t clock, uint32_t rate) {
    // FindBestSettings as it is, without its model object.
    if (clock < 4u * rate) {  // as the search tests it, 4 x rate in 32 bits
        return 0;
    }
    const uint32_t highest = HighestTimesClock(clock, rate);
    const uint32_t eightFold = clock * 8u;  // low 32 bits
    KeptSplits& splits = SharedKeptSplits();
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

// The search's choice at a rate b up to 10000 when no times clock produces b itself, from each
// times clock's register product (0 where it has none) and the nearest on each side: every m
// up to E / (b + 1) produces more than b, every m above E / b less. The nearest on each side is
// accepted when any on that side is (the window is exact: p stays at most 42,949,672); its
// produced rate is p = E / m, which another m on that side gives too exactly when
// E / (p + 1) < m above b, m <= E / p below.
uint8_t NearestTimesClock(uint32_t eightFold, uint32_t rate, uint32_t atRate,
                          const ProductsByTimesClock& products, uint32_t highest,
                          uint32_t nearestAbove, uint32_t nearestBelow) {
    uint32_t aboveTimes = 0;
    uint32_t belowTimes = 0;
    uint32_t aboveProduced = 0;
    uint32_t belowProduced = 0;
    if (nearestAbove != 0) {
        aboveProduced = eightFold / nearestAbove;
        if (uint64_t{aboveProduced} * 100 <= uint64_t{rate} * 101) {
            // aboveProduced + 1 <= E: E / (aboveProduced + 1) < nearestAbove.
            aboveTimes = HighestOf(
                TimesClocksWithin(products, highest, {eightFold / (aboveProduced + 1), atRate}));
        }
    }
    if (nearestBelow != UINT32_MAX) {
        belowProduced = eightFold / nearestBelow;
        if (uint64_t{belowProduced} * 100 >= uint64_t{rate} * 99) {
            // belowProduced >= 99 b / 100 > 0, and E / belowProduced >= nearestBelow.
            belowTimes = HighestOf(
                TimesClocksWithin(products, highest, {atRate, eightFold / belowProduced}));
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

// What the current search makes of a rate b up to 10000 (see the header), given E / b and
// E / (b + 1): each times clock's triple is placed against b by comparisons of its register
// product m = d t p, and only the nearest produced rates on each side are divided out.
uint8_t LowRateTimesClock(uint32_t clock, const LowRateBounds& bounds, uint32_t rate,
                          uint32_t atRate, uint32_t aboveRate, KeptSplits& splits) {
    if (clock < 4u * rate) {  // rate <= 10000: 4 x rate does not wrap
        return 0;
    }
    // m of each times clock's triple, 0 where it has none.
    ProductsByTimesClock products{};
    const uint32_t highest =
        16u * rate <= clock ? kHighestTimesClock : HighestTimesClock(clock, rate);
    uint32_t nearestAbove = 0;           // the largest m above b: the lowest produced rate
    uint32_t nearestBelow = UINT32_MAX;  // the smallest m below b: the highest produced rate
    for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
        // E / (b t): b t <= C does not wrap.
        const uint32_t product = TripleProduct(DivideByTimesClock(atRate, t), t, splits);
        // Unsigned differences on purpose: a product of 0 (no triple) passes for one above b,
        // where it changes nothing.
        if (product - 1u < bounds.wrapped) {
            return CurrentTimesClockOf(clock, rate);  // the wrapped window, as the search has it
        }
        if (product - aboveRate - 1u < atRate - aboveRate) {
            return static_cast<uint8_t>(t);  // produces b itself: deviation 0, highest first
        }
        products[t] = product;
        // Without branches: the side is as unforeseeable as the split.
        nearestAbove = product <= aboveRate ? std::max(nearestAbove, product) : nearestAbove;
        nearestBelow = product > atRate ? std::min(nearestBelow, product) : nearestBelow;
    }
    return NearestTimesClock(bounds.eightFold, rate, atRate, products, highest, nearestAbove,
                             nearestBelow);
}

// The split steps of the values that the rates up to 10000 meet at one clock, from those of 16
// at 10000 up to about the square root of E, kept in the shared table (KeptSplits::steps), all
// at once. From 256 up the split keeps a value V exactly when V's part of the primes 2 to 37, s,
// is at least 8 (the prescaler) or V / s is at most 255 (it divides them out while it stays above
// 255); else it tries V + 1, and a multiple of 8 always stays. So a sieve of those primes' powers
// gives the steps of a whole range of values at a small part of the cost of splitting each; from
// 2041 up, where the value is kept exactly when SplitTakesAsItIs, the residues' bits of the
// divisors of 2520 and the marked multiples of the others, a bit each, take the place of the
// powers.
class CLowRateSplits {
public:
    // For E = C x 8 (low 32 bits) at a clock of at least 160,000 Hz where HasSteps: keeps every
    // value's step up to Highest() in SharedKeptSplits().
    explicit CLowRateSplits(uint32_t eightFold);

    // Whether the values of 16 at 10000 are at least 256 (E from 40,960,000).
    static bool HasSteps(uint32_t eightFold) {
        return eightFold / kLowRatesEnd / kHighestTimesClock >= 256;
    }
    // The first rate whose every value has a step (above 10000 at clocks from 200 MHz): the
    // square root of E / 16 and above, where E / b^2 is at most 16, so that the rates meet the
    // same values again and again (above 1600).
    // (Only where the steps are used depends on it: any rounding of the root is safe.)
    static uint32_t DenseFirstOf(uint32_t eightFold) {
        return static_cast<uint32_t>(std::sqrt(eightFold / 16.0)) + 1;
    }

    uint32_t EightFold() const { return m_eightFold; }
    // The highest value with a step: the value of 4 at DenseFirstOf (about the square root of E,
    // below 65536).
    uint32_t Highest() const { return m_highest; }
    // value is (E / b) / t, from 256 to Highest().
    uint32_t Step(uint32_t value) const {
        return m_splits.steps[value].load(std::memory_order_relaxed) - 1u;
    }

private:
    uint32_t m_eightFold;
    uint32_t m_highest;
    const KeptSplits& m_splits;
};

CLowRateSplits::CLowRateSplits(uint32_t eightFold)
    : m_eightFold(eightFold),
      m_highest(eightFold / DenseFirstOf(eightFold) / kLowestTimesClock),
      m_splits(SharedKeptSplits()) {
    // Every value from 256 up to it has its step kept in the shared table.
    static std::atomic<uint32_t> s_kept{255};
    const uint32_t kept = s_kept.load(std::memory_order_acquire);
    if (m_highest <= kept) {
        return;
    }
    KeptSplits& splits = SharedKeptSplits();
    const uint32_t lowest = kept + 1;
    const uint32_t top = m_highest + 7;
    uint32_t step = 8;  // above top: not needed, a multiple of 8 comes first
    const auto keep = [this, &splits, &step](uint32_t value, bool taken) {
        step = taken ? 0 : step + 1;
        if (value <= m_highest) {
            splits.steps[value].store(static_cast<uint8_t>(step + 1), std::memory_order_relaxed);
        }
    };
    // From 2041 up a value is taken exactly when SplitTakesAsItIs: from the residues' bits of the
    // divisors of 2520, and the multiples of the other divisors marked as bits.
    const uint32_t upper = std::max(lowest, kPlainSplitsEnd + 1);
    if (upper <= top) {
        std::vector<uint64_t> marked((top - upper) / 64 + 1);
        for (const uint32_t divisor : kTakenDivisors) {
            for (uint32_t v = (upper + divisor - 1) / divisor * divisor; v <= top; v += divisor) {
                marked[(v - upper) / 64] |= uint64_t{1} << ((v - upper) % 64);
            }
        }
        uint32_t residue = top % 2520;
        for (uint32_t v = top; v >= upper; --v) {
            const uint32_t i = v - upper;
            keep(v, ((kTakenResidues[residue / 64] >> (residue % 64) | marked[i / 64] >> (i % 64)) &
                     1u) != 0);
            residue = residue == 0 ? 2519 : residue - 1;
        }
    }
    // Below, each value's part of the primes up to 37, up to 8: saturated products stay exact
    // below 8.
    if (lowest <= kPlainSplitsEnd) {
        const uint32_t below = std::min(top, kPlainSplitsEnd);
        std::vector<uint8_t> part(below - lowest + 1, 1);
        const auto multiply = [&](uint32_t factor, uint32_t prime) {
            for (uint32_t v = (lowest + factor - 1) / factor * factor; v <= below; v += factor) {
                uint8_t& p = part[v - lowest];
                p = static_cast<uint8_t>(std::min<uint32_t>(p * prime, 8));
            }
        };
        for (const auto& [factor, prime] : {std::pair{2u, 2u},
                                            {4u, 2u},
                                            {8u, 2u},
                                            {3u, 3u},
                                            {9u, 3u},
                                            {5u, 5u},
                                            {25u, 5u},
                                            {7u, 7u},
                                            {49u, 7u},
                                            {11u, 11u},
                                            {13u, 13u},
                                            {17u, 17u},
                                            {19u, 19u},
                                            {23u, 23u},
                                            {29u, 29u},
                                            {31u, 31u},
                                            {37u, 37u}}) {
            multiply(factor, prime);
        }
        for (uint32_t v = below; v >= lowest; --v) {
            const uint32_t s = part[v - lowest];
            keep(v, s == 8 || v <= 255 * s);
        }
    }
    // Another thread may have kept the same values meanwhile, alike.
    uint32_t before = kept;
    while (before < m_highest &&
           !s_kept.compare_exchange_weak(before, m_highest, std::memory_order_release)) {
    }
}

// Times clock t's register product t x (V + step) at a rate b, given E / b, (E / b) / t at most
// Highest(); exactTimes becomes t where it produces b itself, that is where it lies in
// (E / (b + 1), E / b] = [exactLow, exactLow + gap). A constant t takes no division instruction.
template <uint32_t t>
uint32_t JudgeTimesClock(const CLowRateSplits& splits, uint32_t atRate, uint32_t exactLow,
                         uint32_t gap, uint32_t& exactTimes) {
    const uint32_t value = atRate / t;
    const uint32_t product = t * (value + splits.Step(value));
    exactTimes = product - exactLow < gap ? t : exactTimes;  // unsigned on purpose
    return product;
}

// The highest of the times clocks 16 to 13 that produces a rate b itself, 0 where none does,
// given E / b and E / (b + 1), where (E / b) / 13 is at most Highest(). Where the gap between
// the two is large (E / b^2 above 16 below DenseFirstOf) a value that the split keeps mostly
// produces b, and one of these four is the answer at most rates.
uint8_t ExactTopTimesClock(const CLowRateSplits& splits, uint32_t atRate, uint32_t aboveRate) {
    uint32_t exactTimes = 0;
    const uint32_t exactLow = aboveRate + 1;
    const uint32_t gap = atRate - aboveRate;
    JudgeTimesClock<13>(splits, atRate, exactLow, gap, exactTimes);
    JudgeTimesClock<14>(splits, atRate, exactLow, gap, exactTimes);
    JudgeTimesClock<15>(splits, atRate, exactLow, gap, exactTimes);
    JudgeTimesClock<16>(splits, atRate, exactLow, gap, exactTimes);
    return static_cast<uint8_t>(exactTimes);
}

// E / b for the rates around the one judged, in a ring: from b - kReach to b + kReach + 1.
constexpr uint32_t kReach = 15;
struct RateQuotients {
    std::array<uint32_t, 32> ring{};

    uint32_t& operator[](uint32_t rate) { return ring[rate % ring.size()]; }
    uint32_t operator[](uint32_t rate) const { return ring[rate % ring.size()]; }
};

// LowRateTimesClock from DenseFirstOf on, without a branch on any times clock: every one is
// tried (C >= 16 b), its register product is t x (V + step), and nothing wraps.
uint8_t DenseLowRateTimesClock(const CLowRateSplits& splits, uint32_t rate,
                               const RateQuotients& quotients) {
    const uint32_t atRate = quotients[rate];
    const uint32_t aboveRate = quotients[rate + 1];
    ProductsByTimesClock products;  // from kLowestTimesClock on
    uint32_t exactTimes = 0;
    const uint32_t exactLow = aboveRate + 1;
    const uint32_t gap = atRate - aboveRate;
    // From the lowest times clock up, so that the highest exact one stays.
    const auto judge = [&](auto timesClock) {
        constexpr uint32_t t = decltype(timesClock)::value;
        products[t] = JudgeTimesClock<t>(splits, atRate, exactLow, gap, exactTimes);
    };
    [&]<uint32_t... t>(std::integer_sequence<uint32_t, t...>) {
        (judge(std::integral_constant<uint32_t, kLowestTimesClock + t>{}), ...);
    }
    (std::make_integer_sequence<uint32_t, kHighestTimesClock - kLowestTimesClock + 1>{});
    if (exactTimes != 0) {
        return static_cast<uint8_t>(exactTimes);
    }
    uint32_t nearestAbove = 0;
    uint32_t nearestBelow = UINT32_MAX;
    for (uint32_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
        const uint32_t product = products[t];
        nearestAbove = product <= aboveRate ? std::max(nearestAbove, product) : nearestAbove;
        nearestBelow = product > atRate ? std::min(nearestBelow, product) : nearestBelow;
    }
    // Within kReach of b both nearest produced rates are in the window (100 j <= b: b is above
    // 1600), and their bounds are the quotients of the rates around b: with no m nearer to b,
    // the ones producing b + j are those in (E / (b + j + 1), E / (b + 1)], the ones producing
    // b - j those in (E / b, E / (b - j)].
    if (nearestAbove > quotients[rate + kReach + 1] && nearestBelow <= quotients[rate - kReach]) {
        const uint32_t eightFold = splits.EightFold();
        const uint32_t aboveSteps = eightFold / nearestAbove - rate;  // 1 to kReach
        const uint32_t belowSteps = rate - eightFold / nearestBelow;  // 1 to kReach
        const uint32_t aboveDeviation = AcceptedDeviation(rate + aboveSteps, rate);
        const uint32_t belowDeviation = AcceptedDeviation(rate - belowSteps, rate);
        const bool aboveWins = aboveDeviation < belowDeviation;
        const bool belowWins = belowDeviation < aboveDeviation;
        // Where neither wins the deviations are equal, and the highest times clock of both sides
        // is chosen: the losing side's bounds close.
        const uint32_t aboveLow = quotients[rate + aboveSteps + 1];
        const uint32_t belowHigh = quotients[rate - belowSteps];
        return static_cast<uint8_t>(HighestOf(TimesClocksWithin(
            products, kHighestTimesClock, {aboveLow, belowWins ? aboveLow : aboveRate},
            {aboveWins ? belowHigh : atRate, belowHigh})));
    }
    return NearestTimesClock(splits.EightFold(), rate, atRate, products, kHighestTimesClock,
                             nearestAbove, nearestBelow);
}

// Adds the current search's answers for the rates first to end, from DenseFirstOf to 10000, to
// tally.
void TallyDenseLowRates(const CLowRateSplits& splits, uint32_t first, uint32_t end,
                        SurveyTally& tally) {
    const uint32_t eightFold = splits.EightFold();
    RateQuotients quotients;
    for (uint32_t rate = first - kReach; rate <= first + kReach; ++rate) {
        quotients[rate] = eightFold / rate;
    }
    // Counted rate by rate into counters by times clock (0: refused): the answers' stretches
    // are 1.4 rates long on average, and a branch on each one's end would be mispredicted
    // every other rate.
    RateCounts counts{};
    for (uint32_t rate = first; rate <= end; ++rate) {
        quotients[rate + kReach + 1] = eightFold / (rate + kReach + 1);
        // Where E / (b + 1) is 4 or more below E / b, one of the four highest times clocks
        // produces b itself at most rates.
        const uint32_t atRate = quotients[rate];
        const uint32_t aboveRate = quotients[rate + 1];
        uint8_t timesClock =
            atRate - aboveRate >= 4 ? ExactTopTimesClock(splits, atRate, aboveRate) : 0;
        if (timesClock == 0) {
            timesClock = DenseLowRateTimesClock(splits, rate, quotients);
        }
        ++counts[timesClock];
    }
    AddCounts(counts, tally);
}

}  // namespace

void KeepLowRateSplitSteps(uint32_t clock) {
    if (kSurveyTimeSavers && clock >= kHighestTimesClock * kLowRatesEnd &&
        CLowRateSplits::HasSteps(clock * 8u)) {
        const CLowRateSplits steps(clock * 8u);
    }
}

uint32_t TallyCurrentUpTo10000(uint32_t clock, uint32_t first, uint32_t last, SurveyTally& tally) {
    const uint32_t end = std::min(last, kLowRatesEnd);
    if (first == 0 || first > end) {
        return first;
    }
    const uint32_t eightFold = clock * 8u;  // low 32 bits
    const LowRateBounds bounds{eightFold,
                               eightFold / static_cast<uint32_t>(kUnwrappedProduced + 1)};
    KeptSplits& splits = SharedKeptSplits();
    // Every times clock is tried at every rate up to 10000 from 160,000 Hz on.
    if (!kSurveyTimeSavers || clock < kHighestTimesClock * kLowRatesEnd ||
        !CLowRateSplits::HasSteps(eightFold)) {
        TallyRateByRate(
            eightFold, first, end, tally,
            [clock, &bounds, &splits](uint32_t rate, uint32_t atRate, uint32_t aboveRate) {
                return LowRateTimesClock(clock, bounds, rate, atRate, aboveRate, splits);
            });
        return end + 1;
    }
    const CLowRateSplits steps(eightFold);
    const uint32_t denseFirst = std::max(first, CLowRateSplits::DenseFirstOf(eightFold));
    if (first < denseFirst) {
        // Counted as the dense rates are: the answers change about every other rate here too.
        RateCounts counts{};
        uint32_t atRate = eightFold / first;
        for (uint32_t rate = first; rate <= std::min(end, denseFirst - 1); ++rate) {
            const uint32_t aboveRate = eightFold / (rate + 1);
            uint8_t timesClock =
                atRate / 13 <= steps.Highest() ? ExactTopTimesClock(steps, atRate, aboveRate) : 0;
            if (timesClock == 0) {
                timesClock = LowRateTimesClock(clock, bounds, rate, atRate, aboveRate, splits);
            }
            ++counts[timesClock];
            atRate = aboveRate;
        }
        AddCounts(counts, tally);
    }
    if (denseFirst <= end) {
        TallyDenseLowRates(steps, denseFirst, end, tally);
    }
    return end + 1;
}
