// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of long products: its floating-point shortcut against the schoolbook
// products, where the two products are equal or closer than doubles can tell.
#include "model/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support.h"

namespace {

constexpr uint64_t kTwo40 = uint64_t{1} << 40;
constexpr uint64_t kTwo52 = uint64_t{1} << 52;
constexpr uint64_t kTwo53 = uint64_t{1} << 53;

struct ProductsCase {
    const char* name;
    std::vector<uint64_t> left;
    std::vector<uint64_t> right;
    int sign;
};

// The shape of the link's verdicts: 13 factors below 2^53 a side.
std::vector<uint64_t> Thirteen(uint64_t first, uint64_t second) {
    std::vector<uint64_t> factors{first, second};
    factors.resize(13, kTwo52 - 1);
    return factors;
}

const ProductsCase kProductsCases[] = {
    {"ClearlyApart", {1000001, 3}, {1000000, 3}, 1},
    {"EqualByOtherFactors", {6, 35, kTwo52 - 1}, {10, 21, kTwo52 - 1}, 0},
    // 2^104 - 1 against 2^104: both the same double.
    {"OneBelowAPower", {kTwo52 + 1, kTwo52 - 1}, {kTwo52, kTwo52}, -1},
    {"OneBelowAfterThirteenFactors", Thirteen(kTwo40 + 1, kTwo40 - 1), Thirteen(kTwo40, kTwo40),
     -1},
    {"EqualThirteenFactors", Thirteen(kTwo40 * 3, 5), Thirteen(kTwo40 * 5, 3), 0},
    // (2^53 + 1)^2 is one above (2^53 + 2) 2^53, but its factors round down as doubles.
    {"RoundedTheOtherWay", {kTwo53 + 1, kTwo53 + 1}, {kTwo53 + 2, kTwo53}, 1},
    // Exactly the shortcut's margin apart: left to the limbs.
    {"AtTheMargin", {kTwo40 + 1}, {kTwo40}, 1},
    {"ZeroFactor", {0, 5}, {1}, -1},
    {"BothZero", {0}, {7, 0}, 0},
    // 3^40 against 3^20 (3^20 + 1).
    {"MoreFactorsThanTheShortcutTakes", std::vector<uint64_t>(40, 3), {3486784401, 3486784402}, -1},
};

class CompareProductsTest : public testing::TestWithParam<ProductsCase> {};

TEST_P(CompareProductsTest, SignMatchesTheSchoolbookProducts) {
    const ProductsCase& c = GetParam();
    EXPECT_EQ(CompareProductsExactly(c.left, c.right), c.sign);
    EXPECT_EQ(CompareProducts(c.left, c.right), c.sign);
    EXPECT_EQ(CompareProducts(c.right, c.left), -c.sign);
}

INSTANTIATE_TEST_SUITE_P(Products, CompareProductsTest, testing::ValuesIn(kProductsCases),
                         CaseName());

}  // namespace
