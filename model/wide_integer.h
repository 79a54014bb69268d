// SPDX-License-Identifier: GPL-3.0-or-later
// Exact arithmetic beyond 128 bits for the link's verdicts: products of many factors compared,
// and integer square roots, in plain 32- and 64-bit steps on top of Int128 (model/int128.h);
// a comparison that doubles decide beyond doubt skips the limbs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/int128.h"

// 2^kBits as an Int128 (kBits below 126), built by products as the portable form has no
// shifts.
template <int kBits>
constexpr Int128 PowerOfTwo() {
    static_assert(kBits >= 0 && kBits < 126);
    if constexpr (kBits < 62) {
        return Int128{int64_t{1} << kBits};
    } else {
        return Int128{int64_t{1} << 61} * PowerOfTwo<kBits - 61>();
    }
}

// The sign of (product of left) - (product of right), for factors below 2^64: each product
// must stay below 2^512 (the callers keep theirs below 2^420). Schoolbook multiplication in
// 32-bit limbs.
inline int CompareProductsExactly(std::span<const uint64_t> left, std::span<const uint64_t> right) {
    using Limbs = std::array<uint32_t, 16>;  // little-endian
    const auto product = [](std::span<const uint64_t> factors) {
        Limbs limbs{1};
        for (const uint64_t factor : factors) {
            const uint32_t halves[2] = {static_cast<uint32_t>(factor),
                                        static_cast<uint32_t>(factor >> 32)};
            Limbs next{};
            for (size_t h = 0; h < 2; ++h) {
                uint64_t carry = 0;
                for (size_t i = 0; i + h < next.size(); ++i) {
                    // Below 2^64: (2^32 - 1)^2 + 2 (2^32 - 1).
                    const uint64_t step = uint64_t{limbs[i]} * halves[h] + next[i + h] + carry;
                    next[i + h] = static_cast<uint32_t>(step);
                    carry = step >> 32;
                }
            }
            limbs = next;
        }
        return limbs;
    };
    const Limbs a = product(left);
    const Limbs b = product(right);
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// The same sign, found in floating point where the products lie clearly apart, else by
// CompareProductsExactly. Each double product of n factors (n conversions and n - 1
// multiplications, each rounded by at most 2^-53, nothing near overflow below 2^512 and no
// factor between 0 and 1) is within 2n x 2^-53 < 2^-46 of the exact one for n up to 32, so a
// double ratio beyond 1 + 2^-40 (one more rounding) leaves the exact ratio beyond 1 on the
// same side; a zero product is exact.
inline int CompareProducts(std::span<const uint64_t> left, std::span<const uint64_t> right) {
    constexpr size_t kMostFactors = 32;
    if (left.size() <= kMostFactors && right.size() <= kMostFactors) {
        const auto product = [](std::span<const uint64_t> factors) {
            double value = 1;
            for (const uint64_t factor : factors) {
                value *= static_cast<double>(factor);
            }
            return value;
        };
        constexpr double kApart = 1 + 0x1p-40;
        const double a = product(left);
        const double b = product(right);
        if (a > b * kApart) {
            return 1;
        }
        if (a * kApart < b) {
            return -1;
        }
    }
    return CompareProductsExactly(left, right);
}

// floor(sqrt(x)) for 0 <= x < 2^124, bit by bit.
inline int64_t SquareRootFloor(Int128 x) {
    int64_t root = 0;
    for (int bit = 61; bit >= 0; --bit) {
        const int64_t next = root | (int64_t{1} << bit);
        if (Int128{next} * Int128{next} <= x) {
            root = next;
        }
    }
    return root;
}
