// SPDX-License-Identifier: GPL-3.0-or-later
// How the calculator reads a number from an input box: leading white space, one optional sign,
// decimal digits up to the first character that is not one; the rest is ignored. Text without a
// leading digit reads 0. A value outside the signed 32-bit range is no number at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value of text (bytes, as UTF-8); nullopt when it lies outside the signed 32-bit range.
std::optional<int32_t> ReadDialogNumber(std::string_view text);
