// SPDX-License-Identifier: GPL-3.0-or-later
// The register-product look-ups against the plain scan over every times clock x prescaler
// product: densely where the table starts and ends and where the divisor runs out, and at
// random up to the largest value the counting asks (800 x 2^32 / 99).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "model/register_products.h"

namespace {

std::vector<uint64_t> PlainProducts() {
    std::vector<uint64_t> all;
    for (uint64_t t = 4; t <= 16; ++t) {
        for (uint64_t prescaler = 8; prescaler <= 255; ++prescaler) {
            all.push_back(t * prescaler);
        }
    }
    return all;
}

uint64_t PlainLargestAtMost(uint64_t x) {
    uint64_t best = 0;
    for (const uint64_t product : PlainProducts()) {
        if (product <= x) {
            best = std::max(best, std::min<uint64_t>(65535, x / product) * product);
        }
    }
    return best;
}

uint64_t PlainSmallestAtLeast(uint64_t x) {
    uint64_t best = 0;
    for (const uint64_t product : PlainProducts()) {
        const uint64_t divisor = std::max<uint64_t>(1, (x + product - 1) / product);
        if (divisor <= 65535 && (best == 0 || divisor * product < best)) {
            best = divisor * product;
        }
    }
    return best;
}

void ExpectPlain(uint64_t x) {
    ASSERT_EQ(LargestProductAtMost(x), PlainLargestAtMost(x)) << x;
    ASSERT_EQ(SmallestProductAtLeast(x), PlainSmallestAtLeast(x)) << x;
}

constexpr uint64_t kTableLimit = 32 * 65535;     // the look-up's table ends here
constexpr uint64_t kLargest = 4080 * 65535;      // the largest producible value
constexpr uint64_t kLargestAsked = 34703653398;  // 800 x (2^32 - 1) / 99

TEST(RegisterProductsTest, MatchThePlainScan) {
    for (uint64_t x = 0; x <= 8192; ++x) {
        ExpectPlain(x);
    }
    for (const uint64_t around : {kTableLimit, kLargest}) {
        for (uint64_t x = around - 500; x <= around + 500; ++x) {
            ExpectPlain(x);
        }
    }
    std::mt19937_64 random(21);
    for (int i = 0; i < 4000; ++i) {
        ExpectPlain(std::uniform_int_distribution<uint64_t>(0, kTableLimit)(random));
        ExpectPlain(std::uniform_int_distribution<uint64_t>(kTableLimit, kLargestAsked)(random));
    }
    EXPECT_EQ(LargestProductAtMost(31), 0u);
    EXPECT_EQ(SmallestProductAtLeast(0), 32u);
    EXPECT_EQ(LargestProductAtMost(kLargestAsked), kLargest);
    EXPECT_EQ(SmallestProductAtLeast(kLargest + 1), 0u);
}

}  // namespace
