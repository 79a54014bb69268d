// SPDX-License-Identifier: GPL-3.0-or-later
// How values typed as text are read where strict rules apply (veltrane-calc's options, the
// workbench's boxes), and what a refusal says: "'<text>' is not <what the value may be>".
#pragma once

#include "resources/text_marker.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/exhaustive_search.h"
#include "service/clock_config.h"
#include "service/far_end.h"
#include "service/link_margin.h"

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
inline constexpr char kFarEndSamplingValues[] =
    QT_TRANSLATE_NOOP("Veltrane", "a receiver's oversampling, a whole number from 4 to 32");
inline constexpr char kFrameValues[] =
    QT_TRANSLATE_NOOP("Veltrane", "a frame format such as 8N1, 7E1, 8O2 or 8N1.5");
inline constexpr char kPresetValues[] = "15M or 18M";
inline constexpr char kRegistersShape[] = "is not D,T,P (divisor, times clock, prescaler)";
inline constexpr char kRegistersRange[] =
    "has a value outside the registers: divisor 1 to 65535, times clock 4 to 16, prescaler 8 to "
    "255, each decimal or 0x hex";

// A strict decimal integer: optional "-" (only where negatives are allowed: no "-0" for a
// count), digits only, nothing before or after, within the given range.
std::optional<int64_t> ParseStrictDecimal(std::string_view text, int64_t lowest, int64_t highest);
// A register value: decimal, or hexadecimal after 0x, within the given range.
std::optional<int64_t> ParseRegisterValue(std::string_view text, int64_t lowest, int64_t highest);
// The far end's rate error: a percentage such as "1.5", "-0.0025" or "+2" (an optional sign,
// at most 4 decimals, -10 to 10) in millionths of one.
std::optional<int32_t> ParseFarEndMillionths(std::string_view text);

// Why a text is no value: the value's name, as veltrane-calc names its option ("--crystal",
// "RATE"), and the message in English, as veltrane-calc prints it after the name:
// "'9600x' is not a whole decimal number from 1 to 4294967295". what is the message's
// translatable part, one of the texts above; quoted: the message is kRefused with the text
// typed and what, else what alone.
struct ValueRefusal {
    std::string name;
    std::string message;
    const char* what = "";
    bool quoted = true;
};

// A value read from a text, or its refusal.
template <typename T>
struct ValueRead {
    std::optional<T> value;
    ValueRefusal refusal;  // when there is no value

    explicit operator bool() const { return value.has_value(); }
};

// The one reader of every value the front ends take as text, each strict as
// ParseStrictDecimal and the parsers above: a rate, a crystal or a bound (1 to 4294967295),
// named name; a clock scale (nonzero); a crystal tolerance in ppm; the far end's error in
// percent (in millionths); the oversampling a percentage far end receives at; a far-end UART;
// a frame; a register dump D,T,P (each decimal or 0x
// hex); a count from 1 to highest, named name; a preset's name.
ValueRead<uint32_t> ReadRateValue(const std::string& name, std::string_view text);
ValueRead<int32_t> ReadScaleValue(std::string_view text);
ValueRead<uint32_t> ReadPpmValue(std::string_view text);
ValueRead<int32_t> ReadFarEndValue(std::string_view text);
ValueRead<uint32_t> ReadFarEndSamplingValue(std::string_view text);
ValueRead<FarEndUart> ReadFarEndUartValue(std::string_view text);
ValueRead<FrameFormat> ReadFrameValue(std::string_view text);
ValueRead<UartSettings> ReadRegistersValue(std::string_view text);
ValueRead<size_t> ReadCountValue(const std::string& name, std::string_view text, size_t highest);
ValueRead<ClockConfig> ReadPresetValue(std::string_view text);
// The clock configuration checked for its use (ClockProblem), as a refusal named
// kClockValueName.
std::optional<ValueRefusal> CheckClockValue(const ClockConfig& config, ClockUse use);
