// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/wide_integer.h"

namespace {

constexpr uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                     100000, 1000000, 10000000, 100000000, 1000000000};

std::string Digits(uint64_t value, int base = 10) {
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, base);
    return std::string(text, end.ptr);
}

// The sign, then magnitude units of 10^-decimals as a decimal number.
std::string Composed(bool negative, Int128 magnitude, int decimals, bool plusSign) {
    const auto unit = static_cast<int64_t>(kPowersOfTen[decimals]);
    const Int128 whole = magnitude / unit;
    std::string text = negative ? "-" : plusSign ? "+" : "";
    text += Digits(static_cast<uint64_t>(whole));
    if (decimals > 0) {
        // The fraction's digits over a leading 1 that keeps its zeros: 10^d + fraction.
        text += '.';
        text += Digits(static_cast<uint64_t>(magnitude - whole * unit + unit)).substr(1);
    }
    return text;
}

}  // namespace

std::string WholeText(uint64_t value) {
    return Digits(value);
}

std::string HexText(uint64_t value, int digits) {
    std::string text = Digits(value, 16);
    if (text.size() < static_cast<size_t>(digits)) {
        text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    }
    return text;
}

std::string FractionText(Int128 numerator, Int128 denominator, int decimals, bool plusSign) {
    const bool negative = numerator < 0;
    const Int128 size = negative ? -numerator : numerator;
    const auto unit = static_cast<int64_t>(kPowersOfTen[decimals]);
    if (size < PowerOfTwo<100>() / unit) {
        // Half away from zero: (2 |n| 10^d + den) / (2 den), on the magnitude.
        return Composed(negative, (size * unit * 2 + denominator) / (denominator * 2), decimals,
                        plusSign);
    }
    // A long division, a digit at a time: the remainder stays below the denominator, so ten
    // times it fits.
    Int128 magnitude = size / denominator;
    Int128 remainder = size - magnitude * denominator;
    for (int digit = 0; digit < decimals; ++digit) {
        remainder = remainder * 10;
        const Int128 next = remainder / denominator;
        remainder = remainder - next * denominator;
        magnitude = magnitude * 10 + next;
    }
    // Half away from zero: up where what is left is at least half the denominator.
    if (remainder * 2 >= denominator) {
        magnitude = magnitude + 1;
    }
    return Composed(negative, magnitude, decimals, plusSign);
}

std::string DecimalText(double value, int decimals, bool plusSign) {
    const bool negative = std::signbit(value) && value != 0;
    const double size = std::fabs(value);
    const std::string sign = negative ? "-" : plusSign ? "+" : "";
    if (!std::isfinite(size)) {
        return sign + (std::isnan(size) ? "nan" : "inf");
    }
    // size = mantissa x 2^exponent exactly, the mantissa below 2^53.
    int exponent = 0;
    const double fraction = std::frexp(size, &exponent);
    const auto mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    if (exponent >= 0) {
        // Whole: the mantissa's digits doubled exponent times, the lowest digit first.
        std::string digits = Digits(static_cast<uint64_t>(mantissa));
        std::reverse(digits.begin(), digits.end());
        for (int i = 0; i < exponent; ++i) {
            int carry = 0;
            for (char& digit : digits) {
                const int doubled = 2 * (digit - '0') + carry;
                digit = static_cast<char>('0' + doubled % 10);
                carry = doubled / 10;
            }
            if (carry != 0) {
                digits += '1';
            }
        }
        std::reverse(digits.begin(), digits.end());
        std::string text = sign + digits;
        if (decimals > 0) {
            text += '.';
            text.append(static_cast<size_t>(decimals), '0');
        }
        return text;
    }
    if (exponent < -100) {
        // Below 2^-47: rounds to zero at any of the decimals, keeping its sign.
        return Composed(negative, 0, decimals, plusSign);
    }
    Int128 denominator = 1;
    for (int bit = 0; bit < -exponent; bit += 50) {
        denominator *= int64_t{1} << std::min(50, -exponent - bit);
    }
    return FractionText(negative ? -Int128{mantissa} : Int128{mantissa}, denominator, decimals,
                        plusSign);
}
