// SPDX-License-Identifier: GPL-3.0-or-later
// The page's way into the core. Each call takes the boxes' texts, reads them as veltrane-calc
// reads its options (the same order, the same refusals, the same messages) and answers with a
// plain JavaScript object: { error: { box, option, message } } when a value is refused, the
// answer otherwise. Everything runs on the page's one thread: the survey's thread count stays 1.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/argument_text.h"
#include "model/uart.h"
#include "service/link_tables.h"
#include "service/rate_service.h"
#include "service/value_reading.h"

namespace {

using emscripten::val;

// A refused value: which box, the option veltrane-calc names in its message, and the message.
struct Refusal {
    std::string box;
    std::string option;
    std::string message;
};

struct ClockConfig {
    uint32_t crystalHz = 0;
    int32_t clockScale = 0;
    uint32_t maxBaud = 0;
};

val RefusalObject(const Refusal& refusal) {
    val error = val::object();
    error.set("box", refusal.box);
    error.set("option", refusal.option);
    error.set("message", refusal.message);
    val answer = val::object();
    answer.set("error", error);
    return answer;
}

std::optional<Refusal> ReadNumber(const std::string& box, const std::string& option,
                                  const std::string& text, int64_t lowest, int64_t highest,
                                  const char* allowed, int64_t& value) {
    const std::optional<int64_t> read = ParseStrictDecimal(text, lowest, highest);
    if (!read) {
        return Refusal{box, option, QuoteArgument(text) + " is not " + allowed};
    }
    value = *read;
    return std::nullopt;
}

std::optional<Refusal> ReadRate(const std::string& box, const std::string& option,
                                const std::string& text, uint32_t& rate) {
    int64_t value = 0;
    std::optional<Refusal> refusal =
        ReadNumber(box, option, text, 1, UINT32_MAX, kRateValues, value);
    rate = static_cast<uint32_t>(value);
    return refusal;
}

// The crystal, the scale and the bound, as --crystal, --scale and --max read them.
std::optional<Refusal> ReadClock(const std::string& crystal, const std::string& scale,
                                 const std::string& maxBaud, ClockConfig& config) {
    if (std::optional<Refusal> refusal =
            ReadRate("crystal", "--crystal", crystal, config.crystalHz)) {
        return refusal;
    }
    int64_t value = 0;
    if (std::optional<Refusal> refusal =
            ReadNumber("scale", "--scale", scale, INT32_MIN, INT32_MAX, kScaleValues, value)) {
        return refusal;
    }
    if (value == 0) {
        return Refusal{"scale", "--scale", kScaleZero};
    }
    config.clockScale = static_cast<int32_t>(value);
    return ReadRate("max", "--max", maxBaud, config.maxBaud);
}

// A clock outside the exact domain, told as veltrane-calc tells it.
std::optional<Refusal> CheckDomain(const ClockConfig& config) {
    if (IsClockInExactDomain(config.crystalHz, config.clockScale, config.maxBaud)) {
        return std::nullopt;
    }
    std::string message =
        "the resulting clock frequency is out of range (crystal x scale must fit 32 bits and "
        "stay below 536870912 Hz, and no rate searched, up to the bound or a quarter of the "
        "clock, may produce a 32-bit product that wraps";
    const uint64_t product = uint64_t{config.crystalHz} * static_cast<uint32_t>(config.clockScale);
    if (config.clockScale < 1 || product <= UINT32_MAX) {
        const uint32_t highest = HighestExactRate(ScaleClock(config.crystalHz, config.clockScale));
        if (highest != 0) {
            message += "; at this clock the bound must stay at or below " + std::to_string(highest);
        }
    }
    return Refusal{"clock", "--crystal/--scale/--max", message + ")"};
}

// The frame, the crystal's ppm and the far end's error, as --frame, --ppm and --far-end read
// them; an empty ppm or far-end box is the option left out.
std::optional<Refusal> ReadLink(const std::string& frame, const std::string& ppm,
                                const std::string& farEnd, LinkConditions& link) {
    const std::optional<FrameFormat> format = ParseFrameFormat(frame);
    if (!format) {
        return Refusal{"frame", "--frame", QuoteArgument(frame) + " is not " + kFrameValues};
    }
    link.frame = *format;
    if (!ppm.empty()) {
        int64_t value = 0;
        if (std::optional<Refusal> refusal =
                ReadNumber("ppm", "--ppm", ppm, 0, 1000000, kPpmValues, value)) {
            return refusal;
        }
        link.crystalPpm = static_cast<uint32_t>(value);
    }
    if (!farEnd.empty()) {
        const std::optional<uint32_t> millionths = ParsePercentMillionths(farEnd);
        if (!millionths) {
            return Refusal{"farEnd", "--far-end",
                           QuoteArgument(farEnd) + " is not " + kFarEndValues};
        }
        link.farEndPpm = *millionths;
    }
    return std::nullopt;
}

// veltrane-calc RATE: the window's Calculate for one rate, its six results and the seven lines.
val Query(const std::string& crystal, const std::string& scale, const std::string& maxBaud,
          const std::string& rate) {
    ClockConfig config;
    uint32_t desired = 0;
    std::optional<Refusal> refusal = ReadClock(crystal, scale, maxBaud, config);
    if (!refusal) {
        refusal = CheckDomain(config);
    }
    if (!refusal) {
        refusal = ReadRate("rate", "RATE", rate, desired);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    g_crystalHz = config.crystalHz;
    g_clockScale = config.clockScale;
    g_maxBaud = config.maxBaud;
    ConfigureClock(g_clockScale, g_crystalHz);
    RateQueryResult result;
    QueryBaudRate(desired, result);
    const RateQueryTexts texts = FormatQueryResult(result);
    val answer = val::object();
    answer.set("accepted", result.accepted != 0);
    answer.set("exactRate", texts.exactRate);
    answer.set("divisor", texts.divisor);
    answer.set("timesClock", texts.timesClock);
    answer.set("prescaler", texts.prescaler);
    answer.set("nextHigherRate", texts.nextHigherRate);
    answer.set("nextLowerRate", texts.nextLowerRate);
    answer.set("lines", FormatResultLines(desired, texts));
    return answer;
}

// One value of the table: its text for people and its CSV field ("" for none).
struct Cell {
    std::string text;
    std::string field;
};

Cell Null() {
    return {"-", ""};
}
Cell Number(uint64_t value) {
    return {std::to_string(value), std::to_string(value)};
}
Cell Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return {text, std::to_string(value)};
}
Cell Percent(double value) {
    char text[32];
    char number[32];
    std::snprintf(text, sizeof text, "%+.3f %%", value);
    std::snprintf(number, sizeof number, "%.4f", value);
    return {text, number};
}
Cell Word(const std::string& word) {
    return {word, word};
}
Cell Flag(bool value) {
    return {value ? "yes" : "no", value ? "true" : "false"};
}

void AppendSetting(std::vector<Cell>& row, const std::optional<LinkSetting>& setting) {
    if (!setting) {
        row.insert(row.end(), 7, Null());
        return;
    }
    row.push_back(Hex(setting->settings.divisor, 4));
    row.push_back(Hex(setting->settings.timesClock, 2));
    row.push_back(Hex(setting->settings.prescaler, 2));
    row.push_back(Number(setting->settings.produced));
    row.push_back(Percent(setting->margin.errorPercent));
    row.push_back(Percent(setting->margin.marginPercent));
    row.push_back(Word(VerdictName(setting->margin.verdict)));
}

struct Column {
    std::string key;     // the CSV header
    std::string header;  // the text header
};

std::vector<Column> TableColumns() {
    std::vector<Column> columns{{"rate", "rate"}, {"accepted", "window"}};
    const char* names[][3] = {{"divisor", "Divisor", "div"},
                              {"timesClock", "TimesClock", "tc"},
                              {"prescaler", "Prescaler", "ps"},
                              {"produced", "Produced", "produced"},
                              {"deviationPercent", "DeviationPercent", "deviation"},
                              {"marginPercent", "MarginPercent", "margin"},
                              {"verdict", "Verdict", "verdict"}};
    for (const auto& name : names) {
        columns.push_back({name[0], name[2]});
    }
    for (const auto& name : names) {
        columns.push_back({std::string("best") + name[1], std::string("best ") + name[2]});
    }
    return columns;
}

// RFC 4180: a field with a comma, a quote or a line break in quotes, its quotes doubled.
std::string CsvField(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// The text table: right-aligned columns two blanks apart, as veltrane-calc prints it.
std::string TextTable(const std::vector<Column>& columns,
                      const std::vector<std::vector<Cell>>& rows) {
    std::vector<size_t> widths;
    for (size_t i = 0; i < columns.size(); ++i) {
        size_t width = columns[i].header.size();
        for (const std::vector<Cell>& row : rows) {
            width = std::max(width, row[i].text.size());
        }
        widths.push_back(width);
    }
    std::string text;
    const auto line = [&](const auto& textOf) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string& cell = textOf(i);
            text += i == 0 ? "" : "  ";
            text.append(widths[i] > cell.size() ? widths[i] - cell.size() : 0, ' ');
            text += cell;
        }
        text += '\n';
    };
    line([&](size_t i) -> const std::string& { return columns[i].header; });
    for (const std::vector<Cell>& row : rows) {
        line([&](size_t i) -> const std::string& { return row[i].text; });
    }
    return text;
}

// veltrane-calc --table RATE (an empty rate box adds no rate): the standard rates up to the
// bound, then the desired rate, each with the window's answer and the chip's best.
val RateTable(const std::string& crystal, const std::string& scale, const std::string& maxBaud,
              const std::string& rate, const std::string& frame, const std::string& ppm,
              const std::string& farEnd) {
    ClockConfig config;
    LinkConditions link;
    std::vector<uint32_t> extraRates;
    std::optional<Refusal> refusal = ReadClock(crystal, scale, maxBaud, config);
    if (!refusal) {
        refusal = ReadLink(frame, ppm, farEnd, link);
    }
    if (!refusal) {
        refusal = CheckDomain(config);
    }
    if (!refusal && !rate.empty()) {
        uint32_t desired = 0;
        refusal = ReadRate("rate", "RATE", rate, desired);
        extraRates.push_back(desired);
    }
    if (refusal) {
        return RefusalObject(*refusal);
    }
    const std::vector<Column> columns = TableColumns();
    std::vector<std::vector<Cell>> rows;
    for (const StandardRateRow& row :
         StandardRateRows(config.crystalHz, config.clockScale, config.maxBaud, extraRates, link)) {
        std::vector<Cell> cells{Number(row.rate), Flag(row.window.has_value())};
        AppendSetting(cells, row.window);
        AppendSetting(cells, row.best);
        rows.push_back(std::move(cells));
    }
    std::string csv;
    val headers = val::array();
    for (size_t i = 0; i < columns.size(); ++i) {
        csv += (i == 0 ? "" : ",") + columns[i].key;
        headers.call<void>("push", columns[i].header);
    }
    csv += "\r\n";
    val texts = val::array();
    for (const std::vector<Cell>& row : rows) {
        val line = val::array();
        for (size_t i = 0; i < row.size(); ++i) {
            csv += (i == 0 ? "" : ",") + CsvField(row[i].field);
            line.call<void>("push", row[i].text);
        }
        csv += "\r\n";
        texts.call<void>("push", line);
    }
    val answer = val::object();
    answer.set("headers", headers);
    answer.set("rows", texts);
    answer.set("text", TextTable(columns, rows));
    answer.set("csv", csv);
    return answer;
}

// veltrane-calc --survey: both settings algorithms over every rate below 4.5 MBaud at 18 MHz.
std::string SurveyReport() {
    return RunSurveyReport();
}

}  // namespace

EMSCRIPTEN_BINDINGS(veltrane) {
    CreateUart();  // the one model object, for the page's whole life
    emscripten::function("query", &Query);
    emscripten::function("rateTable", &RateTable);
    emscripten::function("surveyReport", &SurveyReport);
}
