// Strict decimal integers for the command line: optional "-" (where negatives are allowed),
// digits only, nothing before or after, within the given range.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<int64_t> ParseStrictDecimal(std::string_view text, int64_t lowest, int64_t highest);
