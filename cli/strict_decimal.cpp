/*
 * Turns an optional minus sign and a run of digits into a 64-bit integer, or nullopt at the first
 * other character; the range is checked last, on the signed value.
 */
#include "cli/strict_decimal.h"

std::optional<int64_t> ParseStrictDecimal(std::string_view text, int64_t lowest, int64_t highest) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Catches an empty argument and a lone "-" alike.
    if (text.empty()) {
        return std::nullopt;
    }
    // Magnitudes beyond 2^32 are out of every range here; stop there so nothing overflows.
    constexpr int64_t kCap = int64_t{1} << 33;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kCap) {
            return std::nullopt;
        }
    }
    // "-0" gives 0, so it passes even where lowest is 0.
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}
