// SPDX-License-Identifier: GPL-3.0-or-later
// Signed 128-bit integers for the exact cross products of the searches and the link margin.
//
// Int128 is the compiler's own 128-bit integer where it has one (GCC, Clang) and CInt128
// elsewhere (MSVC), or everywhere with VELTRANE_PORTABLE_INT128 defined. CInt128 is two's
// complement over two 64-bit halves; it wraps on overflow (intended unsigned wrap-around of
// the halves), where the callers keep their products far below 2^127.
#pragma once

#include <bit>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

class CInt128 {
public:
    constexpr CInt128() = default;
    template <std::integral T>
    constexpr CInt128(T value)  // implicit, as the built-in widens
        : m_low(static_cast<uint64_t>(value)), m_high(SignHalf(value)) {}

    static constexpr CInt128 FromHalves(uint64_t high, uint64_t low) {
        CInt128 value;
        value.m_high = high;
        value.m_low = low;
        return value;
    }
    constexpr uint64_t High() const { return m_high; }
    constexpr uint64_t Low() const { return m_low; }

    // The low bits, as the built-in narrows.
    template <std::integral T>
    constexpr explicit operator T() const {
        return static_cast<T>(m_low);
    }
    // Rounded to the nearest double, as the built-in converts.
    explicit operator double() const {
        return IsNegative() ? -UnsignedToDouble(-*this) : UnsignedToDouble(*this);
    }

    friend constexpr CInt128 operator+(CInt128 a, CInt128 b) {
        CInt128 sum;
        sum.m_low = a.m_low + b.m_low;  // wraps; the carry goes to the high half
        sum.m_high = a.m_high + b.m_high + uint64_t{sum.m_low < a.m_low};
        return sum;
    }
    friend constexpr CInt128 operator-(CInt128 a) {
        CInt128 negated;
        negated.m_low = ~a.m_low + 1;  // two's complement, wrapping
        negated.m_high = ~a.m_high + uint64_t{a.m_low == 0};
        return negated;
    }
    friend constexpr CInt128 operator-(CInt128 a, CInt128 b) { return a + -b; }
    // The low 128 bits of the product, the same for signed and unsigned halves.
    friend constexpr CInt128 operator*(CInt128 a, CInt128 b) {
        CInt128 product = MultiplyHalves(a.m_low, b.m_low);
        product.m_high += a.m_high * b.m_low + a.m_low * b.m_high;  // wraps
        return product;
    }
    // Truncates toward zero, as the built-in does; the divisor is not zero.
    friend constexpr CInt128 operator/(CInt128 a, CInt128 b) {
        const bool negative = a.IsNegative() != b.IsNegative();
        const CInt128 quotient = DivideMagnitudes(a.IsNegative() ? -a : a, b.IsNegative() ? -b : b);
        return negative ? -quotient : quotient;
    }
    friend constexpr bool operator==(CInt128 a, CInt128 b) = default;
    friend constexpr std::strong_ordering operator<=>(CInt128 a, CInt128 b) {
        if (a.m_high != b.m_high) {
            return static_cast<int64_t>(a.m_high) <=> static_cast<int64_t>(b.m_high);
        }
        return a.m_low <=> b.m_low;
    }

    constexpr CInt128& operator+=(CInt128 b) { return *this = *this + b; }
    constexpr CInt128& operator-=(CInt128 b) { return *this = *this - b; }
    constexpr CInt128& operator*=(CInt128 b) { return *this = *this * b; }
    constexpr CInt128& operator/=(CInt128 b) { return *this = *this / b; }

private:
    template <std::integral T>
    static constexpr uint64_t SignHalf(T value) {
        if constexpr (std::is_signed_v<T>) {
            return value < 0 ? ~uint64_t{0} : 0;
        } else {
            return 0;
        }
    }

    constexpr bool IsNegative() const { return (m_high >> 63) != 0; }

    // The value taken as unsigned: its top 64 significant bits, with a sticky bit for whatever
    // lies below them, round to the nearest double as the whole value does.
    static double UnsignedToDouble(CInt128 value) {
        if (value.m_high == 0) {
            return static_cast<double>(value.m_low);
        }
        const int shift = 64 - std::countl_zero(value.m_high);  // 1 to 64
        uint64_t top = value.m_high;
        bool sticky = value.m_low != 0;
        if (shift < 64) {
            top = (value.m_high << (64 - shift)) | (value.m_low >> shift);
            sticky = (value.m_low << (64 - shift)) != 0;
        }
        return std::ldexp(static_cast<double>(top | uint64_t{sticky}), shift);
    }

    static constexpr CInt128 MultiplyHalves(uint64_t a, uint64_t b) {
        const uint64_t a0 = a & 0xffffffff;
        const uint64_t a1 = a >> 32;
        const uint64_t b0 = b & 0xffffffff;
        const uint64_t b1 = b >> 32;
        const uint64_t low = a0 * b0;
        const uint64_t middle1 = a1 * b0 + (low >> 32);
        const uint64_t middle2 = a0 * b1 + (middle1 & 0xffffffff);
        CInt128 product;
        product.m_low = (middle2 << 32) | (low & 0xffffffff);
        product.m_high = a1 * b1 + (middle1 >> 32) + (middle2 >> 32);
        return product;
    }

    // Long division of two non-negative values (taken as unsigned), one bit at a time.
    static constexpr CInt128 DivideMagnitudes(CInt128 dividend, CInt128 divisor) {
        CInt128 quotient;
        CInt128 remainder;
        for (int bit = 127; bit >= 0; --bit) {
            remainder.m_high = (remainder.m_high << 1) | (remainder.m_low >> 63);
            remainder.m_low = (remainder.m_low << 1) | uint64_t{dividend.Bit(bit)};
            if (!LessUnsigned(remainder, divisor)) {
                remainder = remainder - divisor;
                quotient.SetBit(bit);
            }
        }
        return quotient;
    }
    static constexpr bool LessUnsigned(CInt128 a, CInt128 b) {
        return a.m_high != b.m_high ? a.m_high < b.m_high : a.m_low < b.m_low;
    }
    constexpr bool Bit(int bit) const {
        return ((bit >= 64 ? m_high >> (bit - 64) : m_low >> bit) & 1) != 0;
    }
    constexpr void SetBit(int bit) { (bit >= 64 ? m_high : m_low) |= uint64_t{1} << (bit % 64); }

    uint64_t m_low = 0;
    uint64_t m_high = 0;  // with the sign in its top bit
};

#if defined(__SIZEOF_INT128__) && !defined(VELTRANE_PORTABLE_INT128)
__extension__ typedef __int128 Int128;
#else
using Int128 = CInt128;
#endif
