// SPDX-License-Identifier: GPL-3.0-or-later
// The page's way into the core. Each call takes the boxes' texts as one object ({ crystal,
// scale, max, rate, rates, frame, ppm, farEnd, farEndKind, farEndClock, registers, count,
// top }), reads them as veltrane-calc reads its options (the same order, the same refusals,
// the same messages) and answers with a plain object: { error: { box, option, message } } when a
// value is refused, otherwise the report's rows as veltrane-calc shows them ({ headers, rows, text,
// csv }, service/report.h), and for a query its lines. Everything runs on the page's one thread:
// the survey's thread count stays 1.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/argument_text.h"
#include "model/uart.h"
#include "resources/crystal_catalogue.h"
#include "service/algorithm_survey.h"
#include "service/far_end.h"
#include "service/frame_timing.h"
#include "service/link_tables.h"
#include "service/rate_service.h"
#include "service/reports.h"
#include "service/result_text.h"
#include "service/value_reading.h"

namespace {

using emscripten::val;

// A refused value: which box, the option veltrane-calc names in its message, and the message.
struct Refusal {
    std::string box;
    std::string option;
    std::string message;
};

using Refused = std::optional<Refusal>;

struct ClockConfig {
    uint32_t crystalHz = 0;
    int32_t clockScale = 0;
    uint32_t maxBaud = 0;
};

// The text of a box; an absent one is empty.
std::string Text(const val& texts, const char* box) {
    const val text = texts[box];
    return text.isString() ? text.as<std::string>() : std::string();
}

val RefusalObject(const Refusal& refusal) {
    val error = val::object();
    error.set("box", refusal.box);
    error.set("option", refusal.option);
    error.set("message", refusal.message);
    val answer = val::object();
    answer.set("error", error);
    return answer;
}

Refused ReadNumber(const char* box, const char* option, const std::string& text, int64_t lowest,
                   int64_t highest, const char* allowed, int64_t& value) {
    const std::optional<int64_t> read = ParseStrictDecimal(text, lowest, highest);
    if (!read) {
        return Refusal{box, option, QuoteArgument(text) + " is not " + allowed};
    }
    value = *read;
    return std::nullopt;
}

Refused ReadRate(const char* box, const char* option, const std::string& text, uint32_t& rate) {
    int64_t value = 0;
    Refused refusal = ReadNumber(box, option, text, 1, UINT32_MAX, kRateValues, value);
    rate = static_cast<uint32_t>(value);
    return refusal;
}

// The scale and the bound, as --scale and --max read them.
Refused ReadScaleAndBound(const val& texts, ClockConfig& config) {
    int64_t scale = 0;
    if (Refused refusal = ReadNumber("scale", "--scale", Text(texts, "scale"), INT32_MIN, INT32_MAX,
                                     kScaleValues, scale)) {
        return refusal;
    }
    if (scale == 0) {
        return Refusal{"scale", "--scale", kScaleZero};
    }
    config.clockScale = static_cast<int32_t>(scale);
    return ReadRate("max", "--max", Text(texts, "max"), config.maxBaud);
}

// The crystal, the scale and the bound as --crystal, --scale and --max read them, then the
// clock: inside the exact domain, or for a decoding only within 32 bits.
Refused ReadClock(const val& texts, ClockConfig& config, bool decoding = false) {
    if (Refused refusal =
            ReadRate("crystal", "--crystal", Text(texts, "crystal"), config.crystalHz)) {
        return refusal;
    }
    if (Refused refusal = ReadScaleAndBound(texts, config)) {
        return refusal;
    }
    const bool fits =
        config.clockScale < 1 ||
        uint64_t{config.crystalHz} * static_cast<uint32_t>(config.clockScale) <= UINT32_MAX;
    if (decoding ? fits
                 : IsClockInExactDomain(config.crystalHz, config.clockScale, config.maxBaud)) {
        return std::nullopt;
    }
    std::string message =
        "the resulting clock frequency is out of range (crystal x scale must fit 32 bits and "
        "stay below 536870912 Hz, and no rate searched, up to the bound or a quarter of the "
        "clock, may produce a 32-bit product that wraps";
    if (fits) {
        const uint32_t highest = HighestExactRate(ScaleClock(config.crystalHz, config.clockScale));
        if (highest != 0) {
            message += "; at this clock the bound must stay at or below " + std::to_string(highest);
        }
    }
    return Refusal{"clock", "--crystal/--scale/--max", message + ")"};
}

// The frame, the crystal's ppm, the far end's error and its rate generator, as --frame, --ppm,
// --far-end and --far-end-uart read them; an empty ppm or far-end box, or no far-end kind, is
// the option left out. A far-end kind is refused (as --far-end-uart, by the option named)
// where the answer takes none.
Refused ReadLink(const val& texts, LinkConditions& link, const char* refusesFarEndUart = nullptr) {
    const std::string frame = Text(texts, "frame");
    const std::optional<FrameFormat> format = ParseFrameFormat(frame);
    if (!format) {
        return Refusal{"frame", "--frame", QuoteArgument(frame) + " is not " + kFrameValues};
    }
    link.frame = *format;
    if (const std::string ppm = Text(texts, "ppm"); !ppm.empty()) {
        int64_t value = 0;
        if (Refused refusal = ReadNumber("ppm", "--ppm", ppm, 0, 1000000, kPpmValues, value)) {
            return refusal;
        }
        link.crystalPpm = static_cast<uint32_t>(value);
    }
    if (const std::string farEnd = Text(texts, "farEnd"); !farEnd.empty()) {
        const std::optional<int32_t> millionths = ParseFarEndMillionths(farEnd);
        if (!millionths) {
            return Refusal{"farEnd", "--far-end",
                           QuoteArgument(farEnd) + " is not " + kFarEndValues};
        }
        link.farEndPpm = *millionths;
    }
    if (const std::string kind = Text(texts, "farEndKind"); !kind.empty()) {
        if (refusesFarEndUart != nullptr) {
            return Refusal{"farEndKind", refusesFarEndUart,
                           "cannot be combined with --far-end-uart"};
        }
        if (link.farEndPpm) {
            return Refusal{"farEndKind", "--far-end-uart", "cannot be combined with --far-end"};
        }
        const std::string text = kind + "," + Text(texts, "farEndClock");
        link.farEndUart = ParseFarEndUart(text);
        if (!link.farEndUart) {
            return Refusal{"farEndClock", "--far-end-uart",
                           QuoteArgument(text) + " is not " + kFarEndUartValues};
        }
    }
    return std::nullopt;
}

// The desired rates as RATE... reads them: those of the rates box (separated by blanks or
// commas), or else (orDesiredRate) the calculator's one desired rate; an empty box is no rate
// where a report needs none.
Refused ReadRates(const val& texts, bool optional, std::vector<uint32_t>& rates,
                  bool orDesiredRate = true) {
    const std::string list = Text(texts, "rates");
    const size_t first = list.find_first_not_of(" ,");
    if (first == std::string::npos && !orDesiredRate) {
        return std::nullopt;
    }
    if (first == std::string::npos) {
        const std::string text = Text(texts, "rate");
        if (optional && text.empty()) {
            return std::nullopt;
        }
        uint32_t rate = 0;
        Refused refusal = ReadRate("rate", "RATE", text, rate);
        rates.push_back(rate);
        return refusal;
    }
    for (size_t start = first; start != std::string::npos;
         start = list.find_first_not_of(" ,", start)) {
        const size_t end = list.find_first_of(" ,", start);
        uint32_t rate = 0;
        if (Refused refusal = ReadRate("rates", "RATE", list.substr(start, end - start), rate)) {
            return refusal;
        }
        rates.push_back(rate);
        start = end;
    }
    return std::nullopt;
}

// A count box as --alternatives=N or --top N reads it.
Refused ReadCount(const val& texts, const char* box, const char* option, int64_t highest,
                  uint32_t& count) {
    int64_t value = 0;
    const std::string allowed = "a count from 1 to " + std::to_string(highest);
    Refused refusal = ReadNumber(box, option, Text(texts, box), 1, highest, allowed.c_str(), value);
    count = static_cast<uint32_t>(value);
    return refusal;
}

// D,T,P as --decode reads it: each decimal or 0x hex, within the registers' ranges.
Refused ReadRegisters(const val& texts, UartSettings& registers) {
    const std::string text = Text(texts, "registers");
    const size_t firstComma = text.find(',');
    const size_t secondComma =
        firstComma == std::string::npos ? firstComma : text.find(',', firstComma + 1);
    const auto refuse = [&text](const char* why) {
        return Refusal{"registers", "--decode", QuoteArgument(text) + " " + why};
    };
    if (secondComma == std::string::npos || text.find(',', secondComma + 1) != std::string::npos) {
        return refuse("is not D,T,P (divisor, times clock, prescaler)");
    }
    const std::optional<int64_t> divisor = ParseRegisterValue(text.substr(0, firstComma), 1, 65535);
    const std::optional<int64_t> timesClock =
        ParseRegisterValue(text.substr(firstComma + 1, secondComma - firstComma - 1), 4, 16);
    const std::optional<int64_t> prescaler =
        ParseRegisterValue(text.substr(secondComma + 1), 8, 255);
    if (!divisor || !timesClock || !prescaler) {
        return refuse(
            "has a value outside the registers: divisor 1 to 65535, times clock 4 to 16, "
            "prescaler 8 to 255, each decimal or 0x hex");
    }
    registers = {static_cast<uint16_t>(*divisor), static_cast<uint8_t>(*timesClock),
                 static_cast<uint8_t>(*prescaler)};
    return std::nullopt;
}

// A report as veltrane-calc shows it: the headers and cell texts of its table for people, the
// table as text (or as its lines, "Caption : value", where veltrane-calc prints those), and its
// CSV.
val ReportObject(const Report& report, bool asLines = false) {
    std::vector<size_t> shown;
    val headers = val::array();
    for (size_t i = 0; i < report.columns.size(); ++i) {
        if (report.columns[i].audience != Audience::Machines) {
            shown.push_back(i);
            headers.call<void>("push", report.columns[i].header);
        }
    }
    val rows = val::array();
    for (const ReportRow& row : report.rows) {
        val cells = val::array();
        for (const size_t i : shown) {
            cells.call<void>("push", CellText(row[i]));
        }
        rows.call<void>("push", cells);
    }
    val answer = val::object();
    answer.set("headers", headers);
    answer.set("rows", rows);
    answer.set("text", asLines ? RenderLines(report) : RenderTable(report));
    answer.set("csv", RenderCsv(report));
    return answer;
}

void UseClock(const ClockConfig& config) {
    g_crystalHz = config.crystalHz;
    g_clockScale = config.clockScale;
    g_maxBaud = config.maxBaud;
    ConfigureClock(g_clockScale, g_crystalHz);
}

// veltrane-calc RATE: the window's Calculate for one rate, as its lines ("Caption : value").
val Query(const val& texts) {
    ClockConfig config;
    uint32_t desired = 0;
    Refused refusal = ReadClock(texts, config);
    if (!refusal) {
        refusal = ReadRate("rate", "RATE", Text(texts, "rate"), desired);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    UseClock(config);
    RateQueryResult result;
    QueryBaudRate(desired, result);
    Report report = QueryReport();
    AddQueryRow(report, desired, result);
    // The page fills its six results from the lines, by caption: one string to hand over.
    val answer = val::object();
    answer.set("accepted", result.accepted != 0);
    answer.set("lines", RenderLines(report));
    return answer;
}

// veltrane-calc RATE...: the window's Calculate for each of the desired rates, a row each.
val QueryAll(const val& texts) {
    ClockConfig config;
    std::vector<uint32_t> rates;
    Refused refusal = ReadClock(texts, config);
    if (!refusal) {
        refusal = ReadRates(texts, false, rates);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    UseClock(config);
    Report report = QueryReport();
    for (const uint32_t desired : rates) {
        RateQueryResult result;
        QueryBaudRate(desired, result);
        AddQueryRow(report, desired, result);
    }
    return ReportObject(report, true);
}

// The clock, the link and the rates of a link answer, read in that order; the first refusal.
// refusesFarEndUart: the option that takes no far-end kind, as ReadLink.
Refused ReadLinkQuery(const val& texts, bool noRateAllowed, ClockConfig& config,
                      LinkConditions& link, std::vector<uint32_t>& rates,
                      const char* refusesFarEndUart = nullptr) {
    Refused refusal = ReadClock(texts, config);
    if (!refusal) {
        refusal = ReadLink(texts, link, refusesFarEndUart);
    }
    if (!refusal) {
        refusal = ReadRates(texts, noRateAllowed, rates);
    }
    return refusal;
}

// veltrane-calc --table RATE... (an empty rate box adds no rate): the standard rates up to the
// bound, then each desired rate as given (a standard one again too), each with the window's
// answer and the chip's best.
val RateTable(const val& texts) {
    ClockConfig config;
    LinkConditions link;
    std::vector<uint32_t> rates;
    if (const Refused refusal = ReadLinkQuery(texts, true, config, link, rates)) {
        return RefusalObject(*refusal);
    }
    std::vector<uint32_t> listed = StandardRatesUpTo(config.maxBaud);
    listed.insert(listed.end(), rates.begin(), rates.end());
    std::vector<StandardRateRow> rows;
    for (const uint32_t rate : listed) {
        rows.push_back(RateRowFor(config.crystalHz, config.clockScale, config.maxBaud, rate, link));
    }
    return ReportObject(
        StandardRateReport(ScaleClock(config.crystalHz, config.clockScale), rows, link.farEndUart));
}

// veltrane-calc --alternatives=count [--rank margin] RATE...: the best settings the registers
// allow for each desired rate, ranked by deviation or by margin; or with --exhaustive (best)
// instead, each rate's closest setting, or the one with the most margin, and the nearest
// reachable rates.
val Exhaustive(const val& texts, bool best, bool byMargin) {
    ClockConfig config;
    LinkConditions link;
    std::vector<uint32_t> rates;
    uint32_t count = 0;
    const char* option = best ? "--exhaustive" : "--alternatives";
    Refused refusal = ReadClock(texts, config);
    if (!refusal) {
        refusal = ReadLink(texts, link, option);
    }
    if (!refusal && !best) {
        refusal = ReadCount(texts, "count", "--alternatives", 100000, count);
    }
    if (!refusal) {
        refusal = ReadRates(texts, false, rates);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    UseClock(config);
    const TimesClockBudget budget = BudgetPerTimesClock(link);
    Report report = best ? ExhaustiveReport() : SettingsReport();
    std::string text;  // the settings as veltrane-calc prints them: a table per rate
    for (const uint32_t desired : rates) {
        const ExhaustiveQueryResult result =
            QueryExhaustive(desired, count, byMargin ? &budget : nullptr);
        if (best) {
            AddExhaustiveRow(report, GetModuleClock(), desired, result, link);
            continue;
        }
        const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
            config.crystalHz, config.clockScale, config.maxBaud, desired, link);
        Report ranked = SettingsReport();
        AddSettingsRows(ranked, GetModuleClock(), desired, result.ranked, link,
                        calculator ? std::optional(calculator->settings) : std::nullopt);
        text.append(text.empty() ? "" : "\n").append("Desired Baudrate : ");
        text.append(std::to_string(desired)).append("\n");
        text.append(ranked.rows.empty() ? "No setting reaches this rate\n" : RenderTable(ranked));
        for (ReportRow& row : ranked.rows) {
            report.rows.push_back(std::move(row));
        }
    }
    val answer = ReportObject(report, best);
    if (!best) {
        answer.set("text", text);
    }
    return answer;
}

// veltrane-calc --far-end-uart KIND,CLOCK RATE...: the far end's own setting for each desired
// rate and this end's best against it.
val Pair(const val& texts) {
    ClockConfig config;
    LinkConditions link;
    std::vector<uint32_t> rates;
    if (const Refused refusal = ReadLinkQuery(texts, false, config, link, rates)) {
        return RefusalObject(*refusal);
    }
    if (!link.farEndUart) {
        return RefusalObject({"farEndKind", "--far-end-uart", "a far end's kind is needed"});
    }
    UseClock(config);
    Report report = PairReport(true);
    for (const uint32_t desired : rates) {
        AddPairRow(report, true, GetModuleClock(), desired, *link.farEndUart,
                   FarEndBest(*link.farEndUart, desired),
                   BestLinkSetting(GetModuleClock(), desired, link));
    }
    return ReportObject(report, true);
}

// veltrane-calc --coverage: how many rates below a quarter of the clock each method reaches.
val Coverage(const val& texts) {
    ClockConfig config;
    if (const Refused refusal = ReadClock(texts, config)) {
        return RefusalObject(*refusal);
    }
    UseClock(config);
    return ReportObject(CoverageReport(CountCoverage()), true);
}

// veltrane-calc --decode D,T,P: the rate the registers produce, the nearest standard rate and
// the margin there.
val Decode(const val& texts) {
    ClockConfig config;
    LinkConditions link;
    UartSettings registers;
    Refused refusal = ReadClock(texts, config, true);
    if (!refusal) {
        refusal = ReadLink(texts, link, "--decode");
    }
    if (!refusal) {
        refusal = ReadRegisters(texts, registers);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    const uint32_t clock = ScaleClock(config.crystalHz, config.clockScale);
    return ReportObject(DecodeReport(clock, DecodeRegisters(clock, registers, link)));
}

// veltrane-calc --find-crystal --top count [RATE...]: the catalogue's crystals ranked for the
// rates of the rates box (empty: the standard rates up to 921600) at the clock scale and bound.
// The crystal box plays no part: each crystal of the catalogue is judged at its own clock.
val Crystals(const val& texts) {
    ClockConfig config;
    LinkConditions link;
    uint32_t count = 0;
    std::vector<uint32_t> rates;
    Refused refusal = ReadScaleAndBound(texts, config);
    if (!refusal) {
        refusal = ReadLink(texts, link);
    }
    if (!refusal) {
        refusal = ReadCount(texts, "top", "--top", 1000, count);
    }
    if (!refusal) {
        refusal = ReadRates(texts, true, rates, false);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    if (rates.empty()) {
        rates = DefaultCrystalRates();
    }
    const std::vector<CrystalScore> scores =
        RankCrystals(CrystalCatalogue(), config.clockScale, config.maxBaud, rates, link,
                     [](size_t, size_t) { return true; });
    return ReportObject(CrystalReport(scores, rates.size(), count));
}

// One direction of the frame's timing: the receiver's oversampling, q, the nearest bit's index
// and each bit's name, earliest and latest sample in the sender's cell and distance to the
// nearer edge, in bits.
val DirectionObject(const DirectionTiming& direction) {
    val bits = val::array();
    for (const BitTiming& bit : direction.bits) {
        val shown = val::object();
        shown.set("name", bit.name);
        shown.set("earliest", bit.earliest);
        shown.set("latest", bit.latest);
        shown.set("edge", bit.edgeDistance);
        bits.call<void>("push", shown);
    }
    val answer = val::object();
    answer.set("oversampling", direction.oversampling);
    answer.set("ratio", direction.ratio);
    answer.set("nearest", static_cast<uint32_t>(direction.nearest));
    answer.set("bits", bits);
    return answer;
}

// veltrane-calc --timing RATE: where each receiver samples each bit of the frame, both ways
// (towards, received at the far end, and back), for the calculator's setting, or with registers
// (D,T,P, as --decode reads them) for that one, as the link table's row has it; an empty
// object where there is no setting to time. The numbers, unrounded: the picture's alone.
val Timing(const val& texts, bool withRegisters) {
    ClockConfig config;
    LinkConditions link;
    uint32_t desired = 0;
    UartSettings registers;
    Refused refusal = ReadClock(texts, config);
    if (!refusal) {
        refusal = ReadLink(texts, link);
    }
    if (!refusal) {
        refusal = ReadRate("rate", "RATE", Text(texts, "rate"), desired);
    }
    if (!refusal && withRegisters) {
        refusal = ReadRegisters(texts, registers);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    std::optional<UartSettings> chosen;
    if (withRegisters) {
        chosen = registers;
    } else if (const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
                   config.crystalHz, config.clockScale, config.maxBaud, desired, link)) {
        chosen = calculator->settings;
    }
    const std::optional<LinkTiming> timing =
        chosen ? TimeLink(ScaleClock(config.crystalHz, config.clockScale), *chosen, desired, link)
               : std::nullopt;
    val answer = val::object();
    if (timing) {
        answer.set("towards", DirectionObject(timing->towardsFarEnd));
        answer.set("back", DirectionObject(timing->fromFarEnd));
    }
    return answer;
}

// veltrane-calc --survey: both settings algorithms over every rate below 4.5 MBaud at 18 MHz.
std::string Survey() {
    return RunSurveyReport();
}

}  // namespace

EMSCRIPTEN_BINDINGS(veltrane) {
    CreateUart();  // the one model object, for the page's whole life
    emscripten::function("query", &Query);
    emscripten::function("queryAll", &QueryAll);
    emscripten::function("rateTable", &RateTable);
    emscripten::function("exhaustive", &Exhaustive);
    emscripten::function("pair", &Pair);
    emscripten::function("coverage", &Coverage);
    emscripten::function("decode", &Decode);
    emscripten::function("crystals", &Crystals);
    emscripten::function("timing", &Timing);
    emscripten::function("surveyReport", &Survey);
}
