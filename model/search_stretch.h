// SPDX-License-Identifier: GPL-3.0-or-later
// The searches' fast path, private to the model: stretches of neighbouring rates over which a
// search gives one and the same answer, so that the neighbour searches skip refused stretches
// and the survey counts each stretch at once. Everything outside the model reaches it through
// FindKnownAnswer and TallySearchAnswers (model/uart.h).
//
// What it guarantees. For a clock C and a rate b, the stretch it returns holds b, and for every
// rate of it
//   - Current(): CUart950::FindBestSettings at clock C gives the stretch's verdict and, when it
//     accepts, the stretch's triple;
//   - Legacy(): LegacyFindSettings at module clock C gives the stretch's verdict and writes
//     the stretch's outputs.
// It follows the searches' 32-bit arithmetic as it is, wrap-arounds included, so it covers every
// rate at every clock. Let E be C x 8 in 32 bits (wrapped or not). Every rate above C / 4 is
// refused (no times clock is tried), and for the current search every rate above E / 32 (each
// combined value is below 8). For a rate b up to C / 4 every times clock t the current search
// tries has b x t <= C, so the combined value E / (b t), the split and the produced rate
// E / (d t p) are exact; the legacy algorithm's 16 at a quotient of 15 can make b x t wrap
// (from clocks of 15 x 2^28 Hz), and the combined value follows the wrapped product. What may
// wrap besides is the window's 100 x p, 101 x b and 99 x b, and the deviation's ratio.
//
// How a stretch is bounded:
//   - the quotient q = C / b is the same over (C / (q + 1), C / q], so the same times clocks are
//     tried; every one from 16 down below C / 16;
//   - for each times clock t the combined value E / (b t), b x t in 32 bits, is the same over a
//     run of rates, so CalcPrescaler gives the same triple and the same produced rate p;
//   - while no product wraps (p <= 42,949,672 and b <= 42,524,428) the window accepts exactly
//     the rates ceil(100 p / 101) to floor(100 p / 99), so the stretch lies wholly inside or
//     wholly outside it. Beyond, the window compares 100 p mod 2^32 with 101 b mod 2^32 (b below
//     p) or 99 b mod 2^32 (b above p); over the rates on one side of p whose product has the
//     same high word k, the product is f b - k 2^32 and grows with b, so one threshold splits
//     them into refused and accepted;
//   - when a triple is accepted its deviation must not change: above 10000 the ratio is
//     (100 p mod 2^32) / (b / 1000), so the stretch keeps the rate's thousands and the side of
//     p it lies on; at or below 10000 it depends on the rate itself, and the stretch is the one
//     rate.
//
// What the survey counts (TallySearchAnswers) needs less: a search's verdict and, when it
// accepts, its times clock. For the legacy algorithm, outside the stretches below, the answer
// follows the runs of the combined value: over one run its split and produced rate p stay, and
// while no product of the window wraps it accepts exactly the run's rates from
// ceil(100 p / 101) to floor(100 p / 99). A stretch of that answer may span many combined
// values. Over one quotient's rates it tries one times clock t, and while C x 8 = E
// fits 32 bits, b <= 42,524,428 and, for a rate b,
//   (a) 101 t b <= E,
//   (b) V = E / (b t) is at most 524,280, that is b > E / (524,281 t),
//   (c) g(b) = (E - 700 t) b - 693 t b^2 - 100 E >= 0,
// it accepts b, whatever the split makes of V: the split works on some V' from V to V + 7 and
// cuts no divisor (V' / 8 <= 65535), so the produced rate p = E / (t V') lies between
// E / (t (V + 7)) - 1 and E / (t V). With V > E / (b t) - 1, E / (t V) < E b / (E - t b),
// which (a) keeps at most 1.01 b; with V <= E / (b t), E / (t (V + 7)) >= E b / (E + 7 t b), and
// 100 (E b / (E + 7 t b) - 1) >= 99 b is (c). (a) also gives V >= 101, and no product of the
// window wraps. (a) and (b) hold on a stretch of rates, and g is concave, so (c) holds between
// any two rates where it holds: LegacyRatesOf checks (c) exactly at both ends of the stretch it
// gives.
//
// The current search at a rate b up to 10000, where its deviation depends on the rate itself, is
// judged rate by rate: its stretches of one answer there are short (at 18 MHz 7,132 over the 10,000
// rates, at 200 MHz 5,444), so that finding where one ends would cost as much as judging its rates.
// It takes no division per times clock. b t <= C, so the combined value is (E / b) / t, and a
// triple's register product m = d t p (at most 65535 x 16 x 255) produces E / m, which is b exactly
// when E / (b + 1) < m <= E / b, above b when m is at most E / (b + 1), below b when m is above
// E / b: comparisons of m. While the produced rate stays at most 42,949,672 the window's products
// do not wrap, and for b <= 10000 the accepted ratio p x 100000 / b does not either; one produced
// rate more moves it by 100000 / b >= 10, so on each side of b the deviation grows strictly with
// the distance from b, and every produced rate but b itself has a deviation of at least 1. The
// search keeps the first triple of the smallest deviation, trying the times clocks from the highest
// down, so it chooses: the highest times clock that produces b itself, and no lower one need be
// split; else of the nearest produced rates above and below b (the largest m up to E / (b + 1), the
// smallest above E / b), the one with the smaller deviation, each with the highest times clock that
// produces it, and on a tie the higher of the two. The nearest on a side is accepted when any on
// that side is, its produced rate p is E / m, and another m on that side produces p too exactly
// when m (p + 1) > E above b, m p <= E below: products again. A product that produces more than
// 42,949,672 (a divisor cut to 16 bits, from clocks of 171,798,692 Hz) leaves the rate to the loop
// as written. Neighbouring rates of one answer are counted as one stretch.
//
// At clocks whose combined values of 16 at 10000 are at least 256, the kept split steps (below)
// of every value up to about the square root of E are kept at once, by a sieve of the powers of
// the primes up to 37: from 256 up the split keeps a value V exactly when V's part of those
// primes, s, is at least 8 or V / s is at most 255, else it moves to the next value that does,
// at most 7 up (a multiple of 8 always does), and it cuts no divisor there, so m = t (V + step).
// From the square root of E / 16 on (where E / b^2 <= 16) every times clock's value is among
// them: each is judged without a branch, and the nearest produced rates within 15 of b are
// placed by the quotients E / (b + j) and E / (b - j) of the rates around b, kept as the rates
// go by. Below that root a value that the split keeps mostly produces b itself, and the times
// clocks 16 to 13 are judged so while their values are among them (down to about 4/13 of the
// root): the highest of them that produces b is the answer, and only where none does is the
// rate judged as above. Those rates are counted one by one, by times clock.
//
// Above 10000, where the times clocks' combined values together change about 1.7 times a rate
// or more often (up to the square root of E, and at most E / 12800), the current search is
// judged rate by rate in the same way. There every times clock's combined value V = E / (b t) is at
// least 800, so the split moves it up by at most 7, to V' (a multiple of 8 always splits), cuts no
// divisor (V' / 7 < 65536; a prescaler is at least 7) and multiplies back to V' itself. A triple of
// V' = V produces p = E / (t V) in [b, b (V + 1) / V), inside the window; one of V' > V
// produces p <= E / (t (V + 1)) < b and p > b V / (V + 7) - 1 >= 0.99 b: every triple is
// accepted, and nothing wraps. With k = b / 1000 the deviation of p != b is
// (floor(100 p / k) - 100000) / 10 above b, growing with p, and below it
// ((100000 - floor(100 p / k)) mod 2^32) / 10, falling with p while the ratio stays at most
// 100000 and above 429,000,000 beyond, where it loses to any other. So a deviation of 0 is read
// from bounds of m per thousands, and otherwise only the nearest produced rates on each side
// (the unwrapped ones below) are divided out, and the highest times clock whose m lies within
// the smallest deviation's bounds wins.
//
// Above 10000 each times clock's candidate keeps its verdict while its combined value and the
// side of its window stay, and its deviation while the side of its produced rate and the rate's
// thousands stay as well (as for Current()). The answer holds up to the first rate where one
// of them moves for some times clock, and only the times clocks whose candidate moved there are
// judged anew, from its run's end E / (V t). Where the divisor and prescaler multiply to V itself
// (for a value up to 255, divisor 1 and prescaler V) the produced rate is that end; a run's next
// value, V - 1, is confirmed by (V - 1) t b <= E. Values that the split moves up to one and the
// same value V' produce one rate, E / (t V'), below each of their runs: the candidate keeps its
// verdict and deviation across all of their runs, which count as one, from the highest of them
// down to the lowest whose step the table of split steps holds. The thousands matter only where two
// or more candidates are accepted (one alone is the answer whatever its deviation), and not always
// there: with k the rate's thousands, a produced rate p above the rate has the deviation
// (floor(100 p / k) - 100000) / 10 = floor(10 p / k) - 10000, which grows with p. While every
// accepted produced rate lies above the rate, the nearest one, n, with the highest times clock
// among those that produce it, wins against every lower times clock at every k (its deviation
// is not larger, and a tie keeps the higher times clock), and against a higher one at every k up
// to 10 (p - n) (there 10 p / k - 10 n / k >= 1, so its deviation is strictly smaller): its answer
// holds for the thousands up to the smallest 10 (p - n) of the higher times clocks, or the rate's
// own where that is below it. A deviation is taken in the thousands its candidate is judged in,
// and the accepted ones of an earlier thousands anew where the thousands first moves. Below its
// produced rate p (its run's end) a candidate keeps its deviation up to p - 1, and at p it is 0:
// where the answer up to p - 1 is that candidate's, it holds at p as well, since every other
// candidate keeps its deviation there (not smaller, and where as small, of a lower times clock),
// or falls to 0 with the same p and loses the same tie; otherwise p is judged on its own.
// From clocks of 171,798,692 Hz a small combined value (9 at times clock 4 near the top rates)
// produces more than 42,949,672, above every rate the walk counts (up to 42,524,428): the window
// then compares 100 p mod 2^32 with 101 b, which does not wrap, and accepts the rates from
// (100 p mod 2^32) / 101 rounded up; its deviation, taken from the wrapped 100 p as the search
// takes it, does not grow with p, so where such a candidate is accepted the thousands ends a
// stretch.
#pragma once

#ifndef VELTRANE_MODEL_INTERNALS
#error "model/search_stretch.h is private to the model library"
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "model/search_rules.h"
#include "model/uart.h"

// The window's products fit 32 bits up to these: 100 x p for a produced rate p, 101 x b (and
// 99 x b) for a rate b.
constexpr uint64_t kUnwrappedProduced = UINT32_MAX / 100;  // 42,949,672
constexpr uint64_t kUnwrappedRate = UINT32_MAX / 101;      // 42,524,428
// The survey's stretches stop where the window's products could wrap (see above).
constexpr uint32_t kHighestUnwrappedClock = UINT32_MAX / 8;  // 536,870,911 Hz

// The page's module (WebAssembly) has a size limit: it leaves out the survey's paths that only
// save time (the rates up to 10000 judged from a table of split steps, the dense rates above
// 10000 judged one by one, the split steps found by divisibility, the legacy algorithm's runs
// counted one by one and the deviations divided by a multiplication) and takes the paths they
// fall back to, which give the same answers.
#ifdef __EMSCRIPTEN__
constexpr bool kSurveyTimeSavers = false;
#else
constexpr bool kSurveyTimeSavers = true;
#endif

// CUart950::SplitDivisor depends on the combined value alone, and the runs of the low rates,
// one rate each, split the same values again and again (at 18 MHz the 130,000 runs of the
// rates up to 10000 have 17,960 values): the splits are kept, in one table that every thread
// shares. Each times clock meets a value at a rate of its own, often in another thread's block
// of rates, and kept per thread, four threads split 60 % more values than one. Which of two
// threads' splits a place keeps makes no difference.
//
// The counts need of a split only its register product, and below kDirectSplitsEnd a split
// cuts no divisor (a prescaler is at least 7, so the divisor is at most (2^18 + 7) / 7) and
// multiplies back to the value it moved up to, V to V + 7: there a byte per value keeps that
// step, 0 until the value is first met (1 + the step after), so that a value's place is fixed
// and the dense rates' values (from about 3,500 to 40,000 at 200 MHz) do not thrash. Beyond it,
// and where the divisor and prescaler themselves are wanted, a hashed slot keeps the last split
// of its values: one atomic word, the value with its split (0: none kept), so that a thread
// reads a whole split or none.
constexpr uint32_t kDirectSplitsEnd = uint32_t{1} << 18;
constexpr size_t kKeptSplits = size_t{1} << 14;
struct KeptSplits {
    std::array<std::atomic<uint8_t>, kDirectSplitsEnd> steps{};  // by value, from 256 up
    std::array<std::atomic<uint64_t>, kKeptSplits> slots{};      // by value mod kKeptSplits
};

// The kept splits of every thread.
KeptSplits& SharedKeptSplits();

// SplitCombinedValue of a value above 255, kept.
inline void SplitKept(uint32_t value, uint16_t& divisor, uint8_t& prescaler,
                      KeptSplits& splits = SharedKeptSplits()) {
    std::atomic<uint64_t>& slot = splits.slots[value % kKeptSplits];
    const uint64_t kept = slot.load(std::memory_order_relaxed);
    if (static_cast<uint32_t>(kept) == value) {
        divisor = static_cast<uint16_t>(kept >> 32);
        prescaler = static_cast<uint8_t>(kept >> 48);
        return;
    }
    divisor = SplitCombinedValue(value, prescaler);
    slot.store(value | uint64_t{divisor} << 32 | uint64_t{prescaler} << 48,
               std::memory_order_relaxed);
}

// The largest value that may split otherwise than SplitTakesAsItIs says: 8 x 255.
constexpr uint32_t kPlainSplitsEnd = 2040;

// Whether SplitCombinedValue takes a value above 2040 as it is rather than a larger one. It
// divides the primes 2 to 37 out of the value while it stays above 255, and takes it where what
// is left is at most 255 or what it divided out is at least 8. A value above 8 x 255 whose part
// made of those primes is at most 7 stays above 255 throughout: it is taken exactly when that
// part is at least 8, that is when it is a multiple of one of the primes 11 to 37 or of 8, 9,
// 10, 12, 14, 15, 21, 25, 35 or 49 (every product of 2, 3, 5 and 7 from 8 up is a multiple of
// one of those).
//
// The residues modulo 2520 = 8 x 9 x 5 x 7 of the multiples of 8, 9, 10, 12, 14, 15, 21 and 35
// are kept as bits, so that the likeliest divisors take one look-up.
inline constexpr std::array<uint64_t, 40> kTakenResidues = [] {
    std::array<uint64_t, 40> bits{};
    for (uint32_t residue = 0; residue < 2520; ++residue) {
        for (const uint32_t divisor : {8u, 9u, 10u, 12u, 14u, 15u, 21u, 35u}) {
            if (residue % divisor == 0) {
                bits[residue / 64] |= uint64_t{1} << (residue % 64);
            }
        }
    }
    return bits;
}();
// The other divisors, whose multiples are taken too.
inline constexpr std::array<uint32_t, 10> kTakenDivisors = {11, 13, 17, 19, 23, 25, 29, 31, 37, 49};
template <size_t... i>
bool IsMultipleOfTakenDivisor(uint32_t value, std::index_sequence<i...>) {
    return ((value % kTakenDivisors[i] == 0) || ...);  // constant divisors: no division
}
inline bool SplitTakesAsItIs(uint32_t value) {
    // Then a multiplication and a comparison each, the likeliest first.
    const uint32_t residue = value % 2520;
    return (kTakenResidues[residue / 64] >> (residue % 64) & 1u) != 0 ||
           IsMultipleOfTakenDivisor(value, std::make_index_sequence<kTakenDivisors.size()>{});
}

// 1 + the step of a value from 256 up to kDirectSplitsEnd not yet kept, which it keeps, with
// those of the values after it up to the one it moved to: they move to the same one.
uint8_t KeepSplitStep(uint32_t value, KeptSplits& splits);

// The step by which the split moves a value from 256 up to kDirectSplitsEnd, kept once found.
inline uint32_t SplitStepOf(uint32_t value, KeptSplits& splits) {
    const uint32_t kept = splits.steps[value].load(std::memory_order_relaxed);
    return (kept != 0 ? kept : KeepSplitStep(value, splits)) - 1u;
}

// The register product d t p of the triple that CalcPrescaler gives for a combined value from
// 256 up to kDirectSplitsEnd at times clock t.
inline uint32_t DirectTripleProduct(uint32_t combined, uint32_t t, KeptSplits& splits) {
    return t * (combined + SplitStepOf(combined, splits));
}

// The register product d t p of the triple that CalcPrescaler gives for a combined value at
// times clock t, 0 where there is none to judge (a value below 8, a divisor cut to 0).
inline uint32_t TripleProduct(uint32_t combined, uint32_t t, KeptSplits& splits) {
    if (combined < 8) {
        return 0;
    }
    if (combined <= 255) {
        return t * combined;  // divisor 1, prescaler V
    }
    if (combined < kDirectSplitsEnd) {
        return DirectTripleProduct(combined, t, splits);
    }
    uint16_t divisor = 0;
    uint8_t prescaler = 0;
    SplitKept(combined, divisor, prescaler, splits);
    return uint32_t{divisor} * t * prescaler;  // at most 65535 x 16 x 255
}

// value / t for a times clock t from 4 to 16, each by a constant: no division instruction.
inline uint32_t DivideByTimesClock(uint32_t value, uint32_t t) {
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

// Adds the current search's answers for the rates first to end (first <= end < 2^32 - 1) to
// tally, each judged on its own by timesClockOf(rate, E / rate, E / (rate + 1)), its times
// clock or 0 for a refusal, and neighbouring rates of one answer at once.
template <typename TimesClockOf>
void TallyRateByRate(uint32_t eightFold, uint32_t first, uint32_t end, SurveyTally& tally,
                     const TimesClockOf& timesClockOf) {
    uint32_t atRate = eightFold / first;
    uint32_t stretchFirst = first;
    uint8_t stretchTimes = 0;
    for (uint32_t rate = first; rate <= end; ++rate) {
        const uint32_t aboveRate = eightFold / (rate + 1);
        const uint8_t timesClock = timesClockOf(rate, atRate, aboveRate);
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
}

// Register products m = d t p by times clock, 0 where a times clock has none.
using ProductsByTimesClock = std::array<uint32_t, kHighestTimesClock + 1>;

// A range of register products, (low, high]: empty where high is at most low.
struct ProductRange {
    uint32_t low = 0;
    uint32_t high = 0;
};

// The times clocks from kLowestTimesClock up to highest whose product lies in either range, as
// bits by times clock.
inline uint32_t TimesClocksWithin(const ProductsByTimesClock& products, uint32_t highest,
                                  ProductRange first, ProductRange second = {}) {
    const uint32_t firstWidth = first.high > first.low ? first.high - first.low : 0;
    const uint32_t secondWidth = second.high > second.low ? second.high - second.low : 0;
    uint32_t within = 0;
    for (uint32_t t = kLowestTimesClock; t <= highest; ++t) {
        // Unsigned differences on purpose: m - low - 1 < high - low exactly for m in (low, high].
        const bool inFirst = products[t] - first.low - 1u < firstWidth;
        const bool inSecond = products[t] - second.low - 1u < secondWidth;
        within |= uint32_t{inFirst || inSecond} << t;
    }
    return within;
}

// The highest times clock of a set of bits by times clock, 0 for none.
inline uint32_t HighestOf(uint32_t timesClocks) {
    return timesClocks == 0 ? 0 : static_cast<uint32_t>(std::bit_width(timesClocks)) - 1;
}

// Counts of rates by times clock, 0 for the refused ones.
using RateCounts = std::array<uint32_t, kHighestTimesClock + 1>;
inline void AddCounts(const RateCounts& counts, SurveyTally& tally) {
    for (uint32_t t = 0; t <= kHighestTimesClock; ++t) {
        tally.Add(counts[t], t != 0, static_cast<uint8_t>(t));
    }
}

// The rates a clock's searches refuse outright (see above).
struct RefusedRates {
    uint32_t quarter = 0;       // C / 4: both searches refuse every rate above it
    uint32_t refusedAbove = 0;  // the current search refuses every rate above it (at most C / 4)

    static RefusedRates Of(uint32_t clock) {
        // Above E / 32 every times clock t the search tries gives b x t > E / 8 without
        // wrapping (t <= C / b), so a combined value below 8.
        const uint32_t eightFold = clock * 8u;  // low 32 bits
        return {clock / 4, std::min(clock / 4, eightFold / 32)};
    }
};

// The legacy algorithm's times clock over the rates of one quotient, and the stretch of them it
// accepts whatever the split (conditions (a) to (c) above; empty where they do not hold).
struct LegacyTimesClockRates {
    uint32_t first = 1;  // the rates with rate's quotient
    uint32_t last = 0;
    uint8_t timesClock = 0;
    uint32_t acceptedFirst = 1;  // accepted for certain; empty while acceptedFirst > acceptedLast
    uint32_t acceptedLast = 0;
};
// For a rate from 1 to clock / 4.
LegacyTimesClockRates LegacyRatesOf(uint32_t clock, uint32_t rate);
// Adds the legacy algorithm's answers for the rates first to last (not 0), all of one quotient
// whose times clock is timesClock, at a clock whose E = C x 8 fits 32 bits, to tally, a run of
// one combined value at a time: the rate after the last one added. It stops at a run whose
// window's products could wrap (a produced rate above 42,949,672 or a rate above 42,524,428),
// which is left to the stretch finder.
uint32_t TallyLegacyRuns(uint32_t clock, uint32_t first, uint32_t last, uint8_t timesClock,
                         SurveyTally& tally);

// FindBestSettings' times clock for a rate (not 0) at clock, 0 when it refuses; the splits are
// kept (SharedKeptSplits).
uint8_t CurrentTimesClockOf(uint32_t clock, uint32_t rate);

// The rates up to it whose deviation depends on the rate itself.
constexpr uint32_t kLowRatesEnd = 10000;
// Adds the current search's answers for the rates from first (not 0) to last, as far as
// kLowRatesEnd, to tally, a stretch of one answer at a time: the rate after the last one added.
uint32_t TallyCurrentUpTo10000(uint32_t clock, uint32_t first, uint32_t last, SurveyTally& tally);
// Keeps at once the split steps that TallyCurrentUpTo10000 keeps at once at clock, as its first
// count would.
void KeepLowRateSplitSteps(uint32_t clock);

class CStretchFinder {
public:
    explicit CStretchFinder(uint32_t clock);

    uint32_t Clock() const { return m_clock; }
    // The stretch of a rate (not 0) for the current search and for the legacy algorithm.
    SearchAnswer Current(uint32_t rate);
    SearchAnswer Legacy(uint32_t rate);
    // Adds the current search's answers for the rates from first (above 10000) to last to
    // tally, as far as 101 x the rate fits 32 bits: the rate after the last one added (first when
    // there is none).
    uint64_t TallyCurrent(uint32_t first, uint32_t last, SurveyTally& tally);

private:
    // What CalcPrescaler gives for one times clock over a run of rates with one combined value.
    struct Run {
        uint32_t first = 1;  // empty while first > last
        uint32_t last = 0;
        uint16_t divisor = 0;
        uint8_t prescaler = 0;
        bool split = false;     // the combined value is at least 8: CalcPrescaler gives a triple
        uint32_t produced = 0;  // 0 without a triple to judge (no split, or a register of 0)
    };
    const Run& RunOf(uint32_t rate, uint8_t timesClock);
    // The rates sharing rate's quotient: the same times clocks are tried.
    void ClipToQuotient(uint32_t rate, uint64_t& first, uint64_t& last) const;
    // Keeps the stretch inside or outside the window of run's produced rate, as the 32-bit
    // comparison decides it; tells whether rate is inside.
    static bool ClipToWindow(const Run& run, uint32_t rate, uint64_t& first, uint64_t& last);
    SearchAnswer Make(uint64_t first, uint64_t last) const;
    // The refused stretch above refusedAbove, or nothing and the bounds a stretch starts from:
    // rate's quotient, up to refusedAbove.
    std::optional<SearchAnswer> Begin(uint32_t rate, uint32_t refusedAbove, uint64_t& first,
                                      uint64_t& last) const;

    uint32_t m_clock;
    RefusedRates m_refused;
    std::array<Run, kHighestTimesClock + 1> m_runs{};
};
