// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/exhaustive_search.h"

#include <algorithm>
#include <queue>

#include "model/registers.h"

// Why the neighbour rates need no stepping. Write E = clock x 8 and call a register product
// R = divisor x times clock x prescaler producible when some triple has it; a producible rate is
// p = E / R (truncated) for a producible R. The window accepts rate b for p exactly when
// 99 b <= 100 p <= 101 b, i.e. when b lies in W(p) = [ceil(100 p / 101), floor(100 p / 99)],
// and b is reachable exactly when it lies in W(p) for some producible p. Both ends of W(p) grow
// with p. So the nearest reachable rate above b comes from the smallest producible p whose
// W(p) reaches b + 1, that is the smallest producible p >= ceil(99 (b + 1) / 100): any reachable
// b' > b lies in some W(p) with such a p, and W(p) starts no lower than W of the smallest one;
// the answer is max(b + 1, start of that W). Since E / R falls as R grows, the smallest
// producible p >= v is E / R for the largest producible R <= E / v. Downwards, the mirror image:
// the largest producible p <= floor(101 (b - 1) / 100), which is E / R for the smallest
// producible R > E / (p + 1), gives min(b - 1, end of its W).

namespace {

// The distinct products times clock x prescaler, ascending.
const std::vector<uint32_t>& TimesClockPrescalerProducts() {
    static const std::vector<uint32_t> products = [] {
        std::vector<uint32_t> all;
        for (uint32_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
            for (uint32_t prescaler = kLowestPrescaler; prescaler <= kHighestPrescaler;
                 ++prescaler) {
                all.push_back(t * prescaler);
            }
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return products;
}

// The largest producible register product at most x, or 0 when there is none.
uint64_t LargestProductAtMost(uint64_t x) {
    uint64_t best = 0;
    for (const uint32_t product : TimesClockPrescalerProducts()) {
        if (product > x) {
            break;
        }
        best = std::max(best, std::min<uint64_t>(kHighestDivisor, x / product) * product);
    }
    return best;
}

// The smallest producible register product at least x, or 0 when there is none.
uint64_t SmallestProductAtLeast(uint64_t x) {
    uint64_t best = UINT64_MAX;
    for (const uint32_t product : TimesClockPrescalerProducts()) {
        const uint64_t divisor = std::max<uint64_t>(1, (x + product - 1) / product);
        if (divisor <= kHighestDivisor) {
            best = std::min(best, divisor * product);
        }
    }
    return best == UINT64_MAX ? 0 : best;
}

uint64_t EightFold(uint32_t clock) {
    return uint64_t{clock} * 8;
}

// The register products whose produced rate lies in rate's window: [lowest, highest].
struct ProductRange {
    uint64_t lowest;
    uint64_t highest;
};

ProductRange AcceptedProducts(uint32_t clock, uint32_t rate) {
    const uint64_t lowestProduced = (uint64_t{rate} * 99 + 99) / 100;
    const uint64_t highestProduced = uint64_t{rate} * 101 / 100;
    return {EightFold(clock) / (highestProduced + 1) + 1, EightFold(clock) / lowestProduced};
}

// The smallest producible rate at least value, or 0 when there is none.
uint64_t SmallestProducedAtLeast(uint32_t clock, uint64_t value) {
    const uint64_t product = LargestProductAtMost(EightFold(clock) / value);
    return product == 0 ? 0 : EightFold(clock) / product;
}

// One times clock and prescaler's settings in the order of ranking: levels of divisors that
// produce the same rate, moving away from the rate, each level in ascending divisor order.
struct Cursor {
    uint64_t distance;
    uint32_t timesClock;
    uint32_t prescaler;
    uint32_t divisor;
    uint32_t levelEnd;  // last divisor of the current level
    uint32_t limit;     // moving up: the highest divisor allowed; moving down: the lowest
    bool upward;        // towards higher divisors, i.e. lower produced rates
};

// Ranked first: the smaller distance, the higher times clock, the lower prescaler, the lower
// divisor.
bool RanksAfter(const Cursor& a, const Cursor& b) {
    if (a.distance != b.distance) {
        return a.distance > b.distance;
    }
    if (a.timesClock != b.timesClock) {
        return a.timesClock < b.timesClock;
    }
    if (a.prescaler != b.prescaler) {
        return a.prescaler > b.prescaler;
    }
    return a.divisor > b.divisor;
}

class Ranking {
public:
    Ranking(uint32_t clock, uint32_t rate) : m_eightFold(EightFold(clock)), m_rate(rate) {}

    // The level of divisors around divisor, within [lowest, highest], that produce its rate.
    bool Push(uint32_t t, uint32_t prescaler, uint32_t divisor, uint32_t lowest, uint32_t highest,
              bool upward) {
        if (divisor < lowest || divisor > highest) {
            return false;
        }
        const uint64_t product = uint64_t{t} * prescaler;
        const uint64_t produced = m_eightFold / (divisor * product);
        const auto first = static_cast<uint32_t>(
            std::max<uint64_t>(lowest, m_eightFold / ((produced + 1) * product) + 1));
        const auto last = static_cast<uint32_t>(
            produced == 0 ? highest
                          : std::min<uint64_t>(highest, m_eightFold / (produced * product)));
        const uint64_t distance = produced > m_rate ? produced - m_rate : m_rate - produced;
        m_heap.push(Cursor{distance, t, prescaler, first, last, upward ? highest : lowest, upward});
        return true;
    }

    std::vector<UartSettings> Take(size_t maxCount) {
        std::vector<UartSettings> ranked;
        while (!m_heap.empty() && ranked.size() < maxCount) {
            Cursor cursor = m_heap.top();
            m_heap.pop();
            const uint64_t registers =
                uint64_t{cursor.divisor} * cursor.timesClock * cursor.prescaler;
            ranked.push_back({static_cast<uint16_t>(cursor.divisor),
                              static_cast<uint8_t>(cursor.timesClock),
                              static_cast<uint8_t>(cursor.prescaler),
                              static_cast<uint32_t>(m_eightFold / registers)});
            if (cursor.divisor < cursor.levelEnd) {
                ++cursor.divisor;
                m_heap.push(cursor);
            } else if (cursor.upward) {
                Push(cursor.timesClock, cursor.prescaler, cursor.levelEnd + 1, 0, cursor.limit,
                     true);
            } else {
                // The level below ends just under where this one began.
                const uint64_t product = uint64_t{cursor.timesClock} * cursor.prescaler;
                const uint64_t produced = m_eightFold / (uint64_t{cursor.levelEnd} * product);
                const uint64_t levelStart = m_eightFold / ((produced + 1) * product) + 1;
                if (levelStart > cursor.limit) {
                    Push(cursor.timesClock, cursor.prescaler, static_cast<uint32_t>(levelStart - 1),
                         cursor.limit, static_cast<uint32_t>(levelStart - 1), false);
                }
            }
        }
        return ranked;
    }

private:
    struct After {
        bool operator()(const Cursor& a, const Cursor& b) const { return RanksAfter(a, b); }
    };

    uint64_t m_eightFold;
    uint64_t m_rate;
    std::priority_queue<Cursor, std::vector<Cursor>, After> m_heap;
};

}  // namespace

std::vector<UartSettings> FindRankedSettings(uint32_t clock, uint32_t rate, size_t maxCount) {
    if (rate == 0 || clock == 0 || maxCount == 0) {
        return {};
    }
    const ProductRange accepted = AcceptedProducts(clock, rate);
    // Divisors up to split produce at least the rate, those above it less.
    const uint64_t atLeastRate = EightFold(clock) / rate;
    Ranking ranking(clock, rate);
    for (uint32_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
        for (uint32_t prescaler = kLowestPrescaler; prescaler <= kHighestPrescaler; ++prescaler) {
            const uint64_t product = uint64_t{t} * prescaler;
            const uint64_t lowest =
                std::max<uint64_t>(1, (accepted.lowest + product - 1) / product);
            const uint64_t highest =
                std::min<uint64_t>(kHighestDivisor, accepted.highest / product);
            if (lowest > highest) {
                continue;
            }
            const uint64_t split = atLeastRate / product;
            const auto low = static_cast<uint32_t>(lowest);
            const auto high = static_cast<uint32_t>(highest);
            if (split >= lowest) {
                // The level of divisor split, closest from above, and the ones below it.
                const auto start = static_cast<uint32_t>(std::min<uint64_t>(split, highest));
                ranking.Push(t, prescaler, start, low, start, false);
            }
            if (split < highest) {
                const auto start = static_cast<uint32_t>(std::max<uint64_t>(split + 1, lowest));
                ranking.Push(t, prescaler, start, start, high, true);
            }
        }
    }
    return ranking.Take(maxCount);
}

std::vector<UartSettings> FindClosestSettingPerTimesClock(uint32_t clock, uint32_t rate) {
    std::vector<UartSettings> closest;
    if (rate == 0 || clock == 0) {
        return closest;
    }
    const ProductRange accepted = AcceptedProducts(clock, rate);
    const uint64_t eightFold = EightFold(clock);
    for (uint32_t t = kHighestTimesClock; t >= kLowestTimesClock; --t) {
        bool found = false;
        UartSettings best;
        uint64_t bestNumerator = 0;  // |8C - rate x registers|, over rate x registers
        uint64_t bestDenominator = 1;
        for (uint32_t prescaler = kLowestPrescaler; prescaler <= kHighestPrescaler; ++prescaler) {
            const uint64_t product = uint64_t{t} * prescaler;
            // The exact rate falls as the divisor grows: the closest divisors are the two
            // around 8C / (rate x product), and the window is checked on the truncated rate.
            const uint64_t around = eightFold / (uint64_t{rate} * product);
            for (uint64_t divisor = around; divisor <= around + 1; ++divisor) {
                const uint64_t registers = divisor * product;
                if (divisor < 1 || divisor > kHighestDivisor || registers < accepted.lowest ||
                    registers > accepted.highest) {
                    continue;
                }
                const uint64_t target = uint64_t{rate} * registers;
                const uint64_t numerator =
                    eightFold > target ? eightFold - target : target - eightFold;
                // numerator / target < bestNumerator / bestDenominator, in 128 bits.
                __extension__ typedef unsigned __int128 Wide;
                if (!found || Wide{numerator} * bestDenominator < Wide{bestNumerator} * target) {
                    found = true;
                    bestNumerator = numerator;
                    bestDenominator = target;
                    best = {static_cast<uint16_t>(divisor), static_cast<uint8_t>(t),
                            static_cast<uint8_t>(prescaler),
                            static_cast<uint32_t>(eightFold / registers)};
                }
            }
        }
        if (found) {
            closest.push_back(best);
        }
    }
    return closest;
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
    if (rate >= bound || clock == 0) {
        return 0;
    }
    const uint64_t produced = SmallestProducedAtLeast(clock, (uint64_t{rate + 1} * 99 + 99) / 100);
    if (produced == 0) {
        return 0;
    }
    const uint64_t next = std::max<uint64_t>(rate + 1, WindowOf(produced).lowest);
    return next <= bound ? static_cast<uint32_t>(next) : 0;
}

uint32_t FindNextLowerReachableRate(uint32_t clock, uint32_t rate) {
    if (rate <= 1 || clock == 0) {
        return 0;
    }
    const uint64_t highestProduced = uint64_t{rate - 1} * 101 / 100;
    const uint64_t product = SmallestProductAtLeast(EightFold(clock) / (highestProduced + 1) + 1);
    if (product == 0) {
        return 0;
    }
    const uint64_t produced = EightFold(clock) / product;
    if (produced == 0) {
        return 0;  // a produced rate of 0 serves no rate of 1 or more
    }
    return static_cast<uint32_t>(std::min<uint64_t>(rate - 1, WindowOf(produced).highest));
}

uint32_t CountReachableRates(uint32_t clock, uint32_t first, uint32_t last) {
    // Sweep upwards: from each rate not yet counted, the smallest producible rate whose window
    // reaches it either covers it (count up to the window's end) or starts above it (skip the
    // unreachable rates in between), as in the neighbour search.
    uint32_t count = 0;
    uint64_t rate = std::max<uint32_t>(first, 1);
    while (rate <= last && clock != 0) {
        const uint64_t produced = SmallestProducedAtLeast(clock, (rate * 99 + 99) / 100);
        if (produced == 0) {
            break;
        }
        rate = std::max(rate, WindowOf(produced).lowest);
        const uint64_t end = std::min<uint64_t>(last, WindowOf(produced).highest);
        if (rate <= end) {
            count += static_cast<uint32_t>(end - rate + 1);
        }
        rate = std::max(rate, end + 1);
    }
    return count;
}

int64_t DeviationPpm(uint32_t produced, uint32_t rate) {
    // Division of int64_t truncates toward zero.
    return (static_cast<int64_t>(produced) - static_cast<int64_t>(rate)) * 1000000 /
           static_cast<int64_t>(rate);
}
