// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_command.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/argument_text.h"
#include "cli/calc_help.h"
#include "cli/calc_output.h"
#include "resources/crystal_catalogue.h"
#include "service/algorithm_survey.h"
#include "service/exhaustive_query.h"
#include "service/rate_service.h"
#include "service/reports.h"
#include "service/value_reading.h"

namespace {

// Thrown for a bad value: the one line to print.
struct UsageError {
    std::string message;
};

struct CalcConfig {
    uint32_t crystalHz = 72000000;  // the window after start-up: the 18 MBaud preset
    int32_t clockScale = 1;
    uint32_t maxBaud = 18000000;
};

// What the tool does: the calculator's query unless an option chooses another mode.
enum class Mode { Query, Exhaustive, Survey, Coverage, Table, Decode, FindCrystal, Pair, Timing };

// What the command line asks for, read and checked.
struct CalcOptions {
    Mode mode = Mode::Query;
    Format format = Format::Text;
    CalcConfig config;
    bool best = false;          // --exhaustive: the best setting and the neighbours
    size_t alternatives = 0;    // --alternatives: how many ranked settings; 0 for none
    bool rankByMargin = false;  // --rank margin
    LinkConditions link;
    UartSettings decode;
    size_t top = 10;
    std::vector<uint32_t> rates;
};

// The options a mode may be given besides its own; everything else is refused.
enum Option {
    kPreset,
    kCrystal,
    kScale,
    kMax,
    kJson,
    kCsv,
    kFrame,
    kPpm,
    kFarEnd,
    kFarEndUart,
    kRank,
    kTop,
    kRates,
    kSurvey,
    kCoverage,
    kTable,
    kDecode,
    kFindCrystal,
    kTiming,
    kExhaustive,
    kAlternatives,
    kOptionCount
};

struct ModeRule {
    Mode mode;
    std::initializer_list<Option> selectedBy;  // none: the default
    std::initializer_list<Option> allows;
};

// One row per mode; the first that is selected wins, a second one is a conflict unless the
// first allows the option that selects it (--table with --far-end-uart).
const ModeRule kModeRules[] = {
    {Mode::Survey, {kSurvey}, {kJson, kCsv}},
    {Mode::Coverage, {kCoverage}, {kPreset, kCrystal, kScale, kMax, kJson, kCsv}},
    {Mode::Table,
     {kTable},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd, kFarEndUart, kRates}},
    {Mode::Decode,
     {kDecode},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd}},
    {Mode::FindCrystal,
     {kFindCrystal},
     {kPreset, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd, kFarEndUart, kTop, kRates}},
    // Before the modes whose setting it times.
    {Mode::Timing,
     {kTiming},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kFarEnd, kFarEndUart, kExhaustive,
      kRank, kRates}},
    {Mode::Exhaustive,
     {kExhaustive, kAlternatives},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kFarEnd, kRank, kRates}},
    // After the modes that take a far-end UART as one of their options.
    {Mode::Pair,
     {kFarEndUart},
     {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kFrame, kPpm, kRates}},
    {Mode::Query, {}, {kPreset, kCrystal, kScale, kMax, kJson, kCsv, kRates}},
};

using OptionHandles = std::array<CLI::Option*, kOptionCount>;

bool Allows(const ModeRule& rule, Option option) {
    for (const Option allowed : rule.allows) {
        if (allowed == option) {
            return true;
        }
    }
    for (const Option own : rule.selectedBy) {
        if (own == option) {
            return true;
        }
    }
    return false;
}

// The mode the given options select, after refusing a second mode and any option the mode
// cannot use: "--survey: cannot be combined with RATE", "--rank: only for --exhaustive...".
const ModeRule& CheckedMode(const OptionHandles& given) {
    const ModeRule* chosen = nullptr;
    const CLI::Option* chosenBy = nullptr;
    for (const ModeRule& rule : kModeRules) {
        for (const Option flag : rule.selectedBy) {
            if (given[flag]->count() == 0) {
                continue;
            }
            if (chosen != nullptr && chosen != &rule && Allows(*chosen, flag)) {
                continue;
            }
            if (chosen != nullptr && chosen != &rule) {
                throw UsageError{chosenBy->get_name() + ": cannot be combined with " +
                                 given[flag]->get_name()};
            }
            chosen = &rule;
            chosenBy = chosenBy != nullptr ? chosenBy : given[flag];
        }
    }
    const ModeRule& rule = chosen != nullptr ? *chosen : kModeRules[std::size(kModeRules) - 1];
    for (size_t option = 0; option < kOptionCount; ++option) {
        if (given[option]->count() == 0 || Allows(rule, static_cast<Option>(option))) {
            continue;
        }
        const std::string name = given[option]->get_name();
        if (chosenBy != nullptr) {
            throw UsageError{chosenBy->get_name() + ": cannot be combined with " + name};
        }
        std::string modes;
        for (const ModeRule& other : kModeRules) {
            if (!other.selectedBy.size() || !Allows(other, static_cast<Option>(option))) {
                continue;
            }
            for (const Option flag : other.selectedBy) {
                modes += modes.empty() ? "" : ", ";
                modes += given[flag]->get_name();
            }
        }
        throw UsageError{name + ": only for " + modes};
    }
    return rule;
}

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

// The rates of one line of standard input, the number-th.
void ReadLineRates(const std::string& line, uint64_t number, std::vector<uint32_t>& rates) {
    size_t at = 0;
    for (;;) {
        at = line.find_first_not_of(" \t\r\v\f", at);
        if (at == std::string::npos) {
            return;
        }
        const size_t end = std::min(line.find_first_of(" \t\r\v\f", at), line.size());
        const std::string token = line.substr(at, end - at);
        const std::optional<int64_t> rate = ParseStrictDecimal(token, 1, UINT32_MAX);
        if (!rate) {
            throw UsageError{"RATE: " + QuoteArgument(token) + " on line " +
                             std::to_string(number) + " of standard input is not " + kRateValues};
        }
        rates.push_back(static_cast<uint32_t>(*rate));
        at = end;
    }
}

// The rates on standard input: white-space separated, each read as a RATE argument is. A read
// that fails is an error, not the end of the input (the stream's buffer throws the reason).
void ReadRates(std::istream& in, std::vector<uint32_t>& rates) {
    const std::ios::iostate exceptions = in.exceptions();
    std::string line;
    try {
        in.exceptions(std::ios::badbit);
        for (uint64_t number = 1; std::getline(in, line); ++number) {
            ReadLineRates(line, number, rates);
        }
    } catch (const std::system_error& error) {
        throw UsageError{"standard input: read error: " + error.code().message()};
    }
    in.exceptions(exceptions);
}

// The RATE arguments, and standard input for - or for no RATE when it is not a terminal;
// fromInput tells whether standard input was read.
void ReadRateArguments(const std::vector<std::string>& texts, const CalcStreams& streams,
                       std::vector<uint32_t>& rates, bool& fromInput) {
    fromInput = texts.empty() && !streams.inIsTerminal;
    for (const std::string& text : texts) {
        if (text == "-") {
            ReadRates(streams.in, rates);
            fromInput = true;
        } else {
            rates.push_back(ParseRate("RATE", text));
        }
    }
    if (texts.empty() && fromInput) {
        ReadRates(streams.in, rates);
    }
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

constexpr char kFooter[] = R"(Exact rates:
  Beyond the plain query (--exhaustive, --alternatives, --coverage, --table,
  --decode, --find-crystal) a setting's rate is the exact clock x 8 / (divisor x
  times clock x prescaler), not truncated: it decides the one-percent window,
  the deviation and the margin, and is shown with two decimals when it is not
  whole.

Will the link work:
  A frame is a start bit, the data bits, an optional parity bit and stop bits;
  L = 1 + data + parity + 1 bits up to the first stop bit, the last sample. A
  receiver at oversampling t sees the start edge up to 1/t bit late and samples
  each bit at its centre, so it takes a sender up to H = L / (L - 1/2 + 1/t)
  times its own rate: 4.575 % at t = 16 and 8N1, 3.896 % at 8, 2.564 % at 4.
  This end's rate is the exact produced one, moved by --ppm to the worse side.
  Far end unknown: each end may be off by sqrt(H): ok while this end's rate over
  the desired (or the inverse) is at most H^(1/4), tight up to H^(1/2), fails
  beyond. Far end known (--far-end PCT, signed, positive when it is faster):
  ok while this end over the far end (and the inverse) is at most H^(1/2),
  tight up to H, fails beyond, each direction by its receiver's oversampling.
  The margin is how far this end's rate may still move, in percent of the
  desired rate, before it fails; the best setting for the link (--table,
  --find-crystal, --rank margin) has the most.

Frame timing (--timing):
  For each RATE the setting the query gives (the calculator's; with
  --exhaustive the exhaustive search's, with --rank margin or --far-end-uart the
  best for the link), then both ways, there (received at the far end) and here,
  a row per sampled bit: where the receiver samples it inside the sender's bit
  cell, 0 the cell's start and 1 its end, for the start edge seen at once
  (earliest) and 1/t bit late (latest); (k + 1/2 + e) q - k for bit k, q the
  sender's rate over the receiver's. The edge column is the distance to the
  nearer cell edge in percent of a bit, negative where a sample leaves its cell;
  the nearest bit is marked. The far end unknown, it is at the desired rate;
  a far end given as a percentage receives at this end's times clock.

Far-end UART (--far-end-uart KIND,CLOCK):
  16x       clock / (16 D), D 1 to 65535, receives at 16
  8x        clock / (8 D), D 1 to 65535, receives at 8
  16x-frac  clock / (16 (D + F/16)), D 1 to 65535, F 0 to 15, receives at 16
  osr       clock / (OSR x SBR), OSR 4 to 32, SBR 1 to 8191, receives at OSR
  950       a 950-type UART at CLOCK, receives at its times clock
  The far end takes the closest rate it produces (ties: the higher
  oversampling); more than 10 % off the desired rate it does not reach it.
  This end takes the most margin against that real rate, in the one-percent
  window around it; each direction is judged by its receiver.

Input:
  A RATE of - reads the rates from standard input, separated by white space or
  line breaks; so does a call with no RATE when standard input is not a
  terminal. Values are strict decimal integers. An option given twice takes its
  last value; after -- every argument is a RATE.

Exit status:
  0  every rate was accepted
  1  at least one rate was refused (its result is still printed)
  2  bad usage or a bad value (nothing on standard output)
  3  the output could not be written

Examples:
  veltrane-calc 115200 9600

  veltrane-calc --crystal 1843200 --scale -2 --json 115200

  veltrane-calc --far-end-uart 16x,16000000 115200

  veltrane-calc --timing --exhaustive --frame 9E1 --far-end 1.2 16161616

  seq 300 300 9600 | veltrane-calc --exhaustive)";

// --frame, --ppm, --far-end and --far-end-uart into the link conditions.
void ReadLinkOptions(CalcOptions& options, const std::string& frame, const std::string* ppm,
                     const std::string* farEnd, const std::string* farEndUart) {
    const std::optional<FrameFormat> format = ParseFrameFormat(frame);
    if (!format) {
        throw UsageError{"--frame: " + QuoteArgument(frame) + " is not " + kFrameValues};
    }
    options.link.frame = *format;
    if (ppm != nullptr) {
        options.link.crystalPpm =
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
        options.link.farEndPpm = *millionths;
    }
    if (farEndUart != nullptr) {
        options.link.farEndUart = ParseFarEndUart(*farEndUart);
        if (!options.link.farEndUart) {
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

// The options' texts as given; every value is read strictly here, never in CLI11's base 0.
struct OptionTexts {
    std::string preset, crystal, scale, maxBaud, alternatives, frame = "8N1", ppm, farEnd;
    std::string farEndUart;
    std::string rank = "deviation", decode, top;
    std::vector<std::string> rates;
    bool flags[kOptionCount] = {};
};

CLI::Option* Flag(CLI::App& app, OptionTexts& texts, Option id, const char* name,
                  const char* help) {
    return app.add_flag(name, texts.flags[id], help)->disable_flag_override();
}

OptionHandles DeclareOptions(CLI::App& app, OptionTexts& t) {
    OptionHandles o{};
    o[kPreset] = app.add_option("--preset", t.preset,
                                "15M: crystal 60000000, scale 1, bound 15000000; "
                                "18M (default): crystal 72000000, scale 1, bound 18000000")
                     ->type_name("15M|18M");
    o[kCrystal] = app.add_option("--crystal", t.crystal, "crystal frequency in Hz, 1 to 4294967295")
                      ->type_name("HZ");
    o[kScale] =
        app.add_option("--scale", t.scale,
                       "clock scale: 1 or more multiplies the crystal, -1 or less divides it")
            ->type_name("SCALE");
    o[kMax] = app.add_option("--max", t.maxBaud, "highest rate considered, 1 to 4294967295")
                  ->type_name("BAUD");
    o[kJson] = Flag(app, t, kJson, "--json", "JSON Lines: one object per row, null for no value");
    o[kCsv] = Flag(app, t, kCsv, "--csv", "CSV (RFC 4180) with a header row");
    o[kSurvey] = Flag(app, t, kSurvey, "--survey",
                      "print the start-up survey of both settings algorithms and exit");
    o[kExhaustive] = Flag(app, t, kExhaustive, "--exhaustive",
                          "search every setting the registers allow: the closest one (or the "
                          "most margin with --rank margin), and the nearest reachable rates");
    // A flag with a default: --alternatives alone is 10, --alternatives=N is N, and the next
    // argument is never taken as its value ("--alternatives 115200" asks about 115200).
    o[kAlternatives] =
        app.add_flag("--alternatives{10}", t.alternatives,
                     "the N best settings of the exhaustive search for each rate (10 without =N)");
    o[kCoverage] = Flag(app, t, kCoverage, "--coverage",
                        "how many rates below a quarter of the clock each method reaches");
    o[kFrame] = app.add_option("--frame", t.frame,
                               "frame format for the link margin: 8N1 (default), 7E1, "
                               "8O2, 8N1.5; parity N, E, O, M or S")
                    ->type_name("FRAME");
    o[kPpm] =
        app.add_option("--ppm", t.ppm, "this end's crystal tolerance in ppm, 0 to 1000000 (0)")
            ->type_name("N");
    o[kFarEnd] = app.add_option("--far-end", t.farEnd,
                                "the far end's rate error in percent, -10 to 10 (positive: faster)")
                     ->type_name("PCT");
    o[kFarEndUart] =
        app.add_option("--far-end-uart", t.farEndUart,
                       "the far end by its rate generator: 16x, 8x, 16x-frac, osr or 950 at "
                       "CLOCK Hz; this end is tuned to its real rate")
            ->type_name("KIND,CLOCK");
    o[kRank] = app.add_option("--rank", t.rank,
                              "rank the exhaustive search by deviation (default) or margin")
                   ->type_name("deviation|margin");
    o[kTable] = Flag(app, t, kTable, "--table",
                     "the standard rates up to the bound, then each RATE: the window's answer "
                     "and the setting with the most margin, where it does better");
    o[kDecode] = app.add_option("--decode", t.decode,
                                "the rate that divisor D, times clock T and prescaler P produce "
                                "(decimal or 0x hex), the nearest standard rate and its margin")
                     ->type_name("D,T,P");
    o[kFindCrystal] = Flag(app, t, kFindCrystal, "--find-crystal",
                           "rank the crystal catalogue for each RATE (default: the standard rates "
                           "up to 921600) by the most margin, beside the window's search");
    o[kTiming] = Flag(app, t, kTiming, "--timing",
                      "where each receiver samples each bit of the frame, both ways, for the "
                      "setting the query gives (also with --exhaustive, --rank margin or "
                      "--far-end-uart)");
    o[kTop] =
        app.add_option("--top", t.top, "rows of --find-crystal, 1 to 1000 (10)")->type_name("N");
    o[kRates] = app.add_option("RATE", t.rates, "desired baud rates, 1 to 4294967295, or -")
                    ->type_name("BAUD");
    return o;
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
void ReadModeValues(const OptionTexts& t, const OptionHandles& o, const CalcStreams& streams,
                    CalcOptions& options) {
    if (o[kAlternatives]->count() != 0) {
        options.alternatives = static_cast<size_t>(
            ParseValue("--alternatives", t.alternatives, 1, 100000, "a count from 1 to 100000"));
    }
    options.best = t.flags[kExhaustive];
    ReadLinkOptions(options, t.frame, o[kPpm]->count() != 0 ? &t.ppm : nullptr,
                    o[kFarEnd]->count() != 0 ? &t.farEnd : nullptr,
                    o[kFarEndUart]->count() != 0 ? &t.farEndUart : nullptr);
    if (t.rank != "deviation" && t.rank != "margin") {
        throw UsageError{"--rank: " + QuoteArgument(t.rank) + " is not deviation or margin"};
    }
    options.rankByMargin = t.rank == "margin";
    if (o[kTop]->count() != 0) {
        options.top =
            static_cast<size_t>(ParseValue("--top", t.top, 1, 1000, "a count from 1 to 1000"));
    }
    if (options.format == Format::Csv && options.best && options.alternatives != 0) {
        throw UsageError{"--csv: cannot show --exhaustive and --alternatives in one table"};
    }
    if (options.mode == Mode::Decode) {
        options.decode = ParseRegisters(t.decode);
    }
    if (options.mode == Mode::Survey || options.mode == Mode::Coverage ||
        options.mode == Mode::Decode) {
        return;
    }
    bool fromInput = false;
    ReadRateArguments(t.rates, streams, options.rates, fromInput);
    if (options.mode == Mode::FindCrystal && options.rates.empty()) {
        options.rates = DefaultCrystalRates();
    }
    if (options.rates.empty() && options.mode != Mode::Table) {
        throw UsageError{fromInput ? "RATE: no desired rate on standard input"
                                   : "RATE: at least one desired rate is required (see --help)"};
    }
}

// Declares the options, parses them and checks every value; throws UsageError or CLI11's
// errors (help and version included).
CalcOptions ReadOptions(CLI::App& app, int argc, const char* const* argv,
                        const CalcStreams& streams) {
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    OptionTexts texts;
    const OptionHandles given = DeclareOptions(app, texts);
    DescribeHelp(app, kFooter);
    app.parse(argc, argv);

    CalcOptions options;
    options.mode = CheckedMode(given).mode;
    if (texts.flags[kCsv] && texts.flags[kJson]) {
        throw UsageError{"--csv: cannot be combined with --json"};
    }
    options.format = texts.flags[kJson]  ? Format::Json
                     : texts.flags[kCsv] ? Format::Csv
                                         : Format::Text;
    if (options.mode != Mode::Survey) {
        options.config = ReadConfig(texts, given, options.mode);
    }
    ReadModeValues(texts, given, streams, options);
    return options;
}

std::string Render(const Report& report, Format format, bool asLines = false) {
    switch (format) {
        case Format::Json:
            return RenderJsonLines(report);
        case Format::Csv:
            return RenderCsv(report);
        case Format::Text:
            break;
    }
    return asLines ? RenderLines(report) : RenderTable(report);
}

using Progress = std::function<void(size_t, size_t)>;

// The exhaustive search for each rate: its best setting, its ranked settings, or both.
int RunExhaustive(const CalcOptions& options, CCalcOutput& out) {
    const uint32_t clock = GetModuleClock();
    const TimesClockBudget budget = BudgetPerTimesClock(options.link);
    const CalcConfig& config = options.config;
    Report best = ExhaustiveReport();
    Report ranked = SettingsReport();
    CReportStream stream(out, options.format);
    int status = kAllAccepted;
    bool first = true;
    for (const uint32_t desired : options.rates) {
        const ExhaustiveQueryResult result = QueryExhaustive(
            desired, options.alternatives, options.rankByMargin ? &budget : nullptr);
        status = result.accepted ? status : kSomeRefused;
        best.rows.clear();
        ranked.rows.clear();
        AddExhaustiveRow(best, clock, desired, result, options.link);
        const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
            config.crystalHz, config.clockScale, config.maxBaud, desired, options.link);
        AddSettingsRows(ranked, clock, desired, result.ranked, options.link,
                        calculator ? std::optional(calculator->settings) : std::nullopt);
        if (options.format == Format::Json && options.best && options.alternatives != 0) {
            // One object per rate, its ranked settings inside.
            std::string list;
            for (const ReportRow& row : ranked.rows) {
                list += list.empty() ? "" : ",";
                list += JsonObjectOpen(ranked, row) + "}";
            }
            out.Write(JsonObjectOpen(best, best.rows.front()) + ",\"alternatives\":[" + list +
                      "]}\n");
            continue;
        }
        if (options.format != Format::Text) {
            stream.Write(options.best ? best : ranked);
            continue;
        }
        out.Write((first ? "" : "\n") +
                  (options.best ? RenderLines(best)
                                : "Desired Baudrate : " + std::to_string(desired) + "\n"));
        first = false;
        if (options.alternatives != 0) {
            out.Write(ranked.rows.empty() ? "No setting reaches this rate\n" : RenderTable(ranked));
        }
    }
    return status;
}

// This end against a far-end UART, for each rate.
int RunPair(const CalcOptions& options, CCalcOutput& out) {
    const uint32_t clock = GetModuleClock();
    const FarEndUart& farEnd = *options.link.farEndUart;
    const bool json = options.format == Format::Json;
    Report report = PairReport(!json);
    int status = kAllAccepted;
    for (const uint32_t desired : options.rates) {
        const std::optional<FarEndSetting> farSetting = FarEndBest(farEnd, desired);
        const std::optional<LinkSetting> best = BestLinkSetting(clock, desired, options.link);
        status = best ? status : kSomeRefused;
        AddPairRow(report, !json, clock, desired, farEnd, farSetting, best);
        if (json) {
            out.Write(JsonObjectOpen(report, report.rows.back()) +
                      ",\"farEnd\":" + FarEndJson(farEnd, desired, farSetting) + "}\n");
        }
    }
    if (!json) {
        out.Write(Render(report, options.format, true));
    }
    return status;
}

// The frame's timing, both ways, of the setting each rate gets: the calculator's; the
// exhaustive search's, by deviation or with --rank margin by margin; against a far-end UART
// this end's best for it.
int RunTiming(const CalcOptions& options, CCalcOutput& out) {
    const uint32_t clock = GetModuleClock();
    const TimesClockBudget budget = BudgetPerTimesClock(options.link);
    const CalcConfig& config = options.config;
    Report setting = TimingSettingReport();
    Report bits = TimingReport();
    CReportStream stream(out, options.format);
    int status = kAllAccepted;
    bool first = true;
    for (const uint32_t desired : options.rates) {
        std::optional<UartSettings> chosen;
        if (options.link.farEndUart) {
            const std::optional<LinkSetting> best =
                desired <= config.maxBaud ? BestLinkSetting(clock, desired, options.link)
                                          : std::nullopt;
            chosen = best ? std::optional(best->settings) : std::nullopt;
        } else if (options.best || options.rankByMargin) {
            const ExhaustiveQueryResult result =
                QueryExhaustive(desired, 0, options.rankByMargin ? &budget : nullptr);
            chosen = result.accepted ? std::optional(result.best) : std::nullopt;
        } else {
            const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
                config.crystalHz, config.clockScale, config.maxBaud, desired, options.link);
            chosen = calculator ? std::optional(calculator->settings) : std::nullopt;
        }
        status = chosen ? status : kSomeRefused;
        setting.rows.clear();
        bits.rows.clear();
        const bool timed = AddTimingRows(setting, bits, clock, desired, chosen, options.link);
        if (options.format != Format::Text) {
            stream.Write(bits);
            continue;
        }
        out.Write((first ? "" : "\n") + RenderLines(setting) + (timed ? RenderTable(bits) : ""));
        first = false;
    }
    return status;
}

// The standard-rate table, a decoding or the crystal ranking.
int RunLinkReport(const CalcOptions& options, CCalcOutput& out, const Progress& progress) {
    const CalcConfig& c = options.config;
    const uint32_t clock = ScaleClock(c.crystalHz, c.clockScale);
    if (options.mode == Mode::Decode) {
        out.Write(Render(DecodeReport(clock, DecodeRegisters(clock, options.decode, options.link)),
                         options.format));
        return kAllAccepted;
    }
    if (options.mode == Mode::Table) {
        const std::vector<StandardRateRow> rows =
            StandardRateRows(c.crystalHz, c.clockScale, c.maxBaud, options.rates, options.link);
        out.Write(Render(StandardRateReport(clock, rows, options.link.farEndUart), options.format));
        for (const StandardRateRow& row : rows) {
            if (!row.calculator && !row.best) {
                return kSomeRefused;
            }
        }
        return kAllAccepted;
    }
    const std::vector<CrystalScore> scores =
        RankCrystals(CrystalCatalogue(), c.clockScale, c.maxBaud, options.rates, options.link,
                     [&progress](size_t done, size_t total) {
                         progress(done, total);
                         return true;
                     });
    out.Write(Render(CrystalReport(scores, options.rates.size(), options.top), options.format));
    return kAllAccepted;
}

// What one Calculate of the window does for each rate, or one of the other modes.
int RunOptions(const CalcOptions& options, CCalcOutput& out, const Progress& progress) {
    if (options.mode == Mode::Survey) {
        if (options.format == Format::Text) {
            out.Write(RunSurveyReport());
        } else {
            const SurveyResults results = RunSurvey();
            out.Write(Render(SurveyReport(results.legacy, results.current), options.format));
        }
        return kAllAccepted;
    }
    g_crystalHz = options.config.crystalHz;
    g_clockScale = options.config.clockScale;
    g_maxBaud = options.config.maxBaud;
    ConfigureClock(g_clockScale, g_crystalHz);
    switch (options.mode) {
        case Mode::Coverage:
            out.Write(Render(CoverageReport(CountCoverage()), options.format, true));
            return kAllAccepted;
        case Mode::Exhaustive:
            return RunExhaustive(options, out);
        case Mode::Pair:
            return RunPair(options, out);
        case Mode::Timing:
            return RunTiming(options, out);
        case Mode::Table:
        case Mode::Decode:
        case Mode::FindCrystal:
            return RunLinkReport(options, out, progress);
        default:
            break;
    }
    // Each rate's answer is written before the next is computed.
    Report report = QueryReport();
    CReportStream stream(out, options.format);
    int status = kAllAccepted;
    for (const uint32_t desired : options.rates) {
        RateQueryResult result;
        QueryBaudRate(desired, result);
        report.rows.clear();
        AddQueryRow(report, desired, result);
        stream.Write(report);
        status = result.accepted != 0 ? status : kSomeRefused;
    }
    return status;
}

// Reads the options and answers; throws OutputLost when the output is lost.
int Calc(int argc, const char* const* argv, const CalcStreams& streams, CCalcOutput& out) {
    CLI::App app{std::string(), "veltrane-calc"};  // the description is the help's own
    CalcOptions options;
    try {
        options = ReadOptions(app, argc, argv, streams);
    } catch (const CLI::Success& e) {  // --help and --version
        std::ostringstream text;
        const int status = app.exit(e, text, streams.err);
        out.Write(text.str());
        out.Flush();
        return status;
    } catch (const CLI::ParseError& e) {
        streams.err << "veltrane-calc: " << EscapeControls(e.what()) << " (see --help)\n";
        return kBadUsage;
    } catch (const UsageError& error) {
        streams.err << "veltrane-calc: " << error.message << '\n';
        return kBadUsage;
    }
    if (!CreateUart()) {
        streams.err << "veltrane-calc: out of memory\n";
        return kBadUsage;
    }
    const struct UartRelease {
        ~UartRelease() { DestroyUart(); }
    } release;
    // Long work tells how far it is on a terminal, after half a second.
    const auto started = std::chrono::steady_clock::now();
    const auto progress = [&](size_t done, size_t total) {
        if (streams.errIsTerminal &&
            std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(500)) {
            streams.err << "\rveltrane-calc: " << done << " of " << total
                        << (done == total ? "\n" : "") << std::flush;
        }
    };
    const int status = RunOptions(options, out, progress);
    out.Flush();
    return status;
}

}  // namespace

int RunCalc(int argc, const char* const* argv, const CalcStreams& streams) {
    CCalcOutput out(streams.out);
    try {
        return Calc(argc, argv, streams, out);
    } catch (const OutputLost& lost) {
        // A test bench that lost the output must not see success.
        streams.err << "veltrane-calc: write error"
                    << (lost.error != 0 ? std::string(": ") + std::strerror(lost.error)
                                        : std::string())
                    << '\n';
        return kWriteError;
    }
}
