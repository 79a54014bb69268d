#include "cli/calc_command.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exhaustive_output.h"
#include "cli/strict_decimal.h"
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

int64_t ParseValue(const std::string& option, const std::string& text, int64_t lowest,
                   int64_t highest, const std::string& allowed) {
    const std::optional<int64_t> value = ParseStrictDecimal(text, lowest, highest);
    if (!value) {
        throw UsageError{option + ": '" + text + "' is not " + allowed};
    }
    return *value;
}

uint32_t ParseRate(const std::string& option, const std::string& text) {
    return static_cast<uint32_t>(
        ParseValue(option, text, 1, UINT32_MAX, "a whole decimal number from 1 to 4294967295"));
}

// Why a configuration is refused: the rule, and for a clock that is usable at lower bounds, the
// highest bound it allows.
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

void PrintText(std::ostream& out, uint32_t desired, const RateQueryResult& result, bool first) {
    if (!first) {
        out << '\n';
    }
    out << FormatResultLines(desired, FormatQueryResult(result));
}

void PrintJson(std::ostream& out, uint32_t desired, const RateQueryResult& result) {
    out << "{\"desired\":" << desired
        << ",\"accepted\":" << (result.accepted != 0 ? "true" : "false")
        << ",\"exactRate\":" << result.exactRate << ",\"nextHigherRate\":" << result.nextHigherRate
        << ",\"nextLowerRate\":" << result.nextLowerRate << ",\"divisor\":" << result.divisor
        << ",\"timesClock\":" << unsigned{result.timesClock}
        << ",\"prescaler\":" << unsigned{result.prescaler} << "}\n";
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Baud-rate registers of a 950-type UART: divisor, times clock and prescaler "
        "for each desired RATE, or the nearest reachable rates.",
        "veltrane-calc"};
    std::string preset;
    std::string crystal;
    std::string scale;
    std::string maxBaud;
    std::vector<std::string> rateTexts;
    bool json = false;
    bool survey = false;
    bool exhaustive = false;
    bool coverage = false;
    std::string alternatives;
    // Values are taken as text and read strictly in decimal here, never in the parser's base 0.
    app.add_option("--preset", preset,
                   "15M: crystal 60000000, scale 1, bound 15000000; "
                   "18M (default): crystal 72000000, scale 1, bound 18000000")
        ->check(CLI::IsMember({"15M", "18M"}));
    app.add_option("--crystal", crystal, "crystal frequency in Hz, 1 to 4294967295");
    app.add_option("--scale", scale,
                   "clock scale: 1 or more multiplies the crystal, -1 or less divides it");
    app.add_option("--max", maxBaud, "highest rate considered, 1 to 4294967295");
    app.add_flag("--json", json, "one JSON object per rate and line");
    CLI::Option* surveyFlag = app.add_flag(
        "--survey", survey, "print the start-up survey of both settings algorithms and exit");
    app.add_flag("--exhaustive", exhaustive,
                 "search every setting the registers allow: the best one, its deviation, and "
                 "the nearest reachable rates when none fits");
    app.add_option("--alternatives", alternatives,
                   "--alternatives[=N]: the N best settings of the exhaustive search for each "
                   "rate (10 without =N)");
    CLI::Option* coverageFlag =
        app.add_flag("--coverage", coverage,
                     "how many rates below a quarter of the clock each method reaches, and exit");
    CLI::Option* rates = app.add_option("RATE", rateTexts, "desired baud rates, 1 to 4294967295");
    surveyFlag->excludes(rates);
    coverageFlag->excludes(rates);
    coverageFlag->excludes(surveyFlag);
    app.set_version_flag("--version", VELTRANE_VERSION);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help and --version
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "veltrane-calc: " << e.what() << " (see --help)\n";
        return kBadUsage;
    }

    CalcConfig config;
    if (preset == "15M") {
        config = {60000000, 1, 15000000};
    }
    if (app.count("--crystal") != 0) {
        config.crystalHz = ParseRate("--crystal", crystal);
    }
    if (app.count("--scale") != 0) {
        const int64_t value = ParseValue("--scale", scale, INT32_MIN, INT32_MAX,
                                         "a whole decimal number from -2147483648 to 2147483647");
        if (value == 0) {
            throw UsageError{"--scale: 0 is not allowed, the clock scale must be nonzero"};
        }
        config.clockScale = static_cast<int32_t>(value);
    }
    if (app.count("--max") != 0) {
        config.maxBaud = ParseRate("--max", maxBaud);
    }

    if (!CreateUart()) {
        err << "veltrane-calc: out of memory\n";
        return kBadUsage;
    }
    if (survey) {
        out << RunSurveyReport();
        return kAllAccepted;
    }
    if (!IsClockInExactDomain(config.crystalHz, config.clockScale, config.maxBaud)) {
        throw UsageError{OutOfRangeMessage(config)};
    }
    ExhaustiveOutput exhaustiveOutput{json, exhaustive, app.count("--alternatives") != 0};
    size_t alternativeCount = 0;
    if (exhaustiveOutput.alternatives) {
        alternativeCount = static_cast<size_t>(
            ParseValue("--alternatives", alternatives, 1, 100000, "a count from 1 to 100000"));
    }
    if (!coverage && rateTexts.empty()) {
        throw UsageError{"RATE: at least one desired rate is required (see --help)"};
    }
    std::vector<uint32_t> desiredRates;
    for (const std::string& text : rateTexts) {
        desiredRates.push_back(ParseRate("RATE", text));
    }

    // What one Calculate of the window does for each rate.
    g_crystalHz = config.crystalHz;
    g_clockScale = config.clockScale;
    g_maxBaud = config.maxBaud;
    ConfigureClock(g_clockScale, g_crystalHz);
    if (coverage) {
        const uint32_t clock = GetModuleClock();
        CoverageCounts counts;
        counts.clock = clock;
        counts.rates = clock / 4 > 0 ? clock / 4 - 1 : 0;
        counts.legacy = CountAcceptedRates(clock / 4, 0).possibleRates;
        counts.current = CountAcceptedRates(clock / 4, 1).possibleRates;
        counts.exhaustive = counts.rates > 0 ? CountReachableRates(clock, 1, counts.rates) : 0;
        PrintCoverage(out, counts, json);
        return kAllAccepted;
    }
    int status = kAllAccepted;
    bool first = true;
    for (const uint32_t desired : desiredRates) {
        if (exhaustiveOutput.block || exhaustiveOutput.alternatives) {
            const ExhaustiveQueryResult result =
                QueryExhaustive(desired, exhaustiveOutput.alternatives ? alternativeCount : 1);
            PrintExhaustive(out, exhaustiveOutput, desired, result, first);
            if (result.accepted == 0) {
                status = kSomeRefused;
            }
        } else {
            RateQueryResult result;
            QueryBaudRate(desired, result);
            if (json) {
                PrintJson(out, desired, result);
            } else {
                PrintText(out, desired, result, first);
            }
            if (result.accepted == 0) {
                status = kSomeRefused;
            }
        }
        first = false;
    }
    return status;
}

}  // namespace

int RunCalc(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // --alternatives takes its count only as --alternatives=N, as optional values go on the
    // command line, so that "--alternatives 115200" asks about the rate 115200.
    std::vector<std::string> arguments(argv, argv + argc);
    for (std::string& argument : arguments) {
        if (argument == "--alternatives") {
            argument = "--alternatives=10";
        }
    }
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    int status = kBadUsage;
    try {
        status = Run(argc, pointers.data(), out, err);
    } catch (const UsageError& error) {
        err << "veltrane-calc: " << error.message << '\n';
    }
    DestroyUart();
    return status;
}
