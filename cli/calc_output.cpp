// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_output.h"

#include <cstdio>
#include <string>

namespace {

// A setting and the neighbour rates in the window's own formats.
RateQueryTexts WindowTexts(const UartSettings& s, uint32_t nextHigherRate = 0,
                           uint32_t nextLowerRate = 0) {
    RateQueryResult result;
    result.exactRate = s.produced;
    result.divisor = s.divisor;
    result.timesClock = s.timesClock;
    result.prescaler = s.prescaler;
    result.nextHigherRate = nextHigherRate;
    result.nextLowerRate = nextLowerRate;
    return FormatQueryResult(result);
}

// A signed value in thousandths as text with three decimals, e.g. -1.000 or +0.125.
std::string Thousandths(int64_t value) {
    const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
    char text[32];
    std::snprintf(text, sizeof text, "%c%llu.%03llu", value < 0 ? '-' : '+',
                  static_cast<unsigned long long>(magnitude / 1000),
                  static_cast<unsigned long long>(magnitude % 1000));
    return text;
}

// 100 x numerator / denominator in thousandths of a percent, rounded half away from zero.
int64_t MilliPercent(int64_t numerator, int64_t denominator) {
    const int64_t scaled = numerator * 100000;
    return scaled >= 0 ? (scaled + denominator / 2) / denominator
                       : -((-scaled + denominator / 2) / denominator);
}

std::string DeviationText(uint32_t produced, uint32_t desired) {
    return Thousandths(MilliPercent(int64_t{produced} - int64_t{desired}, desired)) + " %";
}

// The prescaler in eighths as the factor it divides by, e.g. 9 as 1.125.
std::string PrescalerFactor(uint8_t prescaler) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%03u", prescaler / 8u, prescaler % 8u * 125u);
    return text;
}

// The window's seven lines with the exhaustive search's three more, the desired rate first.
void PrintBest(std::ostream& out, const ExhaustiveOutput& what, uint32_t desired,
               const ExhaustiveQueryResult& result) {
    const bool found = result.accepted;
    const ExhaustiveLines lines{
        found ? "yes" : "no", found ? DeviationText(result.best.produced, desired) : "N/A",
        found ? MarginText(JudgeLink(what.clock, result.best, desired, what.link)) : "N/A"};
    out << FormatResultLines(
        desired, WindowTexts(result.best, result.nextHigherRate, result.nextLowerRate), &lines);
}

void PrintAlternatives(std::ostream& out, const ExhaustiveOutput& what, uint32_t desired,
                       const ExhaustiveQueryResult& result) {
    if (result.ranked.empty()) {
        out << "No setting reaches this rate\n";
    }
    unsigned rank = 0;
    for (const UartSettings& s : result.ranked) {
        const RateQueryTexts texts = WindowTexts(s);
        out << ++rank << ": Divisor " << texts.divisor << " (" << s.divisor << "), Times Clock "
            << texts.timesClock << " (" << unsigned{s.timesClock} << "), Clock Prescaler "
            << texts.prescaler << " (" << unsigned{s.prescaler} << ", x"
            << PrescalerFactor(s.prescaler) << "), produces " << s.produced << ", "
            << DeviationText(s.produced, desired) << ", margin "
            << MarginText(JudgeLink(what.clock, s, desired, what.link)) << '\n';
    }
}

void PrintSettingsJson(std::ostream& out, const UartSettings& s) {
    out << "\"divisor\":" << s.divisor << ",\"timesClock\":" << unsigned{s.timesClock}
        << ",\"prescaler\":" << unsigned{s.prescaler};
}

void PrintMarginJson(std::ostream& out, const LinkMargin* margin) {
    if (margin == nullptr) {
        out << ",\"marginPercent\":null,\"verdict\":null";
        return;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.4f", margin->marginPercent);
    out << ",\"marginPercent\":" << number << ",\"verdict\":\"" << VerdictName(margin->verdict)
        << '"';
}

}  // namespace

std::string MarginText(const LinkMargin& margin) {
    char text[48];
    std::snprintf(text, sizeof text, "%+.3f %%, %s", margin.marginPercent,
                  VerdictName(margin.verdict));
    return text;
}

void PrintQueryJson(std::ostream& out, uint32_t desired, const RateQueryResult& result) {
    out << "{\"desired\":" << desired
        << ",\"accepted\":" << (result.accepted != 0 ? "true" : "false")
        << ",\"exactRate\":" << result.exactRate << ",\"nextHigherRate\":" << result.nextHigherRate
        << ",\"nextLowerRate\":" << result.nextLowerRate << ",\"divisor\":" << result.divisor
        << ",\"timesClock\":" << unsigned{result.timesClock}
        << ",\"prescaler\":" << unsigned{result.prescaler} << "}\n";
}

void PrintExhaustive(std::ostream& out, const ExhaustiveOutput& what, uint32_t desired,
                     const ExhaustiveQueryResult& result, bool first) {
    if (!what.json) {
        if (!first) {
            out << '\n';
        }
        if (what.best) {
            PrintBest(out, what, desired, result);
        } else {
            out << "Desired Baudrate : " << desired << '\n';
        }
        if (what.alternatives) {
            PrintAlternatives(out, what, desired, result);
        }
        return;
    }
    out << "{\"desired\":" << desired;
    if (what.best) {
        const bool found = result.accepted;
        out << ",\"accepted\":" << (found ? "true" : "false")
            << ",\"exactRate\":" << result.best.produced
            << ",\"nextHigherRate\":" << result.nextHigherRate
            << ",\"nextLowerRate\":" << result.nextLowerRate << ',';
        PrintSettingsJson(out, result.best);
        out << ",\"deviationPpm\":" << (found ? DeviationPpm(result.best.produced, desired) : 0);
        const LinkMargin margin = JudgeLink(what.clock, result.best, desired, what.link);
        PrintMarginJson(out, found ? &margin : nullptr);
    }
    if (what.alternatives) {
        out << ",\"alternatives\":[";
        const char* separator = "";
        for (const UartSettings& s : result.ranked) {
            out << separator << '{';
            PrintSettingsJson(out, s);
            out << ",\"prescalerFactor\":" << PrescalerFactor(s.prescaler)
                << ",\"produced\":" << s.produced
                << ",\"deviationPpm\":" << DeviationPpm(s.produced, desired);
            const LinkMargin margin = JudgeLink(what.clock, s, desired, what.link);
            PrintMarginJson(out, &margin);
            out << '}';
            separator = ",";
        }
        out << ']';
    }
    out << "}\n";
}

void PrintCoverage(std::ostream& out, const CoverageCounts& counts, bool json) {
    if (json) {
        out << "{\"clock\":" << counts.clock << ",\"rates\":" << counts.rates
            << ",\"legacy\":" << counts.legacy << ",\"current\":" << counts.current
            << ",\"exhaustive\":" << counts.exhaustive << "}\n";
        return;
    }
    const auto share = [&counts](uint32_t count) {
        if (counts.rates == 0) {
            return std::string("N/A");
        }
        return Thousandths(MilliPercent(count, counts.rates)).substr(1) + " %";
    };
    out << "Clock : " << counts.clock << " Hz, rates 1 to " << counts.rates << '\n'
        << "Legacy algorithm : " << counts.legacy << " rates, " << share(counts.legacy) << '\n'
        << "Current search : " << counts.current << " rates, " << share(counts.current) << '\n'
        << "Exhaustive search : " << counts.exhaustive << " rates, " << share(counts.exhaustive)
        << '\n';
}
