// SPDX-License-Identifier: GPL-3.0-or-later
// Exact arithmetic beyond 128 bits for the link's verdicts: products of many factors compared,
// and integer square roots, in plain 32- and 64-bit steps on top of Int128 (model/int128.h).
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
inline int CompareProducts(std::span<const uint64_t> left, std::span<const uint64_t> right) {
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
