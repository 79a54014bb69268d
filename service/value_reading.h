// SPDX-License-Identifier: GPL-3.0-or-later
// How values typed as text are read where strict rules apply (veltrane-calc's options, the
// workbench's boxes), and what a refusal says: "'<text>' is not <what the value may be>".
#pragma once

#include "resources/text_marker.h"

#include <cstdint>
#include <optional>
#include <string_view>

// A refusal: the text typed, then what the value may be (one of the texts below).
inline constexpr char kRefused[] = QT_TRANSLATE_NOOP("Veltrane", "'%1' is not %2");
inline constexpr char kRateValues[] =
    QT_TRANSLATE_NOOP("Veltrane", "a whole decimal number from 1 to 4294967295");
inline constexpr char kScaleValues[] =
    QT_TRANSLATE_NOOP("Veltrane", "a whole decimal number from -2147483648 to 2147483647");
inline constexpr char kScaleZero[] =
    QT_TRANSLATE_NOOP("Veltrane", "0 is not allowed, the clock scale must be nonzero");
inline constexpr char kPpmValues[] =
    QT_TRANSLATE_NOOP("Veltrane", "a whole number of ppm from 0 to 1000000");
inline constexpr char kFarEndValues[] = QT_TRANSLATE_NOOP(
    "Veltrane",
    "a percentage from -10 to 10 (positive: the far end is faster) with at most 4 decimals");
inline constexpr char kFrameValues[] =
    QT_TRANSLATE_NOOP("Veltrane", "a frame format such as 8N1, 7E1, 8O2 or 8N1.5");

// A strict decimal integer: optional "-" (only where negatives are allowed: no "-0" for a
// count), digits only, nothing before or after, within the given range.
std::optional<int64_t> ParseStrictDecimal(std::string_view text, int64_t lowest, int64_t highest);
// A register value: decimal, or hexadecimal after 0x, within the given range.
std::optional<int64_t> ParseRegisterValue(std::string_view text, int64_t lowest, int64_t highest);
// The far end's rate error: a percentage such as "1.5", "-0.0025" or "+2" (an optional sign,
// at most 4 decimals, -10 to 10) in millionths of one.
std::optional<int32_t> ParseFarEndMillionths(std::string_view text);
