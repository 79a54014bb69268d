// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_command.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/argument_text.h"
#include "cli/calc_output.h"
#include "service/rate_service.h"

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
    enum class Mode { Query, Survey, Coverage };
    Mode mode = Mode::Query;
    CalcConfig config;
    bool json = false;
    bool exhaustive = false;
    size_t alternatives = 0;  // 0: none asked for
    std::vector<uint32_t> rates;
};

constexpr char kRateRange[] = "a whole decimal number from 1 to 4294967295";

int64_t ParseValue(const std::string& option, const std::string& text, int64_t lowest,
                   int64_t highest, const std::string& allowed) {
    const std::optional<int64_t> value = ParseStrictDecimal(text, lowest, highest);
    if (!value) {
        throw UsageError{option + ": " + QuoteArgument(text) + " is not " + allowed};
    }
    return *value;
}

uint32_t ParseRate(const std::string& option, const std::string& text) {
    return static_cast<uint32_t>(ParseValue(option, text, 1, UINT32_MAX, kRateRange));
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
                                 kRateRange};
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

constexpr char kFooter[] = R"(Input:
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
                            coverageFlag, exhaustiveFlag, alternativesFlag});
    refuseWith(coverageFlag, {rates, exhaustiveFlag, alternativesFlag});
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
        const int64_t value = ParseValue("--scale", scale, INT32_MIN, INT32_MAX,
                                         "a whole decimal number from -2147483648 to 2147483647");
        if (value == 0) {
            throw UsageError{"--scale: 0 is not allowed, the clock scale must be nonzero"};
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
    if (!IsClockInExactDomain(options.config.crystalHz, options.config.clockScale,
                              options.config.maxBaud)) {
        throw UsageError{OutOfRangeMessage(options.config)};
    }
    if (coverage) {
        options.mode = CalcOptions::Mode::Coverage;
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

// What one Calculate of the window does for each rate, or the survey or the coverage counts.
int RunOptions(const CalcOptions& options, std::ostream& out) {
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
    const ExhaustiveOutput exhaustive{options.json, options.exhaustive, options.alternatives != 0};
    int status = kAllAccepted;
    bool first = true;
    for (const uint32_t desired : options.rates) {
        bool accepted = false;
        if (exhaustive.best || exhaustive.alternatives) {
            const ExhaustiveQueryResult result =
                QueryExhaustive(desired, exhaustive.alternatives ? options.alternatives : 1);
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
    int status = RunOptions(options, streams.out);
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
