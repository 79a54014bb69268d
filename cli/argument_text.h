// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and quoting command-line arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A strict decimal integer: optional "-" (where negatives are allowed), digits only, nothing
// before or after, within the given range.
std::optional<int64_t> ParseStrictDecimal(std::string_view text, int64_t lowest, int64_t highest);

// A register value: decimal, or hexadecimal after 0x, within the given range.
std::optional<int64_t> ParseRegisterValue(std::string_view text, int64_t lowest, int64_t highest);
// A percentage such as "1.5" or "0.0025" (at most 4 decimals, 0 to 100) in millionths of one.
std::optional<uint32_t> ParsePercentMillionths(std::string_view text);

// An argument as a message shows it: 'text', or $'...' with control characters and quotes
// escaped when it holds any ($'9600\n' stays on one line).
std::string QuoteArgument(std::string_view text);
// The same escapes for a whole message, without the quotes.
std::string EscapeControls(std::string_view text);
