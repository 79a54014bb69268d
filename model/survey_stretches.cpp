// SPDX-License-Identifier: GPL-3.0-or-later
// The survey's stretches that need no finder: the legacy algorithm's stretches accepted
// whatever the split, and the current search's answers at the rates up to 10000 (see
// search_stretch.h).
#include <algorithm>
#include <array>
#include <cmath>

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
    // Every m up to E / (b + 1) produces more than b, every m above E / b less. The nearest on
    // each side is accepted when any on that side is (the window is exact: p stays at most
    // 42,949,672); its produced rate is p = E / m, which another m gives too while m (p + 1) > E
    // above b, m p <= E below.
    uint32_t aboveTimes = 0;
    uint32_t belowTimes = 0;
    uint32_t aboveProduced = 0;
    uint32_t belowProduced = 0;
    if (nearestAbove != 0) {
        aboveProduced = eightFold / nearestAbove;
        if (uint64_t{aboveProduced} * 100 <= uint64_t{rate} * 101) {
            for (uint32_t t = highest; aboveTimes == 0; --t) {
                if (products[t] - 1u < aboveRate &&
                    uint64_t{products[t]} * (aboveProduced + 1) > eightFold) {
                    aboveTimes = t;
                }
            }
        }
    }
    if (nearestBelow != UINT32_MAX) {
        belowProduced = eightFold / nearestBelow;
        if (uint64_t{belowProduced} * 100 >= uint64_t{rate} * 99) {
            for (uint32_t t = highest; belowTimes == 0; --t) {
                if (products[t] > atRate && uint64_t{products[t]} * belowProduced <= eightFold) {
                    belowTimes = t;
                }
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
    KeptSplits& splits = SharedKeptSplits();
    TallyRateByRate(eightFold, first, end, tally,
                    [clock, &bounds, &splits](uint32_t rate, uint32_t atRate, uint32_t aboveRate) {
                        return LowRateTimesClock(clock, bounds, rate, atRate, aboveRate, splits);
                    });
    return end + 1;
}
