// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_command.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/argument_text.h"
#include "cli/calc_output.h"
#include "cli/link_report.h"
#include "service/rate_service.h"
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

// What the command line asks for, read and checked.
struct CalcOptions {
    enum class Mode { Query, Survey, Coverage, Table, Decode, FindCrystal };
    Mode mode = Mode::Query;
    CalcConfig config;
    bool json = false;
    bool csv = false;
    bool exhaustive = false;
    size_t alternatives = 0;    // 0: none asked for
    bool rankByMargin = false;  // the alternatives by margin instead of deviation
    LinkConditions link;
    DecodedRegisters decode;
    size_t top = 10;
    std::vector<uint32_t> rates;
};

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

// The rates on standard input: white-space separated, each read as a RATE argument is.
void ReadRates(std::istream& in, std::vector<uint32_t>& rates) {
    std::string line;
    for (uint64_t number = 1; std::getline(in, line); ++number) {
        size_t at = 0;
        for (;;) {
            at = line.find_first_not_of(" \t\r\v\f", at);
            if (at == std::string::npos) {
                break;
            }
            const size_t end = std::min(line.find_first_of(" \t\r\v\f", at), line.size());
            const std::string token = line.substr(at, end - at);
            const std::optional<int64_t> rate = ParseStrictDecimal(token, 1, UINT32_MAX);
            if (!rate) {
                throw UsageError{"RATE: " + QuoteArgument(token) + " on line " +
                                 std::to_string(number) + " of standard input is not " +
                                 kRateValues};
            }
            rates.push_back(static_cast<uint32_t>(*rate));
            at = end;
        }
    }
}

std::string OutOfRangeMessage(const CalcConfig& config) {
    std::string message =
        "--crystal/--scale/--max: the resulting clock frequency is out of range (crystal x "
        "scale must fit 32 bits and stay below 536870912 Hz, and no rate searched, up to the "
        "bound or a quarter of the clock, may produce a 32-bit product that wraps";
    const uint64_t product = uint64_t{config.crystalHz} * static_cast<uint32_t>(config.clockScale);
    if (config.clockScale < 1 || product <= UINT32_MAX) {
        const uint32_t highest = HighestExactRate(ScaleClock(config.crystalHz, config.clockScale));
        if (highest != 0) {
            message += "; at this clock the bound must stay at or below " + std::to_string(highest);
        }
    }
    return message + ")";
}

constexpr char kFooter[] = R"(Link margin:
  A frame is a start bit, the data bits, an optional parity bit and stop bits; the receiver
  samples the first stop bit at its middle, L - 0.5 bit times after the start edge
  (L = 1 + data + parity + 1), and sees the start edge up to 1/t bit late at times clock t.
  So the two ends may differ by F = (0.5 - 1/t) / (L - 0.5) in all: 4.605 % at t = 16 and
  8N1, 3.947 % at 8, 2.632 % at 4. Each end may use half of it, B = F / 2, or
  B = F - |far end| with --far-end. This end's error is that of the exact produced rate, plus
  the crystal's --ppm: ok when it is at most B / 2, tight up to B, fails beyond.

Input:
  A RATE of - reads the rates from standard input, separated by white space or
  line breaks; so does a call with no RATE when standard input is not a terminal.
  Values are strict decimal integers. An option given twice takes its last value;
  after -- every argument is a RATE.

Exit status:
  0  every rate was accepted
  1  at least one rate was refused (its result is still printed)
  2  bad usage or a bad value (nothing on standard output)
  3  the output could not be written

Examples:
  veltrane-calc 115200 9600

  veltrane-calc --crystal 1843200 --scale -2 --json 115200

  seq 300 300 9600 | veltrane-calc --exhaustive)";

// --frame, --ppm and --far-end into the link conditions.
void ReadLinkOptions(CalcOptions& options, const std::string& frame, const std::string* ppm,
                     const std::string* farEnd) {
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
        const std::optional<uint32_t> millionths = ParsePercentMillionths(*farEnd);
        if (!millionths) {
            throw UsageError{"--far-end: " + QuoteArgument(*farEnd) + " is not " + kFarEndValues};
        }
        options.link.farEndPpm = *millionths;
    }
}

// --decode D,T,P: each decimal or 0x hex, within the registers' ranges.
DecodedRegisters ParseRegisters(const std::string& text) {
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
    DecodedRegisters registers;
    registers.divisor = static_cast<uint16_t>(field(0, firstComma, 1, 65535));
    registers.timesClock = static_cast<uint8_t>(field(firstComma + 1, secondComma, 4, 16));
    registers.prescaler = static_cast<uint8_t>(field(secondComma + 1, text.size(), 8, 255));
    return registers;
}

// Help as a man page reads: each option with the name of its value, nothing else.
class CalcFormatter final : public CLI::Formatter {
public:
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        if (option->get_name() == "--alternatives") {
            return "--alternatives[=N]";
        }
        return CLI::Formatter::make_option_name(option, positional);
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string type = option->get_type_name();
        return type.empty() ? std::string() : " " + type;
    }
};

// Declares the options, parses them and checks every value; throws UsageError or CLI11's
// errors (help and version included).
CalcOptions ReadOptions(CLI::App& app, int argc, const char* const* argv,
                        const CalcStreams& streams) {
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.footer(kFooter);
    app.formatter(std::make_shared<CalcFormatter>());
    app.get_formatter()->column_width(26);
    std::string preset;
    std::string crystal;
    std::string scale;
    std::string maxBaud;
    std::string alternatives;
    std::vector<std::string> rateTexts;
    CalcOptions options;
    bool survey = false;
    bool coverage = false;
    // Values are taken as text and read strictly in decimal here, never in the parser's base 0.
    CLI::Option* presetOption =
        app.add_option("--preset", preset,
                       "15M: crystal 60000000, scale 1, bound 15000000; "
                       "18M (default): crystal 72000000, scale 1, bound 18000000")
            ->type_name("15M|18M");
    CLI::Option* crystalOption =
        app.add_option("--crystal", crystal, "crystal frequency in Hz, 1 to 4294967295")
            ->type_name("HZ");
    CLI::Option* scaleOption =
        app.add_option("--scale", scale,
                       "clock scale: 1 or more multiplies the crystal, -1 or less divides it")
            ->type_name("SCALE");
    CLI::Option* maxOption =
        app.add_option("--max", maxBaud, "highest rate considered, 1 to 4294967295")
            ->type_name("BAUD");
    app.add_flag("--json", options.json, "one JSON object per rate and line")
        ->disable_flag_override();
    CLI::Option* surveyFlag =
        app.add_flag("--survey", survey,
                     "print the start-up survey of both settings algorithms and exit")
            ->disable_flag_override();
    CLI::Option* exhaustiveFlag =
        app.add_flag("--exhaustive", options.exhaustive,
                     "search every setting the registers allow: the best one, its deviation, "
                     "and the nearest reachable rates when none fits")
            ->disable_flag_override();
    // A flag with a default: --alternatives alone is 10, --alternatives=N is N, and the next
    // argument is never taken as its value ("--alternatives 115200" asks about 115200).
    CLI::Option* alternativesFlag =
        app.add_flag("--alternatives{10}", alternatives,
                     "the N best settings of the exhaustive search for each rate (10 without =N)");
    CLI::Option* coverageFlag =
        app.add_flag("--coverage", coverage,
                     "how many rates below a quarter of the clock each method reaches, and exit")
            ->disable_flag_override();
    std::string frame = "8N1";
    std::string ppm;
    std::string farEnd;
    std::string rank = "deviation";
    std::string decode;
    std::string top;
    bool table = false;
    bool findCrystal = false;
    app.add_option("--frame", frame,
                   "frame format for the link margin: 8N1 (default), 7E1, "
                   "8O2, 8N1.5; parity N, E, O, M or S")
        ->type_name("FRAME");
    CLI::Option* ppmOption =
        app.add_option("--ppm", ppm, "this end's crystal tolerance in ppm, 0 to 1000000 (0)")
            ->type_name("N");
    CLI::Option* farEndOption =
        app.add_option("--far-end", farEnd,
                       "the far end's rate error in percent, e.g. 1.5; unknown: half each")
            ->type_name("PCT");
    CLI::Option* rankOption =
        app.add_option("--rank", rank, "rank the alternatives by deviation (default) or margin")
            ->type_name("deviation|margin");
    CLI::Option* tableFlag =
        app.add_flag("--table", table,
                     "the standard rates up to the bound, then each RATE: the window's answer "
                     "and the exhaustive best, with margin and verdict")
            ->disable_flag_override();
    CLI::Option* decodeOption =
        app.add_option("--decode", decode,
                       "the rate that divisor D, times clock T and prescaler P produce "
                       "(decimal or 0x hex), the nearest standard rate and its margin")
            ->type_name("D,T,P");
    CLI::Option* findCrystalFlag =
        app.add_flag("--find-crystal", findCrystal,
                     "rank the crystal catalogue for each RATE (default: the standard rates up "
                     "to 921600), with the exhaustive and the window's search")
            ->disable_flag_override();
    CLI::Option* topOption =
        app.add_option("--top", top, "rows of --find-crystal, 1 to 1000 (10)")->type_name("N");
    CLI::Option* csvFlag =
        app.add_flag("--csv", options.csv, "--table, --decode, --find-crystal as CSV (RFC 4180)")
            ->disable_flag_override();
    CLI::Option* rates =
        app.add_option("RATE", rateTexts, "desired baud rates, 1 to 4294967295, or -")
            ->type_name("BAUD");
    app.set_version_flag("--version", std::string("veltrane-calc ") + VELTRANE_VERSION);
    app.parse(argc, argv);

    const auto refuseWith = [](const CLI::Option* mode,
                               std::initializer_list<const CLI::Option*> others) -> void {
        for (const CLI::Option* other : others) {
            if (mode->count() != 0 && other->count() != 0) {
                throw UsageError{mode->get_name() + ": cannot be combined with " +
                                 other->get_name()};
            }
        }
    };
    refuseWith(surveyFlag, {presetOption, crystalOption, scaleOption, maxOption, rates,
                            coverageFlag, exhaustiveFlag, alternativesFlag, tableFlag, decodeOption,
                            findCrystalFlag, csvFlag});
    refuseWith(coverageFlag, {rates, exhaustiveFlag, alternativesFlag, tableFlag, decodeOption,
                              findCrystalFlag, csvFlag});
    for (const CLI::Option* report : {tableFlag, decodeOption, findCrystalFlag}) {
        refuseWith(report, {exhaustiveFlag, alternativesFlag,
                            tableFlag == report ? decodeOption : tableFlag});
    }
    refuseWith(decodeOption, {findCrystalFlag, rates});
    if (options.csv && options.json) {
        throw UsageError{"--csv: cannot be combined with --json"};
    }
    if (options.csv && tableFlag->count() + decodeOption->count() + findCrystalFlag->count() == 0) {
        throw UsageError{"--csv: only for --table, --decode and --find-crystal"};
    }
    if (topOption->count() != 0 && !findCrystal) {
        throw UsageError{"--top: only for --find-crystal"};
    }
    if (rankOption->count() != 0 && alternativesFlag->count() == 0) {
        throw UsageError{"--rank: only for --alternatives"};
    }
    if (presetOption->count() != 0 && preset != "15M" && preset != "18M") {
        throw UsageError{"--preset: " + QuoteArgument(preset) + " is not 15M or 18M"};
    }

    if (preset == "15M") {
        options.config = {60000000, 1, 15000000};
    }
    if (crystalOption->count() != 0) {
        options.config.crystalHz = ParseRate("--crystal", crystal);
    }
    if (scaleOption->count() != 0) {
        const int64_t value = ParseValue("--scale", scale, INT32_MIN, INT32_MAX, kScaleValues);
        if (value == 0) {
            throw UsageError{std::string("--scale: ") + kScaleZero};
        }
        options.config.clockScale = static_cast<int32_t>(value);
    }
    if (maxOption->count() != 0) {
        options.config.maxBaud = ParseRate("--max", maxBaud);
    }
    if (alternativesFlag->count() != 0) {
        options.alternatives = static_cast<size_t>(
            ParseValue("--alternatives", alternatives, 1, 100000, "a count from 1 to 100000"));
    }
    if (survey) {
        options.mode = CalcOptions::Mode::Survey;
        return options;
    }
    ReadLinkOptions(options, frame, ppmOption->count() != 0 ? &ppm : nullptr,
                    farEndOption->count() != 0 ? &farEnd : nullptr);
    if (rank != "deviation" && rank != "margin") {
        throw UsageError{"--rank: " + QuoteArgument(rank) + " is not deviation or margin"};
    }
    options.rankByMargin = rank == "margin";
    if (topOption->count() != 0) {
        options.top =
            static_cast<size_t>(ParseValue("--top", top, 1, 1000, "a count from 1 to 1000"));
    }
    if (!IsClockInExactDomain(options.config.crystalHz, options.config.clockScale,
                              options.config.maxBaud)) {
        throw UsageError{OutOfRangeMessage(options.config)};
    }
    if (coverage) {
        options.mode = CalcOptions::Mode::Coverage;
        return options;
    }
    if (decodeOption->count() != 0) {
        options.mode = CalcOptions::Mode::Decode;
        options.decode = ParseRegisters(decode);
        return options;
    }
    if (table || findCrystal) {
        options.mode = table ? CalcOptions::Mode::Table : CalcOptions::Mode::FindCrystal;
        for (const std::string& text : rateTexts) {
            options.rates.push_back(ParseRate("RATE", text));
        }
        if (findCrystal && options.rates.empty()) {
            for (const uint32_t rate : StandardRates()) {
                if (rate <= 921600) {
                    options.rates.push_back(rate);
                }
            }
        }
        return options;
    }
    const bool fromInput = rateTexts.empty() && !streams.inIsTerminal;
    for (const std::string& text : rateTexts) {
        if (text == "-") {
            ReadRates(streams.in, options.rates);
        } else {
            options.rates.push_back(ParseRate("RATE", text));
        }
    }
    if (fromInput) {
        ReadRates(streams.in, options.rates);
    }
    if (options.rates.empty()) {
        throw UsageError{fromInput ? "RATE: no desired rate on standard input"
                                   : "RATE: at least one desired rate is required (see --help)"};
    }
    return options;
}

// The settings by margin, best first; equal margins keep their order by deviation.
void RankByMargin(std::vector<UartSettings>& ranked, uint32_t clock, uint32_t desired,
                  const LinkConditions& link, size_t count) {
    std::vector<std::pair<double, UartSettings>> margins;
    for (const UartSettings& s : ranked) {
        margins.emplace_back(JudgeLink(clock, s, desired, link).marginPercent, s);
    }
    std::stable_sort(margins.begin(), margins.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    ranked.clear();
    for (size_t i = 0; i < margins.size() && i < count; ++i) {
        ranked.push_back(margins[i].second);
    }
}

// What one Calculate of the window does for each rate, or the survey, the coverage counts, the
// standard-rate table, a decoding or the crystal ranking.
int RunOptions(const CalcOptions& options, std::ostream& out,
               const std::function<void(size_t, size_t)>& progress) {
    if (options.mode == CalcOptions::Mode::Survey) {
        out << RunSurveyReport();
        return kAllAccepted;
    }
    g_crystalHz = options.config.crystalHz;
    g_clockScale = options.config.clockScale;
    g_maxBaud = options.config.maxBaud;
    ConfigureClock(g_clockScale, g_crystalHz);
    if (options.mode == CalcOptions::Mode::Coverage) {
        const uint32_t clock = GetModuleClock();
        CoverageCounts counts;
        counts.clock = clock;
        counts.rates = clock / 4 > 0 ? clock / 4 - 1 : 0;
        counts.legacy = CountAcceptedRates(clock / 4, 0).possibleRates;
        counts.current = CountAcceptedRates(clock / 4, 1).possibleRates;
        counts.exhaustive = counts.rates > 0 ? CountReachableRates(clock, 1, counts.rates) : 0;
        PrintCoverage(out, counts, options.json);
        return kAllAccepted;
    }
    const uint32_t clock = GetModuleClock();
    const ReportSettings report{g_crystalHz, g_clockScale, g_maxBaud, options.link,
                                options.json  ? ReportFormat::Json
                                : options.csv ? ReportFormat::Csv
                                              : ReportFormat::Text};
    switch (options.mode) {
        case CalcOptions::Mode::Table:
            PrintRateTable(out, report, options.rates);
            return kAllAccepted;
        case CalcOptions::Mode::Decode:
            PrintDecoded(out, report, options.decode);
            return kAllAccepted;
        case CalcOptions::Mode::FindCrystal:
            PrintCrystalRanking(out, report, options.rates, options.top, progress);
            return kAllAccepted;
        default:
            break;
    }
    const ExhaustiveOutput exhaustive{options.json, options.exhaustive, options.alternatives != 0,
                                      clock, options.link};
    int status = kAllAccepted;
    bool first = true;
    for (const uint32_t desired : options.rates) {
        bool accepted = false;
        if (exhaustive.best || exhaustive.alternatives) {
            ExhaustiveQueryResult result =
                QueryExhaustive(desired, !exhaustive.alternatives ? 1
                                         : options.rankByMargin   ? SIZE_MAX
                                                                  : options.alternatives);
            if (options.rankByMargin) {
                RankByMargin(result.ranked, clock, desired, options.link, options.alternatives);
            }
            PrintExhaustive(out, exhaustive, desired, result, first);
            accepted = result.accepted;
        } else {
            RateQueryResult result;
            QueryBaudRate(desired, result);
            if (options.json) {
                PrintQueryJson(out, desired, result);
            } else {
                out << (first ? "" : "\n") << FormatResultLines(desired, FormatQueryResult(result));
            }
            accepted = result.accepted != 0;
        }
        if (!accepted) {
            status = kSomeRefused;
        }
        first = false;
    }
    return status;
}

}  // namespace

int RunCalc(int argc, const char* const* argv, const CalcStreams& streams) {
    CLI::App app{
        "Baud-rate registers of a 950-type UART: divisor, times clock and prescaler "
        "for each desired RATE, or the nearest reachable rates.",
        "veltrane-calc"};
    CalcOptions options;
    try {
        options = ReadOptions(app, argc, argv, streams);
    } catch (const CLI::Success& e) {  // --help and --version
        return app.exit(e, streams.out, streams.err);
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
    // Long work tells how far it is on a terminal, after half a second.
    const auto started = std::chrono::steady_clock::now();
    bool told = false;
    const auto progress = [&](size_t done, size_t total) {
        if (!streams.errIsTerminal ||
            std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500)) {
            return;
        }
        streams.err << "\rveltrane-calc: " << done << " of " << total << (done == total ? "\n" : "")
                    << std::flush;
        told = done != total;
    };
    int status = RunOptions(options, streams.out, progress);
    if (told) {
        streams.err << '\n';
    }
    DestroyUart();
    // A test bench that lost the output must not see success.
    errno = 0;
    streams.out.flush();
    if (!streams.out) {
        const int error = errno;
        streams.err << "veltrane-calc: write error"
                    << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
                    << '\n';
        status = kWriteError;
    }
    return status;
}
