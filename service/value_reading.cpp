// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/value_reading.h"

#include <charconv>

std::optional<int64_t> ParseStrictDecimal(std::string_view text, int64_t lowest, int64_t highest) {
    // from_chars takes a "-" and digits only: no "+", no blanks, no base prefix. A value that
    // may not be negative takes no sign at all, so "-0" is refused as "-5" is.
    if (lowest >= 0 && !text.empty() && text.front() == '-') {
        return std::nullopt;
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ParseRegisterValue(std::string_view text, int64_t lowest, int64_t highest) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        int64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
        if (text[2] == '-' || error != std::errc{} || stop != end || value < lowest ||
            value > highest) {
            return std::nullopt;
        }
        return value;
    }
    return ParseStrictDecimal(text, lowest, highest);
}

std::optional<int32_t> ParseFarEndMillionths(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || fraction.size() > 4 ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    const std::optional<int64_t> percent = ParseStrictDecimal(whole, 0, 10);
    std::optional<int64_t> decimals = int64_t{0};
    if (!fraction.empty()) {
        decimals = ParseStrictDecimal(fraction, 0, 9999);
        if (fraction.front() == '-') {
            decimals.reset();
        }
    }
    if (!percent || !decimals || whole.front() == '-') {
        return std::nullopt;
    }
    int64_t scaled = *decimals;
    for (size_t digits = fraction.size(); digits < 4; ++digits) {
        scaled *= 10;
    }
    const int64_t millionths = *percent * 10000 + scaled;  // 1 % is 10000 millionths
    if (millionths > 100000) {
        return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -millionths : millionths);
}
