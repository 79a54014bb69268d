// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/number_reading.h"

#include <charconv>

std::optional<int32_t> ReadDialogNumber(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(start);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits up to the first other character; an unsigned reading takes no second sign.
    uint64_t magnitude = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error == std::errc::invalid_argument) {
        return 0;  // no digits
    }
    constexpr uint64_t kMostNegative = uint64_t{1} << 31;  // the magnitude of INT32_MIN
    if (error == std::errc::result_out_of_range || magnitude > kMostNegative ||
        (!negative && magnitude == kMostNegative)) {
        return std::nullopt;
    }
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                    : static_cast<int32_t>(magnitude);
}
