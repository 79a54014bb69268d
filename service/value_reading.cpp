// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/value_reading.h"

#include <charconv>

#include "service/argument_text.h"

// Turns typed text into checked values in two layers. The parsers return an empty optional for
// text that breaks their syntax or range, and the readers wrap that outcome in a ValueRead holding
// either the value or a refusal ready to print. Number and Refuse carry the common path, while
// readers whose message needs another form build the refusal themselves. Nothing here keeps state,
// so calls may come in any order.
std::optional<int64_t> ParseStrictDecimal(std::string_view text, int64_t lowest, int64_t highest) {
    // from_chars takes a "-" and digits only: no "+", no blanks, no base prefix. A value that
    // may not be negative takes no sign at all, so "-0" is refused as "-5" is.
    if (lowest >= 0 && !text.empty() && text.front() == '-') {
        return std::nullopt;
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars reads "9600x" as 9600 without an error, so only stop != end refuses the trailing
    // character. Empty text and values too large for int64_t arrive here as errors.
    if (error != std::errc{} || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ParseRegisterValue(std::string_view text, int64_t lowest, int64_t highest) {
    // A bare "0x" is too short for this branch and goes to the decimal parser, which stops at the
    // x and refuses it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        int64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
        // from_chars would accept a minus sign after the prefix, so "0x-5" is refused here even
        // where the range allows negatives.
        if (text[2] == '-' || error != std::errc{} || stop != end || value < lowest ||
            value > highest) {
            return std::nullopt;
        }
        return value;
    }
    return ParseStrictDecimal(text, lowest, highest);
}

// Works in integers throughout, so no rounding enters: "-1.25" splits into 1 and 25, the 25 scales
// to 2500, and 10000 + 2500 is returned as -12500.
std::optional<int32_t> ParseFarEndMillionths(std::string_view text) {
    // The sign is remembered apart from the number because the whole part of "-0.5" is 0 and could
    // not carry it.
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Digits are required on both sides of a point, so ".5" and "5." are refused, as is a sign
    // alone.
    if (whole.empty() || fraction.size() > 4 ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    const std::optional<int64_t> percent = ParseStrictDecimal(whole, 0, 10);
    // Starts at 0 rather than empty, so that a missing fraction is not taken for a failed one
    // below.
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
    // Pads by the number of digits typed, not by the value, so leading zeros keep their weight:
    // "5" becomes 5000 and "05" becomes 500.
    for (size_t digits = fraction.size(); digits < 4; ++digits) {
        scaled *= 10;
    }
    const int64_t millionths = *percent * 10000 + scaled;  // 1 % is 10000 millionths
    // The whole part may be 10, so a fraction can still pass the limit: "10.0001" gives 100001.
    if (millionths > 100000) {
        return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -millionths : millionths);
}

namespace {

// The refusal keeps what as a pointer, so the text must outlive it, as the header's constants do.
template <typename T>
ValueRead<T> Refuse(const std::string& name, std::string_view text, const char* what) {
    return {std::nullopt, {name, QuoteArgument(text) + " is not " + what, what, true}};
}

// The cast to T comes after the range check, so lowest and highest must themselves fit T.
template <typename T>
ValueRead<T> Number(const std::string& name, std::string_view text, int64_t lowest, int64_t highest,
                    const char* what) {
    const std::optional<int64_t> value = ParseStrictDecimal(text, lowest, highest);
    if (!value) {
        return Refuse<T>(name, text, what);
    }
    return {static_cast<T>(*value), {}};
}

}  // namespace

ValueRead<uint32_t> ReadRateValue(const std::string& name, std::string_view text) {
    return Number<uint32_t>(name, text, 1, UINT32_MAX, kRateValues);
}

ValueRead<int32_t> ReadScaleValue(std::string_view text) {
    ValueRead<int32_t> scale = Number<int32_t>("--scale", text, INT32_MIN, INT32_MAX, kScaleValues);
    // An empty optional does not equal 0, so a refusal from Number passes through unchanged and
    // only a parsed zero gets its own message.
    if (scale.value == 0) {
        return {std::nullopt, {"--scale", kScaleZero, kScaleZero, false}};
    }
    return scale;
}

ValueRead<uint32_t> ReadPpmValue(std::string_view text) {
    return Number<uint32_t>("--ppm", text, 0, 1000000, kPpmValues);
}

ValueRead<int32_t> ReadFarEndValue(std::string_view text) {
    const std::optional<int32_t> millionths = ParseFarEndMillionths(text);
    return millionths ? ValueRead<int32_t>{millionths, {}}
                      : Refuse<int32_t>("--far-end", text, kFarEndValues);
}

ValueRead<uint32_t> ReadFarEndSamplingValue(std::string_view text) {
    return Number<uint32_t>("--far-end-sampling", text, kLowestFarEndSampling,
                            kHighestFarEndSampling, kFarEndSamplingValues);
}

ValueRead<FarEndUart> ReadFarEndUartValue(std::string_view text) {
    const std::optional<FarEndUart> farEnd = ParseFarEndUart(text);
    return farEnd ? ValueRead<FarEndUart>{farEnd, {}}
                  : Refuse<FarEndUart>("--far-end-uart", text, kFarEndUartValues);
}

ValueRead<FrameFormat> ReadFrameValue(std::string_view text) {
    const std::optional<FrameFormat> frame = ParseFrameFormat(text);
    return frame ? ValueRead<FrameFormat>{frame, {}}
                 : Refuse<FrameFormat>("--frame", text, kFrameValues);
}

ValueRead<UartSettings> ReadRegistersValue(std::string_view text) {
    const size_t firstComma = text.find(',');
    // A missing first comma is passed on as npos, so the single test below catches both no comma
    // and only one.
    const size_t secondComma =
        firstComma == std::string_view::npos ? firstComma : text.find(',', firstComma + 1);
    const auto refuse = [text](const char* why) {
        return ValueRead<UartSettings>{std::nullopt,
                                       {"--decode", QuoteArgument(text) + " " + why, why, false}};
    };
    if (secondComma == std::string_view::npos ||
        text.find(',', secondComma + 1) != std::string_view::npos) {
        return refuse(kRegistersShape);
    }
    const std::optional<int64_t> divisor = ParseRegisterValue(text.substr(0, firstComma), 1, 65535);
    const std::optional<int64_t> timesClock =
        ParseRegisterValue(text.substr(firstComma + 1, secondComma - firstComma - 1), 4, 16);
    const std::optional<int64_t> prescaler =
        ParseRegisterValue(text.substr(secondComma + 1), 8, 255);
    if (!divisor || !timesClock || !prescaler) {
        return refuse(kRegistersRange);
    }
    // The ranges above make these casts lossless: "0x1,16,13" gives divisor 1, times clock 16 and
    // prescaler 13.
    return {UartSettings{static_cast<uint16_t>(*divisor), static_cast<uint8_t>(*timesClock),
                         static_cast<uint8_t>(*prescaler)},
            {}};
}

ValueRead<size_t> ReadCountValue(const std::string& name, std::string_view text, size_t highest) {
    const std::string what = "a count from 1 to " + std::to_string(highest);
    const std::optional<int64_t> count = ParseStrictDecimal(text, 1, static_cast<int64_t>(highest));
    if (!count) {
        // The wording depends on highest and lives in a local string, so what stays empty and only
        // message carries the full text.
        return {std::nullopt, {name, QuoteArgument(text) + " is not " + what, "", true}};
    }
    return {static_cast<size_t>(*count), {}};
}

ValueRead<ClockConfig> ReadPresetValue(std::string_view text) {
    const ClockPreset* preset = FindClockPreset(text);
    return preset ? ValueRead<ClockConfig>{preset->config, {}}
                  : Refuse<ClockConfig>("--preset", text, kPresetValues);
}

// The result reads the other way round from the readers: an empty optional means the configuration
// passed.
std::optional<ValueRefusal> CheckClockValue(const ClockConfig& config, ClockUse use) {
    const std::optional<std::string> problem = ClockProblem(config, use);
    if (!problem) {
        return std::nullopt;
    }
    return ValueRefusal{kClockValueName, *problem, "", false};
}
