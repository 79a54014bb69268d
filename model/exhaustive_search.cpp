// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/exhaustive_search.h"

#include <algorithm>
#include <numeric>
#include <queue>

#include "model/int128.h"
#include "model/register_products.h"
#include "model/registers.h"
#include "model/wide_integer.h"

// Notation. E = 800 x clock (below 2^42); a register product R = divisor x times clock x
// prescaler is producible when some triple has it. R lies in rate b's window exactly when
// 99 b R <= E <= 101 b R, that is when ceil(E / (101 b)) <= R <= floor(E / (99 b)). Turned
// round, the rates whose window holds R are W(R) = [ceil(E / (101 R)), floor(E / (99 R))];
// both ends fall as R grows.
//
// Why the neighbour rates need no stepping. Every producible R <= floor(E / (99 (b + 1))) has
// W(R) reaching b + 1 or higher, and the largest such R has the lowest start of them all: the
// nearest reachable rate above b is max(b + 1, start of its W) when that W holds it. Only a
// window narrower than one rate (rates below about 50) can hold none: then no rate below its
// start is reachable either, and the search goes on from there. Downwards, the mirror image:
// the smallest producible R >= ceil(E / (101 (b - 1))) gives min(b - 1, end of its W).
//
// A window around an exact rate r = N / D that need not be whole (a far end's): R lies in it
// when 99 N R <= E D <= 101 N R, and the distance is |8 clock D - N R| / (N R); a whole rate b
// is b / 1. A budget stays relative to a whole reference rate b near r (r rounded).
//
// Sizes. Inside a window b R <= E / 99 < 2^36 (with a reference b within half a baud of an r
// of at least 0.9, below 2^37), and N R, 8 clock D below 2^63 for N below 2^35 and D below
// 2^28, so |8 clock D - N R| < 2^57 and a cross product of it with a register product stays
// below 2^85.

namespace {

using Wide = Int128;

uint64_t Hundredfold(uint32_t clock) {
    return uint64_t{clock} * 800;
}

// The register products rate's window accepts: [lowest, highest], empty when lowest > highest.
struct ProductRange {
    uint64_t lowest;
    uint64_t highest;
};

ProductRange AcceptedProducts(uint32_t clock, uint32_t rate) {
    const uint64_t e = Hundredfold(clock);
    return {(e + 101 * uint64_t{rate} - 1) / (101 * uint64_t{rate}), e / (99 * uint64_t{rate})};
}

// The rate searched, exactly N / D, and the whole rate a budget is relative to.
struct Searched {
    uint64_t numerator;
    uint64_t denominator;
    uint32_t reference;
};

Searched WholeRate(uint32_t rate) {
    return {rate, 1, rate};
}

ProductRange AcceptedProducts(uint32_t clock, const Searched& rate) {
    if (rate.denominator == 1 && rate.numerator <= UINT32_MAX) {
        return AcceptedProducts(clock, static_cast<uint32_t>(rate.numerator));
    }
    // E D below 2^70.
    const Wide e = Wide{Hundredfold(clock)} * Wide{rate.denominator};
    const Wide low = Wide{101} * Wide{rate.numerator};
    const Wide high = Wide{99} * Wide{rate.numerator};
    return {static_cast<uint64_t>((e + low - 1) / low), static_cast<uint64_t>(e / high)};
}

// W(R): the rates whose window accepts the register product R (R at least 1).
struct RateRange {
    uint64_t lowest;
    uint64_t highest;
};

RateRange RatesAccepting(uint32_t clock, uint64_t product) {
    const uint64_t e = Hundredfold(clock);
    return {(e + 101 * product - 1) / (101 * product), e / (99 * product)};
}

// One candidate setting: its relative error |8 clock D - N R| / (N R) as the error and R, and
// for its margin b R and 8 clock (b the reference).
struct Candidate {
    uint32_t timesClock;
    uint32_t prescaler;
    uint32_t divisor;
    uint64_t registers;  // R
    uint64_t error;      // |8 clock D - N R|
    uint64_t target;     // b R
    uint64_t eightFold;  // 8 clock
};

Candidate MakeCandidate(uint32_t clock, const Searched& rate, uint32_t t, uint32_t prescaler,
                        uint32_t divisor) {
    const uint64_t registers = uint64_t{divisor} * t * prescaler;
    const uint64_t eightFold = uint64_t{clock} * 8;
    const uint64_t exact = rate.numerator * registers;
    const uint64_t scaled = eightFold * rate.denominator;
    return {t,
            prescaler,
            divisor,
            registers,
            scaled > exact ? scaled - exact : exact - scaled,
            uint64_t{rate.reference} * registers,
            eightFold};
}

// A candidate's margin under budget, over b R x 2^kBudgetBits: with rho = 8 clock / (b R),
// min(highest - rho, rho - lowest) x b R x 2^kBudgetBits. Below 2^86 in magnitude for the
// rates ranked (b R < 2^37, the budget below 2^51).
Wide MarginOver(const Candidate& c, const TimesClockBudget& budget) {
    const Wide rho = Wide{c.eightFold} * PowerOfTwo<kBudgetBits>();
    const Wide target = c.target;
    return std::min(Wide{budget.highest[c.timesClock]} * target - rho,
                    rho - Wide{budget.lowest[c.timesClock]} * target);
}

// The sign of margin(a) - margin(b): m_a / c_a against m_b / c_b, cross-multiplied (below
// 2^123).
int CompareCandidateMargins(const Candidate& a, const Candidate& b,
                            const TimesClockBudget& budget) {
    const Wide left = MarginOver(a, budget) * Wide{b.target};
    const Wide right = MarginOver(b, budget) * Wide{a.target};
    return left < right ? -1 : left > right ? 1 : 0;
}

// Whether a ranks before b: the larger margin when budget is given, then the smaller relative
// error, the higher times clock, the lower prescaler, the lower divisor.
bool RanksBefore(const Candidate& a, const Candidate& b, const TimesClockBudget* budget) {
    if (budget != nullptr) {
        const int margins = CompareCandidateMargins(a, b, *budget);
        if (margins != 0) {
            return margins > 0;
        }
    }
    // e_a / (N R_a) against e_b / (N R_b): below 2^85, see the sizes above.
    const Wide errorA = Wide{a.error} * Wide{b.registers};
    const Wide errorB = Wide{b.error} * Wide{a.registers};
    if (errorA != errorB) {
        return errorA < errorB;
    }
    if (a.timesClock != b.timesClock) {
        return a.timesClock > b.timesClock;
    }
    if (a.prescaler != b.prescaler) {
        return a.prescaler < b.prescaler;
    }
    return a.divisor < b.divisor;
}

UartSettings SettingsOf(const Candidate& c) {
    return {static_cast<uint16_t>(c.divisor), static_cast<uint8_t>(c.timesClock),
            static_cast<uint8_t>(c.prescaler)};
}

// 1 / (t x prescaler), from a table made once.
double Reciprocal(uint32_t t, uint32_t prescaler) {
    using Row = std::array<double, kHighestPrescaler + 1>;
    static const std::array<Row, kHighestTimesClock + 1> table = [] {
        std::array<Row, kHighestTimesClock + 1> all{};
        for (uint32_t tc = kLowestTimesClock; tc <= kHighestTimesClock; ++tc) {
            for (uint32_t p = kLowestPrescaler; p <= kHighestPrescaler; ++p) {
                all[tc][p] = 1.0 / (tc * p);
            }
        }
        return all;
    }();
    return table[t][prescaler];
}

// Whether divisor x product lies in the accepted range, with the divisor in its register.
bool Accepts(const ProductRange& accepted, uint64_t divisor, uint64_t product) {
    const uint64_t registers = divisor * product;
    return divisor >= kLowestDivisor && divisor <= kHighestDivisor &&
           registers >= accepted.lowest && registers <= accepted.highest;
}

// The register product below which a times clock's rates lie above its best rate: with budget,
// the largest R whose rate 8 clock / R is at least the centre of lowest and highest (relative to
// the reference); without, the largest whose rate is at least the searched rate.
uint64_t CentreProduct(uint32_t clock, const Searched& rate, uint32_t t,
                       const TimesClockBudget* budget) {
    if (budget == nullptr) {
        // 8 clock D / N, below 2^63 over N.
        return uint64_t{clock} * 8 * rate.denominator / rate.numerator;
    }
    // 8 clock / R >= (lowest + highest) / 2^(kBudgetBits + 1) x b.
    const Wide centre = Wide{budget->lowest[t] + budget->highest[t]} * Wide{rate.reference};
    if (centre == 0) {
        return UINT32_MAX;
    }
    const Wide product = Wide{uint64_t{clock} * 8} * PowerOfTwo<kBudgetBits + 1>() / centre;
    return static_cast<uint64_t>(std::min(product, Wide{UINT32_MAX}));
}

// For each prescaler of times clock t, the two runs of accepted divisors moving away from the
// times clock's best rate (the searched rate without budget), split at its centre product
// (CentreProduct): downwards from the last divisor whose R is at most it, upwards from the
// next, each started at the window's edge when that rate lies outside the window (0 for a run
// that is empty); visit returns false when it wants no more prescalers. Each run's distance to
// that rate grows step by step, and a run ends at the first divisor outside the window. Only
// the prescalers that some divisor takes into the window are looked at: t p at most the
// window's top (divisor 1) and 65535 t p at least its bottom. No division per pair as a rule:
// floor(X / (t p)) is taken through the pair's reciprocal and corrected.
template <typename Visit>
void ForEachNearestDivisors(const ProductRange& accepted, uint32_t t, uint64_t centreProduct,
                            Visit visit) {
    const uint64_t widest = uint64_t{kHighestDivisor} * t;
    const uint64_t first =
        std::max<uint64_t>(kLowestPrescaler, (accepted.lowest + widest - 1) / widest);
    const uint64_t last = std::min<uint64_t>(kHighestPrescaler, accepted.highest / t);
    const auto x = static_cast<double>(centreProduct);
    for (auto prescaler = static_cast<uint32_t>(first); prescaler <= last; ++prescaler) {
        const uint64_t product = uint64_t{t} * prescaler;
        // x < 2^36 and the quotient below 2^31: the estimate is off by at most one.
        uint64_t split = static_cast<uint64_t>(x * Reciprocal(t, prescaler));
        if (split * product > centreProduct) {
            --split;
        } else if ((split + 1) * product <= centreProduct) {
            ++split;
        }
        // Past the last divisor the run downwards starts at the last one.
        uint64_t down = std::min<uint64_t>(split, kHighestDivisor);
        uint64_t up = split + 1;
        // A best rate outside the window: the runs start at its edges.
        if (down * product > accepted.highest) {
            down = accepted.highest / product;
        }
        if (up * product < accepted.lowest) {
            up = (accepted.lowest + product - 1) / product;
        }
        const bool downward = Accepts(accepted, down, product);
        const bool upward = Accepts(accepted, up, product);
        if ((downward || upward) && !visit(prescaler, downward ? static_cast<uint32_t>(down) : 0u,
                                           upward ? static_cast<uint32_t>(up) : 0u)) {
            break;  // nothing more wanted of this times clock
        }
    }
}

// A run of one times clock and prescaler: its next divisor and its direction.
struct Cursor {
    Candidate next;
    bool upward;
};

}  // namespace

ProducedRate ProducedRateOf(uint32_t clock, const UartSettings& settings) {
    return {uint64_t{clock} * 8, std::max<uint64_t>(1, settings.Registers())};
}

bool IsInWindow(uint32_t clock, const UartSettings& settings, uint32_t rate) {
    return IsInWindow(clock, settings, ProducedRate{rate, 1});
}

namespace {

std::vector<UartSettings> RankSettings(uint32_t clock, const Searched& rate, size_t maxCount,
                                       const TimesClockBudget* budget) {
    std::vector<UartSettings> ranked;
    if (rate.numerator == 0 || rate.reference == 0 || clock == 0 || maxCount == 0) {
        return ranked;
    }
    const auto after = [budget](const Cursor& a, const Cursor& b) {
        return RanksBefore(b.next, a.next, budget);
    };
    const ProductRange accepted = AcceptedProducts(clock, rate);
    std::vector<Cursor> runs;
    for (uint32_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
        ForEachNearestDivisors(
            accepted, t, CentreProduct(clock, rate, t, budget),
            [&](uint32_t prescaler, uint32_t down, uint32_t up) {
                if (down != 0) {
                    runs.push_back({MakeCandidate(clock, rate, t, prescaler, down), false});
                }
                if (up != 0) {
                    runs.push_back({MakeCandidate(clock, rate, t, prescaler, up), true});
                }
                return true;
            });
    }
    std::priority_queue<Cursor, std::vector<Cursor>, decltype(after)> heap(after, std::move(runs));
    while (!heap.empty() && ranked.size() < maxCount) {
        Cursor cursor = heap.top();
        heap.pop();
        ranked.push_back(SettingsOf(cursor.next));
        const uint32_t t = cursor.next.timesClock;
        const uint32_t prescaler = cursor.next.prescaler;
        const uint32_t divisor = cursor.upward ? cursor.next.divisor + 1 : cursor.next.divisor - 1;
        if (Accepts(accepted, divisor, uint64_t{t} * prescaler)) {
            cursor.next = MakeCandidate(clock, rate, t, prescaler, divisor);
            heap.push(cursor);
        }
    }
    return ranked;
}

std::optional<UartSettings> BestSetting(uint32_t clock, const Searched& rate,
                                        const TimesClockBudget* budget) {
    if (rate.numerator == 0 || rate.reference == 0 || clock == 0) {
        return std::nullopt;
    }
    // The best is the first of the ranking's strict total order, whatever order the settings
    // are looked at in, so the search may skip any setting that cannot rank first.
    //
    // Inside one times clock the order needs no margin arithmetic. With rho = 8 clock / (b R)
    // and c the times clock's best rate over b (the centre of lowest and highest; without
    // budget 1), the margin min(highest - rho, rho - lowest) is (highest - lowest) / 2 -
    // |rho - c| exactly, and without budget the relative error is |rho - c|: either way the
    // settings rank by their distance to c, then (equal R, equal error) by the lower
    // prescaler, as the divisor follows from R. A run downwards has R at most the centre
    // product, so rho >= c, one upwards rho < c, and rho falls as R grows: of the side at or
    // above c the largest R ranks first, of the side below the smallest, each the first
    // prescaler to reach it (the prescalers come in rising order). So each times clock offers
    // its nearest setting on each side, and only those meet in the exact comparison.
    //
    // Between times clocks, with budget: none of times clock t has a margin above
    // (highest - lowest) / 2, so once the best so far has more, t is skipped. The times clocks
    // with the widest ranges come first, as their best settings tend to rank first.
    struct Nearest {
        uint64_t registers = 0;  // 0: none yet
        uint32_t prescaler = 0;
        uint32_t divisor = 0;
    };
    std::optional<Candidate> best;
    const auto offer = [&](uint32_t t, const Nearest& nearest) {
        if (nearest.registers == 0) {
            return;
        }
        const Candidate candidate =
            MakeCandidate(clock, rate, t, nearest.prescaler, nearest.divisor);
        if (!best || RanksBefore(candidate, *best, budget)) {
            best = candidate;
        }
    };
    std::array<uint32_t, kHighestTimesClock - kLowestTimesClock + 1> order{};
    std::iota(order.begin(), order.end(), uint32_t{kLowestTimesClock});
    const auto width = [budget](uint32_t t) { return budget->highest[t] - budget->lowest[t]; };
    if (budget != nullptr) {
        std::sort(order.begin(), order.end(),
                  [&width](uint32_t a, uint32_t b) { return width(a) > width(b); });
    }
    const ProductRange accepted = AcceptedProducts(clock, rate);
    for (const uint32_t t : order) {
        // 2 MarginOver(best) > (highest - lowest) b R: below 2^88 either side.
        if (budget != nullptr && best &&
            Wide{2} * MarginOver(*best, *budget) > Wide{width(t)} * Wide{best->target}) {
            continue;
        }
        const uint64_t centreProduct = CentreProduct(clock, rate, t, budget);
        Nearest below;  // the side at or above c: the largest R
        Nearest above;  // the side below c: the smallest R
        ForEachNearestDivisors(
            accepted, t, centreProduct, [&](uint32_t prescaler, uint32_t down, uint32_t up) {
                const uint64_t product = uint64_t{t} * prescaler;
                if (down != 0 && down * product > below.registers) {
                    below = {down * product, prescaler, down};
                }
                if (up != 0 && (above.registers == 0 || up * product < above.registers)) {
                    above = {up * product, prescaler, up};
                }
                // No later prescaler beats a side's setting at the edge of the centre product;
                // without budget an exact rate also ranks before all of the other side.
                const bool belowDone = below.registers == centreProduct;
                const bool exact =
                    below.registers * rate.numerator == uint64_t{clock} * 8 * rate.denominator;
                return !belowDone ||
                       (above.registers != centreProduct + 1 && (budget != nullptr || !exact));
            });
        offer(t, below);
        offer(t, above);
    }
    if (!best) {
        return std::nullopt;
    }
    return SettingsOf(*best);
}

Searched ExactRate(const ProducedRate& rate, uint32_t reference) {
    return {rate.numerator, rate.denominator, reference};
}

}  // namespace

std::vector<UartSettings> FindRankedSettings(uint32_t clock, uint32_t rate, size_t maxCount,
                                             const TimesClockBudget* budget) {
    return RankSettings(clock, WholeRate(rate), maxCount, budget);
}

std::vector<UartSettings> FindRankedSettings(uint32_t clock, const ProducedRate& rate,
                                             uint32_t reference, size_t maxCount,
                                             const TimesClockBudget* budget) {
    return RankSettings(clock, ExactRate(rate, reference), maxCount, budget);
}

std::optional<UartSettings> FindBestSetting(uint32_t clock, uint32_t rate,
                                            const TimesClockBudget* budget) {
    return BestSetting(clock, WholeRate(rate), budget);
}

std::optional<UartSettings> FindBestSetting(uint32_t clock, const ProducedRate& rate,
                                            uint32_t reference, const TimesClockBudget* budget) {
    return BestSetting(clock, ExactRate(rate, reference), budget);
}

bool IsInWindow(uint32_t clock, const UartSettings& settings, const ProducedRate& rate) {
    const uint64_t registers = settings.Registers();
    if (rate.numerator == 0 || registers == 0) {
        return false;
    }
    const ProductRange accepted = AcceptedProducts(clock, ExactRate(rate, 1));
    return accepted.lowest <= registers && registers <= accepted.highest;
}

int CompareMargins(uint32_t clock, uint32_t rate, const TimesClockBudget& budget,
                   const UartSettings& a, const UartSettings& b) {
    const Searched searched = WholeRate(rate);
    return CompareCandidateMargins(
        MakeCandidate(clock, searched, a.timesClock, a.prescaler, a.divisor),
        MakeCandidate(clock, searched, b.timesClock, b.prescaler, b.divisor), budget);
}

bool IsRateReachable(uint32_t clock, uint32_t rate) {
    if (rate == 0 || clock == 0) {
        return false;
    }
    const ProductRange accepted = AcceptedProducts(clock, rate);
    const uint64_t product = LargestProductAtMost(accepted.highest);
    return product != 0 && product >= accepted.lowest;
}

uint32_t FindNextHigherReachableRate(uint32_t clock, uint32_t rate, uint32_t bound) {
    uint64_t next = uint64_t{rate} + 1;
    while (next <= bound && clock != 0) {
        const uint64_t product = LargestProductAtMost(Hundredfold(clock) / (99 * next));
        if (product == 0) {
            return 0;
        }
        const RateRange rates = RatesAccepting(clock, product);
        next = std::max(next, rates.lowest);
        if (next <= rates.highest) {
            return next <= bound ? static_cast<uint32_t>(next) : 0;
        }
        // A window narrower than one rate: nothing reachable below its start, which is next.
    }
    return 0;
}

uint32_t FindNextLowerReachableRate(uint32_t clock, uint32_t rate) {
    uint64_t next = rate > 0 ? uint64_t{rate} - 1 : 0;
    while (next >= 1 && clock != 0) {
        const uint64_t product =
            SmallestProductAtLeast((Hundredfold(clock) + 101 * next - 1) / (101 * next));
        if (product == 0) {
            return 0;
        }
        const RateRange rates = RatesAccepting(clock, product);
        if (rates.highest == 0) {
            return 0;  // a larger product accepts no rate of 1 or more either
        }
        next = std::min(next, rates.highest);
        if (next >= rates.lowest) {
            return static_cast<uint32_t>(next);
        }
    }
    return 0;
}

uint32_t CountReachableRates(uint32_t clock, uint32_t first, uint32_t last) {
    // Sweep upwards: from each rate not yet counted, the largest product whose window reaches
    // it either holds it (count up to the window's end) or starts above it (skip to there).
    uint32_t count = 0;
    uint64_t rate = std::max<uint32_t>(first, 1);
    while (rate <= last && clock != 0) {
        const uint64_t product = LargestProductAtMost(Hundredfold(clock) / (99 * rate));
        if (product == 0) {
            break;
        }
        const RateRange rates = RatesAccepting(clock, product);
        if (rates.lowest > rate) {
            rate = rates.lowest;
            continue;
        }
        const uint64_t end = std::min<uint64_t>(last, rates.highest);
        count += static_cast<uint32_t>(end - rate + 1);
        rate = end + 1;
    }
    return count;
}

void PrepareRegisterProducts() {
    LargestProductAtMost(0);  // a value of the table
}

uint32_t FirstTabledRate(uint32_t clock) {
    // A rate r looks up E / (99 r) with E = 800 C, in the table exactly when that is at most
    // kProductTableLimit, that is when 99 r (kProductTableLimit + 1) > E: from about 16,550
    // down, for the largest clock.
    return static_cast<uint32_t>(Hundredfold(clock) / (99 * (kProductTableLimit + 1)) + 1);
}
