// SPDX-License-Identifier: GPL-3.0-or-later
// The portable 128-bit integer against the compiler's own, on edge values and on random ones
// of every size: each operation the searches and the margins use.
#include "model/int128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#if defined(__SIZEOF_INT128__)

namespace {

// Checks CInt128 by running each operation on it and on the compiler's 128-bit integer and
// comparing the results. Portable and ToBuiltin carry values between the two forms through their
// 64-bit halves, so these two must lose no bits for the other checks to mean anything. Operands
// supplies the same values on each call, since its generator has a fixed seed; one test takes them
// in pairs, the other singly.
__extension__ typedef __int128 Builtin;
__extension__ typedef unsigned __int128 BuiltinUnsigned;  // wraps, for the reference results

CInt128 Portable(Builtin value) {
    const auto bits = static_cast<BuiltinUnsigned>(value);
    return CInt128::FromHalves(static_cast<uint64_t>(bits >> 64), static_cast<uint64_t>(bits));
}

Builtin ToBuiltin(CInt128 value) {
    // The high half is widened before the shift, as shifting a 64-bit value by 64 is undefined.
    return static_cast<Builtin>((static_cast<BuiltinUnsigned>(value.High()) << 64) | value.Low());
}

std::vector<Builtin> Operands() {
    const Builtin one = 1;
    std::vector<Builtin> values{0,
                                1,
                                -1,
                                2,
                                -7,
                                1000000,
                                INT64_MAX,
                                INT64_MIN,
                                Builtin{UINT64_MAX},
                                -Builtin{UINT64_MAX},
                                one << 64,
                                -(one << 64),
                                (one << 100) + 12345,
                                -(one << 115) - 1,
                                static_cast<Builtin>((BuiltinUnsigned{1} << 127) - 1),
                                static_cast<Builtin>(BuiltinUnsigned{1} << 127)};
    std::mt19937_64 random(20261230);
    for (int i = 0; i < 200; ++i) {
        // Every size from a few bits to the whole width, either sign.
        const int bits = 1 + static_cast<int>(random() % 127);
        const BuiltinUnsigned raw = (BuiltinUnsigned{random()} << 64) | random();
        // The shift is 1 to 127, so the value is below 2^bits and never negative, and negating it
        // cannot overflow: bits = 1 shifts by 127 and leaves 0 or 1.
        const auto value = static_cast<Builtin>(raw >> (128 - bits));
        values.push_back(random() % 2 == 0 ? value : -value);
    }
    return values;
}

TEST(Int128Test, ArithmeticAndOrderMatchTheBuiltin) {
    const std::vector<Builtin> operands = Operands();
    const Builtin lowest = static_cast<Builtin>(BuiltinUnsigned{1} << 127);
    for (const Builtin a : operands) {
        for (const Builtin b : operands) {
            // Signed overflow is undefined, so the expected sums, differences and products are
            // computed unsigned, modulo 2^128: the largest value plus 1 gives the lowest.
            const auto ua = static_cast<BuiltinUnsigned>(a);
            const auto ub = static_cast<BuiltinUnsigned>(b);
            SCOPED_TRACE(testing::Message()
                         << "a = " << static_cast<double>(a) << ", b = " << static_cast<double>(b));
            ASSERT_EQ(ToBuiltin(Portable(a) + Portable(b)), static_cast<Builtin>(ua + ub));
            ASSERT_EQ(ToBuiltin(Portable(a) - Portable(b)), static_cast<Builtin>(ua - ub));
            ASSERT_EQ(ToBuiltin(Portable(a) * Portable(b)), static_cast<Builtin>(ua * ub));
            // The builtin's quotient is undefined for these two cases: a zero divisor, and -2^127
            // / -1, whose result 2^127 does not fit. The other quotients truncate toward zero, as
            // -7 / 2 = -3.
            if (b != 0 && !(a == lowest && b == -1)) {
                ASSERT_EQ(ToBuiltin(Portable(a) / Portable(b)), a / b);
            }
            ASSERT_EQ(Portable(a) < Portable(b), a < b);
            ASSERT_EQ(Portable(a) == Portable(b), a == b);
        }
    }
}

TEST(Int128Test, ConversionsMatchTheBuiltin) {
    for (const Builtin a : Operands()) {
        SCOPED_TRACE(testing::Message() << "a = " << static_cast<double>(a));
        // Compared exactly, so the rounding of values wider than a double's 53 bits must agree
        // too.
        EXPECT_EQ(static_cast<double>(Portable(a)), static_cast<double>(a));
        // Narrowing keeps the low 64 bits: 2^64 becomes 0 and UINT64_MAX becomes -1.
        EXPECT_EQ(static_cast<int64_t>(Portable(a)), static_cast<int64_t>(a));
        EXPECT_EQ(static_cast<uint64_t>(Portable(a)), static_cast<uint64_t>(a));
        // Negated unsigned because -2^127 has no positive counterpart; it wraps to itself.
        EXPECT_EQ(ToBuiltin(-Portable(a)), static_cast<Builtin>(-static_cast<BuiltinUnsigned>(a)));
    }
    // Widening from every integer type, as the builtin widens.
    EXPECT_EQ(ToBuiltin(CInt128(int32_t{-5})), -5);
    // An unsigned source must leave the high half zero even with its top bit set, while INT64_MIN
    // below must fill it with ones.
    EXPECT_EQ(ToBuiltin(CInt128(uint32_t{4294967295U})), Builtin{4294967295U});
    EXPECT_EQ(ToBuiltin(CInt128(UINT64_MAX)), Builtin{UINT64_MAX});
    EXPECT_EQ(ToBuiltin(CInt128(INT64_MIN)), Builtin{INT64_MIN});
}

}  // namespace

#endif
