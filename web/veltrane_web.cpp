// SPDX-License-Identifier: GPL-3.0-or-later
// The page's way into the core. presets() gives the calculator's presets, as the values of its
// three boxes. Each other call takes the boxes' texts as one object ({ crystal, scale, max,
// rate, rates, frame, ppm, farEnd, farEndSampling, farEndKind, farEndClock, registers, count,
// top }), reads them as veltrane-calc reads its options (the same order, the same refusals, the
// same messages) and answers with a plain object: { error: { box, option, message } } when a
// value is refused, otherwise the report's rows as veltrane-calc shows them ({ headers, rows,
// text, csv }, service/report.h), and for a query its lines. Only the calculator's own answers
// (the query, the coverage counts and the survey) set the calculator's module variables; every
// other answer takes the clock and the link as values. Everything runs on the page's one
// thread: the survey's thread count stays 1.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resources/crystal_catalogue.h"
#include "service/algorithm_survey.h"
#include "service/clock_config.h"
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

// A refusal of the service's reader, told beside box.
Refusal Boxed(const char* box, const ValueRefusal& refusal) {
    return {box, refusal.name, refusal.message};
}

// The value of read into value, or its refusal beside box.
template <typename T, typename U>
Refused Take(const char* box, const ValueRead<T>& read, U& value) {
    if (!read) {
        return Boxed(box, read.refusal);
    }
    value = static_cast<U>(*read.value);
    return std::nullopt;
}

Refused ReadRate(const char* box, const char* option, const std::string& text, uint32_t& rate) {
    return Take(box, ReadRateValue(option, text), rate);
}

// The scale and the bound, as --scale and --max read them.
Refused ReadScaleAndBound(const val& texts, ClockConfig& config) {
    if (Refused refusal = Take("scale", ReadScaleValue(Text(texts, "scale")), config.clockScale)) {
        return refusal;
    }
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
    const std::optional<ValueRefusal> refusal =
        CheckClockValue(config, decoding ? ClockUse::Decode : ClockUse::Search);
    return refusal ? Refused(Boxed("clock", *refusal)) : std::nullopt;
}

// The frame, the crystal's ppm, the far end's error with its sampling and its rate generator, as
// --frame, --ppm, --far-end, --far-end-sampling and --far-end-uart read them; an empty ppm,
// far-end or sampling box, or no far-end kind, is the option left out.
Refused ReadLink(const val& texts, LinkConditions& link) {
    if (Refused refusal = Take("frame", ReadFrameValue(Text(texts, "frame")), link.frame)) {
        return refusal;
    }
    if (const std::string ppm = Text(texts, "ppm"); !ppm.empty()) {
        if (Refused refusal = Take("ppm", ReadPpmValue(ppm), link.crystalPpm)) {
            return refusal;
        }
    }
    if (const std::string farEnd = Text(texts, "farEnd"); !farEnd.empty()) {
        int32_t millionths = 0;
        if (Refused refusal = Take("farEnd", ReadFarEndValue(farEnd), millionths)) {
            return refusal;
        }
        link.farEndPpm = millionths;
        if (const std::string sampling = Text(texts, "farEndSampling"); !sampling.empty()) {
            if (Refused refusal = Take("farEndSampling", ReadFarEndSamplingValue(sampling),
                                       link.farEndSampling)) {
                return refusal;
            }
        }
    }
    if (const std::string kind = Text(texts, "farEndKind"); !kind.empty()) {
        if (link.farEndPpm) {
            return Refusal{"farEndKind", "--far-end-uart", "cannot be combined with --far-end"};
        }
        FarEndUart farEnd;
        if (Refused refusal =
                Take("farEndClock", ReadFarEndUartValue(kind + "," + Text(texts, "farEndClock")),
                     farEnd)) {
            return refusal;
        }
        link.farEndUart = farEnd;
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
    return Take(box, ReadCountValue(option, Text(texts, box), static_cast<size_t>(highest)), count);
}

// D,T,P as --decode reads it: each decimal or 0x hex, within the registers' ranges.
Refused ReadRegisters(const val& texts, UartSettings& registers) {
    return Take("registers", ReadRegistersValue(Text(texts, "registers")), registers);
}

// A report as veltrane-calc shows it: the headers and cell texts of its table for people, the
// table as text (or as its lines, "Caption : value", where veltrane-calc prints those) under
// the lines above it, and its CSV.
val ReportObject(const Report& report, bool asLines = false, const std::string& above = {}) {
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
    answer.set("text", above + (asLines ? RenderLines(report) : RenderTable(report)));
    answer.set("csv", RenderCsv(report));
    return answer;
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
    ConfigureModule(config);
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
    ConfigureModule(config);
    Report report = QueryReport();
    for (const uint32_t desired : rates) {
        RateQueryResult result;
        QueryBaudRate(desired, result);
        AddQueryRow(report, desired, result);
    }
    return ReportObject(report, true);
}

// The clock, the link and the rates of a link answer, read in that order; the first refusal.
Refused ReadLinkQuery(const val& texts, bool noRateAllowed, ClockConfig& config,
                      LinkConditions& link, std::vector<uint32_t>& rates) {
    Refused refusal = ReadClock(texts, config);
    if (!refusal) {
        refusal = ReadLink(texts, link);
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
    return ReportObject(StandardRateReport(config.Clock(), rows, link.farEndUart), false,
                        FarEndSamplingText(link));
}

// veltrane-calc --alternatives=count [--rank margin] RATE...: the best settings the registers
// allow for each desired rate, ranked by deviation or by margin; or with --exhaustive (best)
// instead, each rate's closest setting, or the one with the most margin, and the nearest
// reachable rates. Against a far-end UART, as --far-end-uart: its own setting first, then this
// end's against its exact rate.
val Exhaustive(const val& texts, bool best, bool byMargin) {
    ClockConfig config;
    LinkConditions link;
    std::vector<uint32_t> rates;
    uint32_t count = 0;
    Refused refusal = ReadClock(texts, config);
    if (!refusal) {
        refusal = ReadLink(texts, link);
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
    const uint32_t clock = config.Clock();
    // The far end's setting differs from rate to rate: each rate's rows are built on their own
    // and joined under the columns they share.
    Report report = best ? ExhaustiveReport() : SettingsReport();
    std::string text;  // the settings as veltrane-calc prints them: a table per rate
    for (const uint32_t desired : rates) {
        const ExhaustiveQueryResult result =
            QueryExhaustiveForLink(config, link, desired, count, byMargin);
        Report ranked = best ? ExhaustiveReport() : SettingsReport();
        if (best) {
            AddExhaustiveRow(ranked, clock, desired, result, link);
        } else {
            const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
                config.crystalHz, config.clockScale, config.maxBaud, desired, link);
            AddSettingsRows(ranked, clock, desired, result.ranked, link,
                            calculator ? std::optional(calculator->settings) : std::nullopt);
            text.append(text.empty() ? "" : "\n");
            text.append(RenderLines(RankingHeadReport(desired, link, result.farEnd)));
        }
        ranked = WithFarEndUart(std::move(ranked), best ? "accepted" : "desired",
                                best ? Audience::Everyone : Audience::Machines, link, desired,
                                result.farEnd);
        if (best) {
            ranked = WithFarEndSamplingLine(std::move(ranked), "accepted", link);
        } else {
            text.append(ranked.rows.empty() ? "No setting reaches this rate\n"
                                            : RenderTable(ranked));
        }
        report.columns = std::move(ranked.columns);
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
    const uint32_t clock = config.Clock();
    Report report = PairReport(true);
    for (const uint32_t desired : rates) {
        // A rate above the bound is searched by none: its row says so.
        const bool aboveBound = desired > config.maxBaud;
        AddPairRow(report, true, clock, desired, link, FarEndBest(*link.farEndUart, desired),
                   aboveBound ? std::nullopt : BestLinkSetting(clock, desired, link));
        if (aboveBound) {
            report.rows.back().back() = ReportCell::Text(kAboveBound);
        }
    }
    return ReportObject(report, true);
}

// veltrane-calc --coverage: how many rates below a quarter of the clock each method reaches.
val Coverage(const val& texts) {
    ClockConfig config;
    if (const Refused refusal = ReadClock(texts, config)) {
        return RefusalObject(*refusal);
    }
    ConfigureModule(config);
    return ReportObject(CoverageReport(CountCoverage()), true);
}

// veltrane-calc --decode D,T,P: the rate the registers produce, the nearest standard rate and
// the margin there; against a far-end UART, its setting for that rate.
val Decode(const val& texts) {
    ClockConfig config;
    LinkConditions link;
    UartSettings registers;
    Refused refusal = ReadClock(texts, config, true);
    if (!refusal) {
        refusal = ReadLink(texts, link);
    }
    if (!refusal) {
        refusal = ReadRegisters(texts, registers);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    const uint32_t clock = config.Clock();
    const DecodedRow decoded = DecodeRegisters(clock, registers, link);
    return ReportObject(WithFarEndUart(DecodeReport(clock, decoded), "nearestStandardRate",
                                       Audience::Everyone, link, decoded.nearestStandardRate,
                                       decoded.margin.farEnd, FarEndHeaders::Table),
                        false, FarEndSamplingText(link));
}

// veltrane-calc --find-crystal --top count [RATE...]: the catalogue's crystals ranked for the
// rates of the rates box (empty: the standard rates up to 921600) at the clock scale and bound,
// with a note of the crystals left out, as veltrane-calc writes it on standard error. The
// crystal box plays no part: each crystal of the catalogue is judged at its own clock.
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
    // On the page's one thread: the thread count is 1, not the survey's.
    CCrystalRanking ranking(CrystalCatalogue(), config.clockScale, config.maxBaud, link);
    ranking.Add(rates.empty() ? DefaultCrystalRates() : rates, 1,
                [](size_t, size_t) { return true; });
    val answer = ReportObject(CrystalReport(ranking.Ranked(), ranking.RateCount(), count), false,
                              FarEndSamplingText(link));
    answer.set("note", LeftOutCrystalsText(ranking.LeftOut(), config.clockScale));
    return answer;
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

// The calculator's presets, each { name, crystal, scale, max }, the three values as the numbers
// their boxes show.
val Presets() {
    val presets = val::array();
    for (const ClockPreset& preset : kClockPresets) {
        val boxes = val::object();
        boxes.set("name", std::string(preset.name));
        boxes.set("crystal", preset.config.crystalHz);
        boxes.set("scale", preset.config.clockScale);
        boxes.set("max", preset.config.maxBaud);
        presets.call<void>("push", boxes);
    }
    return presets;
}

}  // namespace

EMSCRIPTEN_BINDINGS(veltrane) {
    CreateUart();  // the one model object, for the page's whole life
    emscripten::function("presets", &Presets);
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
