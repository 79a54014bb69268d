// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/register_products.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "model/registers.h"

// Why the table answers alike. Write P for a product times clock x prescaler (32 to 4080) and
// L = 32 x 65535 for the table's limit. Every producible R <= L is a multiple d P of some P with
// d <= L / P <= L / 32 = 65535, and every multiple d P <= L of a product is producible for the
// same reason: up to L the producible values are exactly the multiples of the products. The
// table marks them; a product already marked is a multiple of a smaller one, whose multiples
// hold its own, and is passed over.
//
// A look-up in the table scans at most 31 values: for 32 <= x <= L, 32 floor(x / 32) is
// producible (d = floor(x / 32) <= 65535) and at most 31 below x; for x <= L - 31,
// 32 ceil(x / 32) is producible and at most 31 above.
//
// Above L the divisor may run out. A product P <= x / 65535 gives 65535 P at most, the largest
// of these from the largest such P (a binary search); every larger P gives floor(x / P) P, and
// only those are scanned, fewer the larger x is. The counting meets x above L only for rates
// below E / (99 L) (with E = 800 clock): at most about 16,500 rates for the largest clock.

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

// Bit v set when v (at most kProductTableLimit) is producible; built once, on first use.
class CProducibleTable {
public:
    CProducibleTable() : m_words(kProductTableLimit / 64 + 1, 0) {
        for (const uint32_t product : TimesClockPrescalerProducts()) {
            if (Has(product)) {
                continue;
            }
            for (uint64_t multiple = product; multiple <= kProductTableLimit; multiple += product) {
                m_words[static_cast<size_t>(multiple / 64)] |= uint64_t{1} << (multiple % 64);
            }
        }
    }

    // Words are indexed by values up to kProductTableLimit, which fit any size_t.
    bool Has(uint64_t value) const {
        return ((m_words[static_cast<size_t>(value / 64)] >> (value % 64)) & 1u) != 0;
    }

    // The largest marked value at most x (x <= kProductTableLimit), or 0.
    uint64_t AtMost(uint64_t x) const {
        auto word = static_cast<size_t>(x / 64);
        uint64_t bits = m_words[word] & (~uint64_t{0} >> (63 - x % 64));
        while (bits == 0 && word > 0) {
            bits = m_words[--word];
        }
        return bits == 0 ? 0 : word * 64 + 63 - static_cast<uint64_t>(std::countl_zero(bits));
    }

    // The smallest marked value at least x (x <= kProductTableLimit - 31, so there is one).
    uint64_t AtLeast(uint64_t x) const {
        auto word = static_cast<size_t>(x / 64);
        uint64_t bits = m_words[word] & (~uint64_t{0} << (x % 64));
        while (bits == 0) {
            bits = m_words[++word];
        }
        return word * 64 + static_cast<uint64_t>(std::countr_zero(bits));
    }

private:
    std::vector<uint64_t> m_words;
};

// Never destroyed: freed at the exit, its pages were unmapped while the counts' threads are
// still there, which flushes their CPUs' TLBs, and the process's end takes them anyway.
const CProducibleTable& ProducibleTable() {
    static const CProducibleTable* const table = new CProducibleTable;
    return *table;
}

}  // namespace

uint64_t LargestProductAtMost(uint64_t x) {
    if (x <= kProductTableLimit) {
        return ProducibleTable().AtMost(x);
    }
    const std::vector<uint32_t>& products = TimesClockPrescalerProducts();
    // The products whose multiples stop at divisor 65535 below x: the largest of them gives the
    // largest such multiple. There is one, since x / 65535 >= 32.
    const auto uncapped = std::upper_bound(products.begin(), products.end(), x / kHighestDivisor);
    uint64_t best = uint64_t{*(uncapped - 1)} * kHighestDivisor;
    for (auto product = uncapped; product != products.end() && *product <= x; ++product) {
        best = std::max(best, x / *product * *product);
    }
    return best;
}

uint64_t SmallestProductAtLeast(uint64_t x) {
    if (x + 31 <= kProductTableLimit) {
        return ProducibleTable().AtLeast(x);
    }
    uint64_t best = UINT64_MAX;
    for (const uint32_t product : TimesClockPrescalerProducts()) {
        const uint64_t divisor = std::max<uint64_t>(1, (x + product - 1) / product);
        if (divisor <= kHighestDivisor) {
            best = std::min(best, divisor * product);
        }
    }
    return best == UINT64_MAX ? 0 : best;
}
