// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_request.h"

#include <cstdint>
#include <optional>
#include <string>

#include "cli/argument_text.h"
#include "cli/calc_help.h"
#include "cli/calc_modes.h"
#include "model/uart.h"
#include "service/far_end.h"
#include "service/value_reading.h"

namespace {

int64_t ParseValue(const std::string& option, const std::string& text, int64_t lowest,
                   int64_t highest, const std::string& allowed) {
    const std::optional<int64_t> value = ParseStrictDecimal(text, lowest, highest);
    if (!value) {
        throw UsageError{option + ": " + QuoteArgument(text) + " is not " + allowed};
    }
    return *value;
}

uint32_t ParseRate(const std::string& option, const std::string& text) {
    return static_cast<uint32_t>(ParseValue(option, text, 1, UINT32_MAX, kRateValues));
}

std::string OutOfRangeMessage(const CalcConfig& config) {
    std::string message =
        "--crystal/--scale/--max: the resulting clock frequency is out of range (crystal x "
        "scale must fit 32 bits and stay below 536870912 Hz, and no rate searched, up to the "
        "bound or a quarter of the clock, may produce a 32-bit product that wraps";
    if (config.clockScale < 1 ||
        uint64_t{config.crystalHz} * static_cast<uint32_t>(config.clockScale) <= UINT32_MAX) {
        const uint32_t highest = HighestExactRate(ScaleClock(config.crystalHz, config.clockScale));
        if (highest != 0) {
            message += "; at this clock the bound must stay at or below " + std::to_string(highest);
        }
    }
    return message + ")";
}

// --frame, --ppm, --far-end and --far-end-uart into the link conditions.
void ReadLinkOptions(CalcRequest& request, const std::string& frame, const std::string* ppm,
                     const std::string* farEnd, const std::string* farEndUart) {
    const std::optional<FrameFormat> format = ParseFrameFormat(frame);
    if (!format) {
        throw UsageError{"--frame: " + QuoteArgument(frame) + " is not " + kFrameValues};
    }
    request.link.frame = *format;
    if (ppm != nullptr) {
        request.link.crystalPpm =
            static_cast<uint32_t>(ParseValue("--ppm", *ppm, 0, 1000000, kPpmValues));
    }
    if (farEnd != nullptr) {
        const std::optional<int32_t> millionths = ParseFarEndMillionths(*farEnd);
        if (!millionths) {
            throw UsageError{"--far-end: " + QuoteArgument(*farEnd) + " is not " + kFarEndValues};
        }
        if (farEndUart != nullptr) {
            throw UsageError{"--far-end: cannot be combined with --far-end-uart"};
        }
        request.link.farEndPpm = *millionths;
    }
    if (farEndUart != nullptr) {
        request.link.farEndUart = ParseFarEndUart(*farEndUart);
        if (!request.link.farEndUart) {
            throw UsageError{"--far-end-uart: " + QuoteArgument(*farEndUart) + " is not " +
                             kFarEndUartValues};
        }
    }
}

// --decode D,T,P: each decimal or 0x hex, within the registers' ranges.
UartSettings ParseRegisters(const std::string& text) {
    const size_t firstComma = text.find(',');
    const size_t secondComma =
        firstComma == std::string::npos ? firstComma : text.find(',', firstComma + 1);
    const auto fail = [&text](const char* why) {
        return UsageError{"--decode: " + QuoteArgument(text) + " " + why};
    };
    if (secondComma == std::string::npos || text.find(',', secondComma + 1) != std::string::npos) {
        throw fail("is not D,T,P (divisor, times clock, prescaler)");
    }
    const auto field = [&](size_t from, size_t to, int64_t lowest, int64_t highest) {
        const std::optional<int64_t> value =
            ParseRegisterValue(text.substr(from, to - from), lowest, highest);
        if (!value) {
            throw fail(
                "has a value outside the registers: divisor 1 to 65535, times clock 4 "
                "to 16, prescaler 8 to 255, each decimal or 0x hex");
        }
        return *value;
    };
    UartSettings registers;
    registers.divisor = static_cast<uint16_t>(field(0, firstComma, 1, 65535));
    registers.timesClock = static_cast<uint8_t>(field(firstComma + 1, secondComma, 4, 16));
    registers.prescaler = static_cast<uint8_t>(field(secondComma + 1, text.size(), 8, 255));
    return registers;
}

// The clock options over the start-up configuration; refused outside the exact domain except
// for a decoding, which needs no more than a clock that fits 32 bits, and the crystal finder,
// which judges each crystal of its catalogue at its own clock.
CalcConfig ReadConfig(const OptionTexts& t, const OptionHandles& o, Mode mode) {
    if (o[kPreset]->count() != 0 && t.preset != "15M" && t.preset != "18M") {
        throw UsageError{"--preset: " + QuoteArgument(t.preset) + " is not 15M or 18M"};
    }
    CalcConfig config;
    if (t.preset == "15M") {
        config = {60000000, 1, 15000000};
    }
    if (o[kCrystal]->count() != 0) {
        config.crystalHz = ParseRate("--crystal", t.crystal);
    }
    if (o[kScale]->count() != 0) {
        const int64_t value = ParseValue("--scale", t.scale, INT32_MIN, INT32_MAX, kScaleValues);
        if (value == 0) {
            throw UsageError{std::string("--scale: ") + kScaleZero};
        }
        config.clockScale = static_cast<int32_t>(value);
    }
    if (o[kMax]->count() != 0) {
        config.maxBaud = ParseRate("--max", t.maxBaud);
    }
    const bool fits =
        config.clockScale < 1 ||
        uint64_t{config.crystalHz} * static_cast<uint32_t>(config.clockScale) <= UINT32_MAX;
    if (mode == Mode::FindCrystal) {
        return config;
    }
    if (mode == Mode::Decode
            ? !fits
            : !IsClockInExactDomain(config.crystalHz, config.clockScale, config.maxBaud)) {
        throw UsageError{OutOfRangeMessage(config)};
    }
    return config;
}

// Every value of the mode, read and checked.
void ReadModeValues(const OptionTexts& t, const OptionHandles& o, CalcRequest& request) {
    if (o[kAlternatives]->count() != 0) {
        request.alternatives = static_cast<size_t>(
            ParseValue("--alternatives", t.alternatives, 1, 100000, "a count from 1 to 100000"));
    }
    request.best = t.flags[kExhaustive];
    ReadLinkOptions(request, t.frame, o[kPpm]->count() != 0 ? &t.ppm : nullptr,
                    o[kFarEnd]->count() != 0 ? &t.farEnd : nullptr,
                    o[kFarEndUart]->count() != 0 ? &t.farEndUart : nullptr);
    if (t.rank != "deviation" && t.rank != "margin") {
        throw UsageError{"--rank: " + QuoteArgument(t.rank) + " is not deviation or margin"};
    }
    request.rankByMargin = t.rank == "margin";
    if (o[kTop]->count() != 0) {
        request.top =
            static_cast<size_t>(ParseValue("--top", t.top, 1, 1000, "a count from 1 to 1000"));
    }
    if (request.format == Format::Csv && request.best && request.alternatives != 0) {
        throw UsageError{"--csv: cannot show --exhaustive and --alternatives in one table"};
    }
    if (request.mode == Mode::Decode) {
        request.decode = ParseRegisters(t.decode);
    }
    if (request.mode == Mode::Survey || request.mode == Mode::Coverage ||
        request.mode == Mode::Decode) {
        return;
    }
    // The RATE arguments are checked now, before any answer; standard input as it is read.
    for (const std::string& text : t.rates) {
        if (text != "-") {
            ParseRate("RATE", text);
        }
    }
    request.rateArguments = t.rates;
}

}  // namespace

CalcRequest ReadRequest(CLI::App& app, int argc, const char* const* argv) {
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    OptionTexts texts;
    const OptionHandles given = DeclareOptions(app, texts);
    DescribeHelp(app);
    app.parse(argc, argv);

    CalcRequest request;
    request.mode = CheckedMode(given).mode;
    if (texts.flags[kCsv] && texts.flags[kJson]) {
        throw UsageError{"--csv: cannot be combined with --json"};
    }
    request.format = texts.flags[kJson]  ? Format::Json
                     : texts.flags[kCsv] ? Format::Csv
                                         : Format::Text;
    if (request.mode != Mode::Survey) {
        request.config = ReadConfig(texts, given, request.mode);
    }
    ReadModeValues(texts, given, request);
    return request;
}
